#!/usr/bin/env bash
# screenshot.sh OUT.png: the screen of the current DISPLAY as a PNG, for looking at the running
# editor under Xvfb. A capture of the root window alone leaves windows mapped after the first
# ones black there, so each managed window (bottom to top) and then each pop-up (menus, combo
# lists) is captured by itself and pasted at its place.
set -euo pipefail
if [ $# -ne 1 ] || [ -z "${DISPLAY:-}" ]; then
  echo "usage: DISPLAY=:N $0 OUT.png" >&2
  exit 2
fi
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

xwd -root -silent | xwdtopnm 2>/dev/null >"$work/screen.pnm"

paste_window() {
  local info w h x y
  info=$(xwininfo -id "$1" 2>/dev/null) || return 0
  grep -q "Map State: IsViewable" <<<"$info" || return 0
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  # Qt's 1 × 1 and 3 × 3 helper windows are no part of the picture.
  [ "$w" -gt 8 ] && [ "$h" -gt 8 ] || return 0
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  xwd -id "$1" -silent | xwdtopnm 2>/dev/null >"$work/window.pnm" || return 0
  pnmpaste "$work/window.pnm" "$x" "$y" "$work/screen.pnm" >"$work/next.pnm"
  mv "$work/next.pnm" "$work/screen.pnm"
}

# The window manager's list, bottom to top; then the windows it does not manage (pop-ups, or
# every window when there is no window manager), also bottom to top (xwininfo lists the top first).
managed=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed -n 's/.*# //p' | tr ',' ' ')
for id in $managed; do
  paste_window "$id"
done
for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}' | tac); do
  if [ -z "$managed" ] || xwininfo -id "$id" 2>/dev/null | grep -q "Override Redirect State: yes"; then
    paste_window "$id"
  fi
done
pnmtopng "$work/screen.pnm" >"$out"
