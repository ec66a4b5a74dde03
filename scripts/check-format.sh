#!/usr/bin/env bash
# Fails when a C++ source of the tree does not follow .clang-format; with --fix, formats them.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ ${1:-} == --fix ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/korvet-format.log; then
    grep -o '^[^:]*\.\(cpp\|h\)' /tmp/korvet-format.log | sort -u | sed 's/^/not formatted: /' >&2
    echo "check-format: run 'bash scripts/check-format.sh --fix'" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
