#!/usr/bin/env bash
# Installs what is missing, builds, and shows the bundled sample program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
cd "$root/build/bin"
exec ./quillon-cli program samples/brake-release.ap --text
