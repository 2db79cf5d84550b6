#!/usr/bin/env bash
# usage: debian-package.sh BUILD_DIR
# Builds the Debian package of BUILD_DIR into a temporary folder and checks what it declares:
# every library its programs link is of a package it depends on, with the plug-ins and fonts
# loaded at run time, it holds the programs, the MireltQuillon link and the terms, and lintian
# finds no error in it.
# Exit 77 (skipped) without Debian's packaging tools.
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps objdump ldconfig lintian; do
  command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$work"/out/quillon_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -s "${debs[0]}" ] || fail "cpack wrote no single quillon_*.deb"
deb=${debs[0]}
# The package names of Depends, one a line, without versions.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g')
depends_on() { grep -qx "$1" <<< "$depends"; }

dpkg-deb -x "$deb" "$work/root"
known=$(ldconfig -p)
[ "$(readlink "$work/root/usr/bin/MireltQuillon")" = TaldorQuillon ] || fail "MireltQuillon is no link"
plugins=("$work"/root/usr/lib/quillon/plugins/*.so)
for plugin in quillon-print quillon-trendchart; do
  [ -f "$work/root/usr/lib/quillon/plugins/$plugin.so" ] || fail "$plugin.so is not in the package"
done
# The editor loads its plug-ins at run time: what they link must be installed with it too.
for binary in "$work"/root/usr/bin/{TaldorQuillon,quillon-cli,quillon-sim,quillon-export} \
    "${plugins[@]}"; do
  program=${binary##*/}
  [ -f "$binary" ] || fail "$program is not in the package"
  [[ $binary == *.so ]] || [ -x "$binary" ] || fail "$program is not executable"
  for library in $(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(awk -v l="$library" '$1 == l && /x86-64/ { print $NF; exit }' <<< "$known")
    [ -n "$path" ] || fail "$program links $library, which this machine does not have"
    real=$(readlink -f "$path")
    owner=$(dpkg -S "$real" 2> /dev/null || dpkg -S "${real#/usr}" 2> /dev/null) ||
      fail "no package holds $real"
    package=${owner%%:*}
    depends_on "$package" || fail "$program links $library of $package, which Depends lacks"
  done
done
for package in qt6-qpa-plugins fonts-liberation2; do
  depends_on "$package" || fail "Depends lacks $package"
done

# The terms in Debian's machine-readable form, naming the project's licence by its SPDX name.
copyright=$work/root/usr/share/doc/quillon/copyright
[ -f "$copyright" ] || fail "the package has no usr/share/doc/quillon/copyright"
head -1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's machine-readable format"
grep -qx 'License: GPL-3.0-or-later' "$copyright" || fail "the copyright file names no GPL-3.0-or-later"
# Every manual page compressed; the editor's names its files.
for page in TaldorQuillon MireltQuillon quillon-cli quillon-sim quillon-export; do
  [ -e "$work/root/usr/share/man/man1/$page.1.gz" ] || fail "no compressed page $page(1)"
done
[ -z "$(find "$work/root/usr/share/man" -name '*.1')" ] || fail "an uncompressed manual page"
zcat "$work/root/usr/share/man/man1/TaldorQuillon.1.gz" | grep -q '^\.SH FILES' ||
  fail "TaldorQuillon(1) has no FILES section"
# No shared library is installed for others: nothing to run at install or removal.
dpkg-deb -e "$deb" "$work/control"
for script in preinst postinst prerm postrm; do
  [ ! -e "$work/control/$script" ] || fail "the package has a $script script"
done

# lintian reports no error; its warnings are printed for whoever reads the log.
lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian finds errors in the package"; }
cat "$work/lintian.log"
echo "Debian package in order: $(dpkg-deb -f "$deb" Depends)"
