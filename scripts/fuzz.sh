#!/usr/bin/env bash
# Builds a fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build/fuzz and runs it for a fixed time
# budget.
#   scripts/fuzz.sh [seconds] [target]     (default 60 seconds, target markup)
#   scripts/fuzz.sh --list                 the targets and what each feeds
#   scripts/fuzz.sh --check                configures the fuzz project with the
#       test variant's options into build/fuzz-check and links every target
#       (not run); after the test build (scripts/test.sh, CI) the compiler
#       cache holds its objects
# The targets, their seeds, dictionaries and input sizes are listed in
# fuzz/targets.txt. New inputs collect in build/fuzz/corpus/<target>; a crash
# leaves its input in build/fuzz/ as crash-* (replay: build/fuzz/<target>_fuzz <file>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
list="$root/fuzz/targets.txt"
field() { awk -F'|' -v n="$2" -v t="$1" '/^[a-z]/ { gsub(/^ +| +$/, "", $1); if ($1 == t) { gsub(/^ +| +$/, "", $n); print $n } }' "$list"; }
if [[ "${1:-}" == "--list" ]]; then
  awk -F'|' '/^[a-z]/ { gsub(/^ +| +$/, "", $1); gsub(/^ +| +$/, "", $7); printf "%-18s %s\n", $1, $7 }' "$list"
  exit 0
fi
# Let clones of the repository in other folders share the compiler cache
# (and the check build the test build's objects: build.sh's settings).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true CCACHE_DEPEND=${CCACHE_DEPEND:-true}
if [[ "${1:-}" == "--check" ]]; then
  "$root/scripts/install-deps.sh"
  CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$root/build/fuzz-check" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DQELTO_FUZZ_CHECK=ON >/dev/null
  exec cmake --build "$root/build/fuzz-check" --target fuzz_targets
fi
build="$root/build/fuzz"
seconds=${1:-60}
target=${2:-markup}
if [[ -z "$(field "$target" 1)" ]]; then
  echo "unknown fuzz target: $target (scripts/fuzz.sh --list)" >&2
  exit 2
fi
max_len=$(field "$target" 4)
dict=$(field "$target" 5)
[[ "$dict" == "-" ]] && dict="" || dict="$root/ClientPlatform/$dict"
seeds=()
for s in $(field "$target" 6); do
  case "$s" in
    -) ;;
    "[sip-torture]")
      torture=${QELTO_SIP_TORTURE_DIR:-$root/../shared/fixtures/sip-torture}
      if [[ -d "$torture" ]]; then seeds+=("$torture"); fi ;;
    *) seeds+=("$root/ClientPlatform/$s") ;;
  esac
done
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${target}_fuzz"
mkdir -p "$build/corpus/$target"
cd "$build"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  "./${target}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
  ${dict:+-dict="$dict"} -print_final_stats=1 "corpus/$target" "${seeds[@]}"
