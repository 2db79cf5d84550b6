#!/usr/bin/env bash
# usage: build.sh [TARGET...]
# Configures and builds Quillon in build/ (Ninja, all cores): everything, or only the targets
# named and what they need.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$root/build" -j "$(nproc)" "${targets[@]}"
