#!/usr/bin/env bash
# Formats the lines changed since a commit (default: the last commit) with
# the project's .clang-format files; never the whole tree at once.
#   scripts/format.sh [commit]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cd "$root"
git clang-format --binary clang-format --extensions h,cpp "${1:-HEAD}"
