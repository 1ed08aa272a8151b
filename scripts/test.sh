#!/usr/bin/env bash
# Installs what is missing, builds every test with the sanitizers, runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Both builds from nothing and the run of their tests take about 22 GB. A
# disk shorter than that ends the run in writes that fail deep inside it (a
# linker's bus error, a test's file it cannot write): say so first.
free_gb=$(df -P -BG "$root" | awk 'NR == 2 { sub("G", "", $4); print $4 }')
if [[ ! -d "$root/build/test" && "$free_gb" -lt 22 ]]; then
  echo "warning: only ${free_gb} GB free on the disk of $root; the builds and the tests take about 22 GB" >&2
fi
"$root/scripts/build.sh" test
# The fuzz project configured and its targets linked (not run), from the
# test build's objects, so that a change cannot break it unseen.
"$root/scripts/fuzz.sh" --check
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1}

# Twice as many programs as cores keep the cores busy, and at least eight
# (the suite passes with eight at once on two loaded cores:
# scripts/test-under-load.sh).
jobs=$((2 * $(nproc)))
[[ $jobs -ge 8 ]] || jobs=8

# The test programs labelled "tsan" (those whose code runs threads of its
# own; each program is named after its target, a sharded one's tests
# "<target>_shard<n>") also run in a
# ThreadSanitizer build, where only they are built. Many tests spend their
# time waiting on peers and timers, so that build (at a lower priority) and
# then its tests run beside the sanitizer build's tests, filling the cores
# those leave idle. Their output follows that of the sanitizer build's tests.
mapfile -t tsan < <(cd "$root/build/test" && ctest -N -L tsan |
  sed -n 's/^ *Test *#[0-9]*: *\([A-Za-z0-9_]*\)$/\1/p' | sed 's/_shard[0-9]*$//' | sort -u)
tsan_log="$root/build/tsan-run.log"
# In a process group of its own (job control), so that it can be stopped as
# a whole when this script is.
set -m
(
  set +m
  nice -n 10 "$root/scripts/build.sh" tsan "${tsan[@]}"
  cd "$root/build/tsan"
  # As many at once as the sanitizer build's: the programs spend much of
  # their time waiting on peers and timers, so that fewer would leave a
  # small machine's cores idle at the end of the run.
  ctest --output-on-failure -j "$jobs" -L tsan
) >"$tsan_log" 2>&1 &
tsan_pid=$!
set +m
trap 'kill -- "-$tsan_pid" 2>/dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

status=0
(cd "$root/build/test" && ctest --output-on-failure -j "$jobs" "$@") || status=$?

tsan_status=0
wait "$tsan_pid" || tsan_status=$?
echo "--- ThreadSanitizer build and tests (build/tsan-run.log)"
cat "$tsan_log"
[[ $status -ne 0 ]] && exit "$status"
exit "$tsan_status"
