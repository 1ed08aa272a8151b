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
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# The compile commands are g++'s: clang is told to pass over the warning
# options it does not know and to keep its own warnings warnings (they are
# not reported), so that only the checks speak. run-clang-tidy always asks
# for colour; sed takes it out.
run-clang-tidy -quiet -p "$root/build/test" -j "$(nproc)" \
  -extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-error \
  "^$root/(${filter})((?!/tests/|/fuzz/).)*\.cpp$" 2>"$err" |
  sed -E 's/\x1b\[[0-9;]*m//g' >"$out" || true
# A finding is a check's warning; an error, or a file clang-tidy could not
# process, means a file was not checked whole and counts as one too.
findings=$( { grep -E "^(error: |$root/.*: (warning|error): )" "$out";
              grep -E "^(Error while processing|PLEASE submit a bug report)" "$err"; } | sort -u || true)
[[ -z "$findings" ]] || echo "$findings"
count=$(grep -c . <<<"$findings" || true)
echo "clang-tidy: ${count:-0} finding(s)"
[[ "${count:-0}" -eq 0 ]]
