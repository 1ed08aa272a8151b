#!/usr/bin/env bash
# Configures and builds the project into build/<variant>.
#   scripts/build.sh [-j jobs] [--no-tests|--keep-tests] [release|test|tsan] [target...]
# With targets, only those are built. -j sets the number of compile jobs
# (default: one per core). --no-tests leaves the test programs out of the
# default target and CTest (e.g. a release build for the benchmarks); a test
# program named as a target is still built. --keep-tests keeps what the
# build folder was configured with (with the tests for a new folder), for a
# build of a few targets that should not change what the folder's next full
# build and ctest run hold.
# "test" builds with AddressSanitizer and UndefinedBehaviorSanitizer.
# The sanitizer variants compile with clang, which builds them in well under
# half of gcc's time; the release build stays with the system's gcc.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
tests=ON
while [[ $# -gt 0 ]]; do
  case "$1" in
    -j) jobs=${2:?"-j needs a number"}; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --no-tests) tests=OFF; shift ;;
    --keep-tests) tests=""; shift ;;
    *) break ;;
  esac
done
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "-j needs a positive number, not '$jobs'" >&2
  exit 2
fi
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
# On a miss the cache takes the headers from the compiler's dependency file
# instead of running the preprocessor once more (about 3% of a compile).
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
[[ -z "$tests" ]] || opts+=(-DQELTO_TESTS="$tests")
cmake -S "$root" -B "$build" -G Ninja "${opts[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "$jobs" "${targets[@]}"
