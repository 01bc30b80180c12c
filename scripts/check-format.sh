#!/usr/bin/env bash
# Fails when a C++ file of the repository drifts from .clang-format; prints the offending lines.
#   scripts/check-format.sh         check every tracked C++ file
#   scripts/check-format.sh --fix   reformat them in place
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -d '' files < <(git ls-files -z -- '*.h' '*.hpp' '*.cpp' '*.cc')
if [ "${#files[@]}" -eq 0 ]; then
    echo "check-format: no C++ files found" >&2
    exit 1
fi
if [ "${1:-}" = "--fix" ]; then
    clang-format -i -- "${files[@]}"
    exit 0
fi
clang-format --dry-run -Werror -- "${files[@]}"
echo "check-format: ${#files[@]} files match .clang-format"
