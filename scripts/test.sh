#!/usr/bin/env bash
# Installs what is missing, builds every test with the sanitizers, runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The test build also links the fuzz targets (not run), so that a change
# cannot break them unseen.
"$root/scripts/build.sh" test
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Many tests spend their time waiting on peers and timers: twice as many
# programs as cores keep the cores busy, and at least eight (the suite passes
# with eight at once on two loaded cores: scripts/test-under-load.sh).
jobs=$((2 * $(nproc)))
[[ $jobs -ge 8 ]] || jobs=8
cd "$root/build/test"
ctest --output-on-failure -j "$jobs" "$@"

# The test programs labelled "tsan" (those whose code runs threads of its
# own; each program is named after its target) also run in a
# ThreadSanitizer build, where only they are built.
mapfile -t tsan < <(ctest -N -L tsan | sed -n 's/^ *Test *#[0-9]*: *\([A-Za-z0-9_]*\)$/\1/p')
"$root/scripts/build.sh" tsan "${tsan[@]}"
cd "$root/build/tsan"
# ThreadSanitizer slows the programs down several times: two per core.
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1} ctest --output-on-failure -j "$((2 * $(nproc)))" -L tsan
