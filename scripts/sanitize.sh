#!/usr/bin/env bash
# Builds Quillon with sanitizers in a folder of its own and runs the whole suite there:
#   scripts/sanitize.sh address   AddressSanitizer and UndefinedBehaviorSanitizer, build-asan/
#   scripts/sanitize.sh thread    ThreadSanitizer, build-tsan/
# The first report of a sanitizer ends the test that made it, so the suite fails on any finding;
# the reports are in the build folder's Testing/Temporary/LastTest.log. BUILD_JOBS and TEST_JOBS
# set the parallel jobs (default 6).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
case "${1:-}" in
  address) build="$root/build-asan" ;;
  thread) build="$root/build-tsan" ;;
  *) echo "usage: scripts/sanitize.sh address|thread" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLON_SANITIZE="$1" >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-6}"

supp="$root/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$supp/leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/thread.supp"
cd "$build"
ctest --output-on-failure -j "${TEST_JOBS:-6}" --timeout 1200
