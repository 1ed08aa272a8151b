#!/usr/bin/env bash
# Runs the built test suite several times in a row on two cores while two
# busy processes load the same cores, as a slow CI machine would.
#   scripts/test-under-load.sh [runs] [cores] [regex]
# (default 5 runs of every test on cores 0,1; with a regex, only the tests
# whose names match it, as ctest -R picks them, e.g. after a build of a few
# targets). Build first (scripts/build.sh test). Each run's output is kept in
# build/test/load-run-<n>.log; the script stops at the first failed run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
cores=${2:-0,1}
first=${cores%%,*}
second=${cores##*,}
pick=()
[[ -z "${3:-}" ]] || pick=(-R "$3")
taskset -c "$first" sh -c 'while :; do :; done' &
busy1=$!
taskset -c "$second" sh -c 'while :; do :; done' &
busy2=$!
trap 'kill "$busy1" "$busy2" 2>/dev/null || true' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# As in CI: a missing peer fails its test.
export QELTO_REQUIRE_PEERS=${QELTO_REQUIRE_PEERS:-1}
cd "$root/build/test"
for run in $(seq 1 "$runs"); do
  log="load-run-$run.log"
  start=$(date +%s)
  if taskset -c "$cores" ctest -j 8 --output-on-failure "${pick[@]}" >"$log" 2>&1; then
    echo "run $run: passed in $(($(date +%s) - start)) s"
  else
    echo "run $run: FAILED after $(($(date +%s) - start)) s (see build/test/$log)"
    grep -A20 "tests FAILED" "$log" || true
    exit 1
  fi
done
