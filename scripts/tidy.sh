#!/usr/bin/env bash
# Runs clang-tidy's bugprone and performance checks (.clang-tidy) over the
# libraries' sources, not their tests, with the test variant's compile
# commands; says how many files it checked and exits non-zero when a check
# reports anything or no file matches the folders.
#   scripts/tidy.sh [folder-regex]   (default: every library, in
#   ClientPlatform/, platform/ and agent/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" test >/dev/null
filter=${1:-ClientPlatform/|platform/|agent/}
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# The compile commands are clang's own: clang-tidy is told to keep the
# compiler's warnings warnings (they are not reported), so that only the
# checks speak. run-clang-tidy always asks
# for colour; sed takes it out.
# Libraries compile as unity units (a file that includes several sources,
# written by cmake/Qelto.cmake into <build folder>/<target>_unity/): their
# units under build/test are checked, and the findings name the sources; a
# library built without units is checked by its sources. Test programs'
# units and sources are left out.
units="$root/build/test/(${filter})((?!/tests/|/fuzz/).)*/?(?<=/)(?![^/]*_tests_unity/)[^/]*_unity/unity_[0-9]+\.cxx"
sources="$root/(${filter})((?!/tests/|/fuzz/).)*\.cpp"
pattern="^(${units}|${sources})$"
# The files checked are those of the compile commands that the pattern
# matches, as run-clang-tidy matches them; none is a mistake (a folder
# pattern that names no library), never a pass.
checked=$(python3 -c 'import json, re, sys
pattern = re.compile(sys.argv[2])
print(sum(1 for entry in json.load(open(sys.argv[1])) if pattern.search(entry["file"])))' \
  "$root/build/test/compile_commands.json" "$pattern")
if [[ "$checked" -eq 0 ]]; then
  echo "clang-tidy: no library file matches '$filter'" >&2
  exit 1
fi
run-clang-tidy -quiet -p "$root/build/test" -j "$(nproc)" \
  -extra-arg=-Wno-error \
  "$pattern" 2>"$err" |
  sed -E 's/\x1b\[[0-9;]*m//g' >"$out" || true
# A finding is a check's warning; an error, or a file clang-tidy could not
# process, means a file was not checked whole and counts as one too.
findings=$( { grep -E "^(error: |$root/.*: (warning|error): )" "$out";
              grep -E "^(Error while processing|PLEASE submit a bug report)" "$err"; } | sort -u || true)
[[ -z "$findings" ]] || echo "$findings"
count=$(grep -c . <<<"$findings" || true)
echo "clang-tidy: ${count:-0} finding(s) in $checked file(s)"
[[ "${count:-0}" -eq 0 ]]
