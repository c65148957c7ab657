#!/usr/bin/env bash
# Runs the test suite under the sanitizers: every test under ASan+UBSan
# (preset asan), and the threaded tests, those labelled "threads", under TSan
# (preset tsan). A test stops at its first report and fails. Known false
# positives are suppressed by tests/sanitizers/<sanitizer>.supp.
#
# Usage: scripts/sanitizers.sh [--quick] [asan|tsan]...
#   asan, tsan   only these passes (default: both)
#   --quick      the threaded tests only, in both passes
#   BUILD_JOBS   parallel compile and test jobs (default: the number of cores)
#
# Build and test output goes to build/<preset>/sanitizers.log.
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
suppressions=$PWD/tests/sanitizers

velora_ensure_packages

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

# Builds a preset and runs its tests; prints one line with the outcome.
run_pass() {
    local preset=$1
    shift
    local log=build/$preset/sanitizers.log
    local start=$SECONDS
    mkdir -p "build/$preset"
    if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs"; } >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "sanitizers $preset: FAILED to build; log $log"
        return 1
    fi
    local built=$((SECONDS - start))
    local status=0
    ctest --preset "$preset" -j "$jobs" "$@" >>"$log" 2>&1 || status=$?
    local summary
    summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
    if [ "$status" -ne 0 ] || [ -z "$summary" ]; then
        sed -n '/The following tests FAILED/,$p' "$log"
        grep -E -m 5 'ERROR: (Address|Leak|Thread)Sanitizer|WARNING: ThreadSanitizer|runtime error:' "$log" || true
        echo "sanitizers $preset: FAILED, ${summary:-no tests ran}; log $log"
        return 1
    fi
    echo "sanitizers $preset: ok, $summary (build ${built} s, tests $((SECONDS - start - built)) s)"
}

failed=0
for pass in "${passes[@]}"; do
    selection=()
    if [ "$pass" = tsan ] || [ "$quick" -eq 1 ]; then
        selection=(-L threads)
    fi
    run_pass "$pass" "${selection[@]}" || failed=1
done
exit "$failed"
