#!/usr/bin/env bash
# Runs clang-tidy's bugprone and performance checks (.clang-tidy) over the
# libraries' sources, not their tests, with the test variant's compile
# commands; exits non-zero when a check reports anything.
#   scripts/tidy.sh [folder-regex]   (default: every library)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" test >/dev/null
filter=${1:-ClientPlatform/}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
run-clang-tidy -quiet -p "$root/build/test" -j "$(nproc)" \
  "^$root/(${filter})((?!/tests/|/fuzz/).)*\.cpp$" >"$out" 2>/dev/null || true
grep -E "^$root/.*: warning: " "$out" | sort -u || true
count=$(grep -cE "^$root/.*: warning: " "$out" || true)
echo "clang-tidy: ${count:-0} finding(s)"
[[ "${count:-0}" -eq 0 ]]
