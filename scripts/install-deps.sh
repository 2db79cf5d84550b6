#!/usr/bin/env bash
# Installs, from Debian's archive only, every package Quillon needs to build, run and test.
# Packages that are already there are left alone; needs root or sudo when something is missing.
# With "fuzz" also the compiler and runtime that the fuzz targets need (scripts/fuzz.sh).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libmodbus-dev libsimpleini-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-liberation2 socat xvfb xauth mbpoll strace
  # Qt's own dialogs and buttons (file, print, message box) in German
  qt6-translations-l10n
  help2man desktop-file-utils appstream shared-mime-info
  # the package check: Debian's own judgement of the .deb
  lintian
  # asking the desktop which file type a program file is (xdg-mime reads the MIME database
  # through mimetype)
  xdg-utils libfile-mimeinfo-perl
  # trying the running editor by hand under Xvfb: window manager, input, clipboard, window
  # lists and pictures (scripts/screenshot.sh)
  openbox xdotool xclip x11-apps x11-utils netpbm poppler-utils imagemagick
)
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
