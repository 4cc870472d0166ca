#!/usr/bin/env bash
# Checks that every C++ source under version control follows .clang-format (Debian's
# clang-format). With --fix it formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
# One clang-format run over every file: it names each place that differs as "FILE:LINE:COL: error".
if ! report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' |
        sort -u)
    echo "format: ${#bad[@]} file(s) differ from .clang-format (run make format):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
