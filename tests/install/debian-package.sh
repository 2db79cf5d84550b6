#!/usr/bin/env bash
# usage: debian-package.sh BUILD_DIR
# Builds the Debian package of BUILD_DIR into a temporary folder and checks what it declares:
# every library its programs link is of a package it depends on, with the plug-ins and fonts
# loaded at run time, and it holds the programs and the MireltQuillon link.
# Exit 77 (skipped) without Debian's packaging tools.
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps objdump ldconfig; do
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
plugins=("$work"/root/usr/lib/quillon/*.so)
for plugin in quillon-print quillon-trendchart; do
  [ -f "$work/root/usr/lib/quillon/$plugin.so" ] || fail "$plugin.so is not in the package"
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
echo "Debian package in order: $(dpkg-deb -f "$deb" Depends)"
