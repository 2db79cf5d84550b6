#!/usr/bin/env bash
# usage: installed-tree.sh BUILD_DIR
# Installs BUILD_DIR into a temporary prefix and checks the installed tree from another folder.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
mkdir -p "$work/elsewhere" "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
cmake --install "$build" --prefix "$prefix" > "$work/install.log"
cd "$work/elsewhere"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_file() { [ -e "$prefix/$1" ] || fail "$1 is not installed"; }

for f in bin/TaldorQuillon bin/quillon-cli bin/quillon-sim \
         share/quillon/TaldorQuillon.txt share/quillon/MireltQuillon.txt \
         share/quillon/taldor.drivedb share/quillon/mirelt.drivedb \
         share/quillon/samples/brake-release.ap share/quillon/vexomE.rcc share/quillon/vexomG.rcc \
         share/quillon/TaldorQuillonHelpEnglish/index.html \
         share/quillon/TaldorQuillonHelpGerman/index.html \
         share/applications/org.quillon.TaldorQuillon.desktop \
         share/applications/org.quillon.MireltQuillon.desktop \
         share/mime/packages/quillon.xml share/metainfo/org.quillon.TaldorQuillon.metainfo.xml \
         share/icons/hicolor/48x48/apps/quillon.png share/icons/hicolor/128x128/apps/quillon.png \
         share/icons/hicolor/256x256/apps/quillon.png \
         share/icons/hicolor/256x256/mimetypes/application-x-quillon-ap.png \
         share/icons/hicolor/16x16/apps/quillon.png share/icons/hicolor/512x512/apps/quillon.png \
         share/icons/hicolor/scalable/apps/quillon.svg \
         share/icons/hicolor/scalable/mimetypes/application-x-quillon-ap.svg; do
  expect_file "$f"
done
[ "$(readlink "$prefix/bin/MireltQuillon")" = TaldorQuillon ] || fail "MireltQuillon is no link"
[ -z "$(find "$prefix" -name '*.py' -o -name '*.sh' -o -name '*.a')" ] || fail "build files installed"
for page in quillon-cli quillon-sim quillon-export TaldorQuillon MireltQuillon; do
  expect_file "share/man/man1/$page.1.gz"
done
man_page() { zcat "$prefix/share/man/man1/$1.1.gz"; }
man_page TaldorQuillon | grep -q "FILE.ap" || fail "TaldorQuillon(1) lacks its usage"
# The pages read as pages: the synopsis is the whole usage, nothing of it spills into the
# description, and an option stands apart from its text.
for page in quillon-cli quillon-sim TaldorQuillon; do
  first=$(man_page "$page" | sed -n '/^\.SH DESCRIPTION/{n;p;q}')
  case $first in .IP* | "["* | " "*) fail "$page(1): its usage spills into the description" ;; esac
done
man_page quillon-sim | grep -qx '\\fB\\-\\-family\\fR taldor|mirelt' ||
  fail "quillon-sim(1): --family runs into its text"
for program in TaldorQuillon quillon-cli quillon-sim; do
  "$prefix/bin/$program" --version | grep -q "^$program [0-9]" || fail "$program --version"
done

# The programs find the data, the language bundles and the embedded drive's sample in
# share/quillon when nothing lies beside them or in the current folder.
sample=$prefix/share/quillon/samples/brake-release.ap
"$prefix/bin/quillon-cli" program "$sample" --text | grep -q "^  83.04 2 (10 ms)" ||
  fail "quillon-cli does not read the sample with the installed description file"
"$prefix/bin/quillon-cli" export "$sample" picture.png --language 1
[ -s picture.png ] || fail "quillon-cli export wrote no picture"
"$prefix/bin/quillon-cli" get --online --device sim 8301 | grep -q $'^83.01\tStart$' ||
  fail "the embedded drive does not run the installed sample"

# An installed program keeps its configuration in $XDG_CONFIG_HOME/quillon, not in bin/:
# quillon-cli takes the device configured there.
mkdir -p "$XDG_CONFIG_HOME/quillon"
printf '[ActiveBusSettings]\nDevice=tcp:127.0.0.1:9\n' > "$XDG_CONFIG_HOME/quillon/czdr2.ini"
configured=$("$prefix/bin/quillon-cli" get --online 8301 2>&1) &&
  fail "quillon-cli reached a drive on a closed port"
grep -q "tcp:127.0.0.1:9" <<< "$configured" ||
  fail "quillon-cli does not read \$XDG_CONFIG_HOME/quillon/czdr2.ini: $configured"
rm "$XDG_CONFIG_HOME/quillon/czdr2.ini"
[ ! -e "$prefix/bin/czdr2.ini" ] || fail "a program wrote czdr2.ini into bin/"

# One desktop entry claims the program file type (its editor picks the variant by the file).
claims=$(grep -l '^MimeType=.*application/x-quillon-ap' "$prefix"/share/applications/*.desktop)
[ "$claims" = "$prefix/share/applications/org.quillon.TaldorQuillon.desktop" ] ||
  fail "the desktop entries claiming the type: ${claims:-none}"

# The desktop's own tools accept what is installed.
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$prefix"/share/applications/*.desktop
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.quillon.TaldorQuillon.metainfo.xml"
fi
if command -v update-mime-database > /dev/null; then
  update-mime-database "$prefix/share/mime"
  grep -q "application/x-quillon-ap:\*\.ap" "$prefix/share/mime/globs2" ||
    fail "the MIME type has no *.ap pattern"
  grep -aq "quillon-ap" "$prefix/share/mime/magic" || fail "the MIME type has no first-line rule"
  # What a file manager asks: a program file is one by its extension, and by its first line
  # without it; a text file named .ap is one by its name alone.
  if command -v xdg-mime > /dev/null && command -v mimetype > /dev/null; then
    cp "$sample" no-extension
    printf 'notes\n' > notes.ap
    for f in "$sample" no-extension notes.ap; do
      type=$(XDG_DATA_HOME=$prefix/share XDG_DATA_DIRS=/usr/share xdg-mime query filetype "$f")
      [ "$type" = application/x-quillon-ap ] || fail "xdg-mime takes $f for $type"
    done
  fi
fi
echo "installed tree in order"
