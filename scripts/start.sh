#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor. Without a czdr2.ini beside the
# program it writes the defaults and goes online to the embedded simulated drive, which runs a
# bundled sample program. Under the current display, or under Xvfb when DISPLAY is not set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Only the editor and what it loads (data, language bundles, help, plug-ins): no tests.
"$root/scripts/build.sh" TaldorQuillon
cd "$root/build/bin"
if [ -n "${DISPLAY:-}" ]; then
  exec ./TaldorQuillon "$@"
fi
echo "DISPLAY is not set: starting the editor under Xvfb (xvfb-run)." >&2
exec xvfb-run -a -s "-screen 0 1280x1024x24" ./TaldorQuillon "$@"
