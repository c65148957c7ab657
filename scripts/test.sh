#!/usr/bin/env bash
# Builds everything and runs every test.
#
# Usage: scripts/test.sh [--all]
#   --all   also the sanitizer builds (every test under ASan+UBSan, the
#           threaded ones under TSan) and the fuzz targets, as CI runs them
#
# The plain build's test run comes last, so the output ends on its summary.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

all=0
for arg in "$@"; do
    case "$arg" in
        --all) all=1 ;;
        *) echo "test.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done
velora_ensure_all_packages

if [ "$all" -eq 1 ]; then
    scripts/sanitizers.sh
    scripts/fuzz.sh
fi

jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
