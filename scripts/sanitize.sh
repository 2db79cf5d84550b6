#!/usr/bin/env bash
# Builds Quillon with sanitizers in a folder of its own and runs the whole suite there:
#   scripts/sanitize.sh address   AddressSanitizer and UndefinedBehaviorSanitizer, build-asan/
#   scripts/sanitize.sh thread    ThreadSanitizer, build-tsan/
# The first report of a sanitizer ends the process that made it, and any report fails the run,
# also one made by a program a test starts and stops without looking at its end (a simulator):
# AddressSanitizer's, LeakSanitizer's and ThreadSanitizer's reports go to a file for each process
# in the build folder's sanitizer-reports/ and are printed after the suite. UndefinedBehavior-
# Sanitizer beside AddressSanitizer writes to standard error only (the test's output in
# Testing/Temporary/LastTest.log); it aborts, so no test takes its end for a program's own exit
# code. BUILD_JOBS and TEST_JOBS set the parallel jobs (default 6).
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
reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
log="log_path=$reports/report:log_exe_name=1"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:$log"
export LSAN_OPTIONS="suppressions=$supp/leaks.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:abort_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/thread.supp:$log"
cd "$build"
status=0
ctest --output-on-failure -j "${TEST_JOBS:-6}" --timeout 1200 || status=$?
for report in "$reports"/*; do
  [ -e "$report" ] || continue
  echo "=== $report"
  cat "$report"
  status=1
done
[ "$status" -eq 0 ] || echo "sanitize.sh: the run failed; reports above and in $reports" >&2
exit "$status"
