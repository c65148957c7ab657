#!/usr/bin/env bash
# Builds everything and runs every test.
#
# Usage: scripts/test.sh [--all]
#   --all   also the sanitizer builds (every test under ASan+UBSan, the
#           threaded ones under TSan), the fuzz targets, the browser build
#           with its tests in Chromium (scripts/web_test.sh), and the Debian
#           packages built from this build and the browser build, and
#           checked (scripts/package.sh), as CI runs them; under CI (CI=true, as
#           root) the packages are also installed into the machine and run
#   TEST_JOBS   tests run side by side (default: twice the number of cores)
#
# Native builds compile through ccache (scripts/compiler_cache.sh). Each pass
# prints how long it took; the plain build's test run comes last, so the
# output ends on its summary and that line.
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
source scripts/compiler_cache.sh

# Each pass says how long it took (docs/performance.md's gates table).
timed() {
    local pass=$1 start=$SECONDS
    shift
    "$@"
    echo "test.sh: $pass took $((SECONDS - start)) s" >&2
}

if [ "$all" -eq 1 ]; then
    timed sanitizers scripts/sanitizers.sh
    timed fuzz scripts/fuzz.sh
fi

jobs=$(nproc)
# Many tests spend more of their time waiting (on a server, the database, a
# balancer's timeout) than computing, so more run at once than there are cores.
test_jobs=${TEST_JOBS:-$((2 * jobs))}
cmake --preset ci >/dev/null
timed "the ci build" cmake --build --preset ci -j "$jobs"
if [ "$all" -eq 1 ]; then
    # The ci build is a packaged one (prefix /usr, Debian's hardening flags).
    package_options=()
    if [ "${CI:-}" = true ]; then
        package_options+=(--install)
    fi
    timed "the browser build and its tests" scripts/web_test.sh ci
    timed packages scripts/package.sh "${package_options[@]}" --web build/web/web/site build/ci
fi
timed "the ci tests" ctest --preset ci -j "$test_jobs"
