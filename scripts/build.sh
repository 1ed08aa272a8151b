#!/usr/bin/env bash
# Configures and builds the project into build/<variant>.
#   scripts/build.sh [release|test|tsan] [target...]
# With targets, only those are built.
# "test" builds with AddressSanitizer and UndefinedBehaviorSanitizer.
# The sanitizer variants compile with clang, which builds them in well under
# half of gcc's time; the release build stays with the system's gcc.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
variant=${1:-release}
shift || true
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
case "$variant" in
  release) opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  test)    opts=(-DCMAKE_BUILD_TYPE=Debug -DQELTO_SANITIZE=ON -DQELTO_BENCH=OFF "${clang[@]}") ;;
  tsan)    opts=(-DCMAKE_BUILD_TYPE=Debug -DQELTO_TSAN=ON -DQELTO_BENCH=OFF "${clang[@]}") ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh"
build="$root/build/$variant"
# Let clones of the repository in other folders share the compiler cache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
cmake -S "$root" -B "$build" -G Ninja "${opts[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
