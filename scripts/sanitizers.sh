#!/usr/bin/env bash
# Runs the test suite under the sanitizers: every test under ASan+UBSan
# (preset asan), and the threaded tests, those labelled "threads", under TSan
# (preset tsan). A test stops at its first report and fails. Known false
# positives are suppressed by tests/sanitizers/<sanitizer>.supp.
#
# Usage: scripts/sanitizers.sh [--quick] [asan|tsan]...
#   asan, tsan   only these passes (default: both)
#   --quick      the ASan pass too runs the threaded tests only
#   BUILD_JOBS   parallel compile jobs (default: the number of cores)
#   TEST_JOBS    tests run side by side (default: twice the number of cores)
#
# A pass over the threaded tests builds only their test executables (and what
# those depend on). Build and test output goes to build/<preset>/sanitizers.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

passes=()
quick=0
for arg in "$@"; do
    case "$arg" in
        --quick) quick=1 ;;
        asan | tsan) passes+=("$arg") ;;
        *) echo "sanitizers.sh: unknown argument $arg" >&2; exit 2 ;;
    esac
done
if [ "${#passes[@]}" -eq 0 ]; then
    passes=(asan tsan)
fi
jobs=${BUILD_JOBS:-$(nproc)}
# Many tests spend more of their time waiting (on a server, the database, a
# balancer's timeout) than computing, so more run at once than there are cores.
test_jobs=${TEST_JOBS:-$((2 * $(nproc)))}
suppressions=$PWD/tests/sanitizers

velora_ensure_all_packages
source scripts/compiler_cache.sh

# Options for the sanitizer, and its suppressions when there are any.
options_for() {
    local sanitizer=$1 options=$2
    if [ -f "$suppressions/$sanitizer.supp" ]; then
        options+=":suppressions=$suppressions/$sanitizer.supp"
    fi
    echo "$options"
}
export ASAN_OPTIONS
ASAN_OPTIONS=$(options_for asan "halt_on_error=1:detect_leaks=1:check_initialization_order=1")
export LSAN_OPTIONS
LSAN_OPTIONS=$(options_for lsan "")
export UBSAN_OPTIONS
UBSAN_OPTIONS=$(options_for ubsan "halt_on_error=1:print_stacktrace=1")
export TSAN_OPTIONS
TSAN_OPTIONS=$(options_for tsan "halt_on_error=1:second_deadlock_stack=1")

# The test executables of the folders labelled "threads", read from the CTest
# files CMake wrote for the preset.
threaded_targets() {
    grep -l -E 'LABELS "([^"]*;)?threads(;[^"]*)?"' -r "build/$1" --include=CTestTestfile.cmake |
        xargs -r sed -n 's|^include(".*/\([^/]*\)\[1\]_include\.cmake")$|\1|p'
}

# Builds a preset and runs its tests, all of them or the threaded ones;
# prints one line with the outcome.
run_pass() {
    local preset=$1 scope=$2
    local log=build/$preset/sanitizers.log
    local start=$SECONDS
    local targets=() selection=()
    mkdir -p "build/$preset"
    if ! cmake --preset "$preset" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "sanitizers $preset: FAILED to configure; log $log"
        return 1
    fi
    if [ "$scope" = threaded ]; then
        mapfile -t targets < <(threaded_targets "$preset")
        if [ "${#targets[@]}" -eq 0 ]; then
            echo "sanitizers $preset: FAILED, no test folder is labelled threads"
            return 1
        fi
        selection=(-L threads)
    fi
    if ! cmake --build --preset "$preset" -j "$jobs" ${targets[@]:+--target "${targets[@]}"} >>"$log" 2>&1; then
        tail -n 40 "$log"
        echo "sanitizers $preset: FAILED to build; log $log"
        return 1
    fi
    local built=$((SECONDS - start))
    local status=0
    ctest --preset "$preset" -j "$test_jobs" "${selection[@]}" >>"$log" 2>&1 || status=$?
    local summary
    summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
    if [ "$status" -ne 0 ] || [ -z "$summary" ]; then
        sed -n '/The following tests FAILED/,$p' "$log"
        grep -E -m 5 'ERROR: (Address|Leak|Thread)Sanitizer|WARNING: ThreadSanitizer|runtime error:' "$log" || true
        echo "sanitizers $preset ($scope tests): FAILED, ${summary:-no tests ran}; log $log"
        return 1
    fi
    echo "sanitizers $preset ($scope tests): ok, $summary (build ${built} s, tests $((SECONDS - start - built)) s)"
}

failed=0
for pass in "${passes[@]}"; do
    scope=all
    if [ "$pass" = tsan ] || [ "$quick" -eq 1 ]; then
        scope=threaded
    fi
    run_pass "$pass" "$scope" || failed=1
done
exit "$failed"
