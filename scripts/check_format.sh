#!/usr/bin/env bash
# Fails, naming each file and line, when a tracked C++ file is not as
# clang-format with the project's .clang-format would write it.
#
# Usage: scripts/check_format.sh [SOURCE-DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
if ! command -v clang-format >/dev/null; then
    echo "check_format.sh: clang-format is not installed" >&2
    exit 1
fi
# The tracked files; outside a git work tree (an unpacked release) the
# tree's own, its build folders left out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
else
    find . -path ./build -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run --Werror
