#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target from its seed corpus for a
# bounded time. Fails when any target finds a crash, a leak, a hang, too much
# memory or a sanitizer report; prints one line per target.
#
# Usage: scripts/fuzz.sh [--quick] [TARGET...]
#   --quick        5 s per target instead of 30 (unless FUZZ_SECONDS is set)
#   TARGET         only these (names of folders under fuzz/corpus/)
#   FUZZ_SECONDS   seconds per target
#   FUZZ_JOBS      targets run side by side (default: the number of cores)
#   BUILD_JOBS     parallel compile jobs (default: the number of cores)
#
# Inputs the fuzzer finds go to build/fuzz/corpus/TARGET (kept between runs),
# logs to build/fuzz/logs/TARGET.log, failing inputs to build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

seconds=30
targets=()
for arg in "$@"; do
    case "$arg" in
        --quick) seconds=5 ;;
        -*) echo "fuzz.sh: unknown option $arg" >&2; exit 2 ;;
        *) targets+=("$arg") ;;
    esac
done
seconds=${FUZZ_SECONDS:-$seconds}
jobs=${FUZZ_JOBS:-$(nproc)}
if [ "${#targets[@]}" -eq 0 ]; then
    for corpus in fuzz/corpus/*/; do
        targets+=("$(basename "$corpus")")
    done
fi

velora_ensure_all_packages
source scripts/compiler_cache.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${BUILD_JOBS:-$(nproc)}" >/dev/null

out=build/fuzz
mkdir -p "$out/logs" "$out/artifacts"

# Runs one target; its one-line outcome goes to logs/TARGET.result.
fuzz_one() {
    local target=$1
    local binary=$out/fuzz/$target
    local log=$out/logs/$target.log
    local result=$out/logs/$target.result
    if [ ! -x "$binary" ] || [ ! -d "fuzz/corpus/$target" ]; then
        echo "FAILED  no such fuzz target" >"$result"
        return
    fi
    mkdir -p "$out/corpus/$target" "$out/artifacts/$target"
    local status=0
    # The first corpus folder takes the new inputs, so the checked-in seeds stay as they are.
    ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/artifacts/$target/" \
        "$out/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    if [ "$status" -eq 0 ]; then
        local runs
        runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
        echo "ok      ${runs:-?} runs in ${seconds} s, corpus $(find "$out/corpus/$target" -type f | wc -l) inputs" >"$result"
        return
    fi
    local kind="crash"
    if grep -q "ERROR: LeakSanitizer" "$log"; then
        kind="leak"
    elif grep -q "ERROR: libFuzzer: timeout" "$log"; then
        kind="hang"
    elif grep -q "ERROR: libFuzzer: out-of-memory\|malloc(.*) exceeds" "$log"; then
        kind="out of memory"
    elif grep -q "ERROR: AddressSanitizer" "$log"; then
        kind="AddressSanitizer: $(grep -o 'ERROR: AddressSanitizer: [a-z-]*' "$log" | head -n 1 | cut -d' ' -f3)"
    elif grep -q "runtime error:" "$log"; then
        kind="UndefinedBehaviorSanitizer"
    elif grep -q "property broken:" "$log"; then
        kind="$(grep -m 1 'property broken:' "$log")"
    fi
    local input
    input=$(find "$out/artifacts/$target" -type f -newer "$out/logs/.started" 2>/dev/null | head -n 1)
    echo "FAILED  $kind; log $log${input:+; input $input}" >"$result"
}

touch "$out/logs/.started"
running=0
for target in "${targets[@]}"; do
    rm -f "$out/logs/$target.result"
    fuzz_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

failed=0
for target in "${targets[@]}"; do
    line=$(cat "$out/logs/$target.result" 2>/dev/null || echo "FAILED  did not run")
    printf 'fuzz %-22s %s\n' "$target" "$line"
    case "$line" in FAILED*) failed=1 ;; esac
done
exit "$failed"
