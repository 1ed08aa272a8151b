#!/usr/bin/env bash
# Builds the core's fuzz targets with clang and libFuzzer into build/fuzz and
# runs the XML reader's target for a fixed time budget.
#   scripts/fuzz.sh [seconds]        (default 60)
# New inputs collect in build/fuzz/corpus; a crash leaves its input in
# build/fuzz/ as crash-* (replay: build/fuzz/markup_fuzz <file>).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$root/scripts/install-deps.sh"
build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root/ClientPlatform/app/core/fuzz" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target markup_fuzz
mkdir -p "$build/corpus/markup"
cd "$build"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  ./markup_fuzz -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -dict="$root/ClientPlatform/app/core/fuzz/markup.dict" -print_final_stats=1 corpus/markup "$root/ClientPlatform/app/core/fuzz/corpus/markup"
