#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60), FUZZ_JOBS of
# them at a time (default 1), from a corpus seeded with the project's data files and
# tests/fuzz/seeds (build-fuzz/corpus/TARGET, kept between runs). The fuzzing build
# (build-fuzz/) has UndefinedBehaviorSanitizer only, for speed; at the end every input of each
# corpus is run once more in an AddressSanitizer build (build-fuzz-asan/). A crash is kept as
# build-fuzz/crashes/TARGET-…; the script then exits 1. FUZZ_RUNS=N ends each target after N
# executions instead (SECONDS still bounds it). Per target: executions, exec/s.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: description program-file drive-database
#                                             configuration sim-rtu sim-tcp
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
  targets=(description program-file drive-database configuration sim-rtu sim-tcp)
jobs=${FUZZ_JOBS:-1}
build="$root/build-fuzz"

asan="$root/build-fuzz-asan"

"$root/scripts/install-deps.sh" fuzz
for variant in "$build:undefined" "$asan:address,undefined"; do
  cmake -S "$root" -B "${variant%%:*}" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQUILLON_FUZZ=ON \
    -DQUILLON_FUZZ_SANITIZERS="${variant#*:}" >/dev/null
  cmake --build "${variant%%:*}" -j "${BUILD_JOBS:-6}" --target quillon-fuzz
done

# The seeds of each target: the project's own files of that kind, and tests/fuzz/seeds.
seed() {
  case "$1" in
    description) echo "$root"/data/*Quillon.txt ;;
    program-file) echo "$root"/data/samples/*.ap ;;
    drive-database) echo "$root"/data/*.drivedb ;;
  esac
  [ -d "$root/tests/fuzz/seeds/$1" ] && echo "$root/tests/fuzz/seeds/$1"/*
  return 0
}

# The longest input: a few frames for the simulator (its framer tries every position), a few
# kilobytes of text for the readers.
max_len() {
  case "$1" in
    sim-*) echo 512 ;;
    *) echo 4096 ;;
  esac
}

mkdir -p "$build/crashes" "$build/logs"
run() {
  local target=$1 corpus="$build/corpus/$1"
  mkdir -p "$corpus"
  # shellcheck disable=SC2046
  cp -n $(seed "$target") "$corpus"/ 2>/dev/null || true
  local rc=0
  "$build/fuzz/fuzz-$target" -max_total_time="$seconds" ${FUZZ_RUNS:+-runs=$FUZZ_RUNS} \
    -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$target-" "$corpus" >"$build/logs/$target.log" 2>&1 || rc=$?
  # Every input found, once, with the memory checks.
  [ "$rc" != 0 ] || "$asan/fuzz/fuzz-$target" -runs=0 -max_len="$(max_len "$target")" \
    -rss_limit_mb=2048 -artifact_prefix="$build/crashes/$target-asan-" "$corpus" \
    >"$build/logs/$target-asan.log" 2>&1 || rc=$?
  echo "$rc" >"$build/logs/$target.rc"
}

for target in "${targets[@]}"; do
  [ -x "$build/fuzz/fuzz-$target" ] || { echo "no fuzz target \"$target\"" >&2; exit 2; }
done
for target in "${targets[@]}"; do
  run "$target" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait

failed=()
for target in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" |
    grep -o '[0-9]*$' || echo "?")
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$build/logs/$target.log" |
    grep -o '[0-9]*$' || echo "?")
  printf '%-16s %12s executions %8s exec/s\n' "$target" "$runs" "$speed"
  [ "$(cat "$build/logs/$target.rc")" = 0 ] || failed+=("$target")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "crashed: ${failed[*]} (see $build/logs and $build/crashes)" >&2
  exit 1
fi
