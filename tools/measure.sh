#!/usr/bin/env bash
# Measures the whole game executable of a release build: cold start to the
# first drawn frame under SDL's offscreen driver, peak resident memory over a
# full scripted game (headless, and drawn in the window), and binary size.
# With --bench it also runs every benchmark. Prints the figures with the
# machine they come from, ready for docs/performance.md.
#
# Usage: tools/measure.sh [--bench] [--runs N]
#   --runs N     cold starts to take the median of (default 10)
#   BUILD_DIR    build folder (default build/release, the release preset's)
#   BUILD_JOBS   parallel compile jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
# Decimal points in the times this script reads and prints, whatever the locale.
export LC_NUMERIC=C
source scripts/packages.sh

bench=0
runs=10
while [ "$#" -gt 0 ]; do
    case "$1" in
        --bench) bench=1 ;;
        --runs) runs=$2; shift ;;
        *) echo "measure.sh: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
done
build=${BUILD_DIR:-build/release}
jobs=${BUILD_JOBS:-$(nproc)}

velora_ensure_all_packages
cmake --preset release -B "$build" >/dev/null
# The benchmarks need most of the tree; the executable alone is quicker.
targets=(--target velora)
if [ "$bench" -eq 1 ]; then
    targets=()
fi
cmake --build "$build" -j "$jobs" "${targets[@]}" >/dev/null
velora=$build/app/velora

# A fresh home for every run: its own settings file and device store.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fresh_home() {
    rm -rf "$work/home"
    mkdir -p "$work/home/velora"
    echo "ad_app_key = 0123456789abcdef0123456789abcdef0123456789abcdef" \
        >"$work/home/velora/velora.conf"
}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# What every run passes: the fresh home's device store, a fixed seed, no sound.
game=(--seed 7 --store "$work/home/store" --mute)

# Cold start: a new process each time, with the files it reads in the page
# cache (the first run, not counted, puts them there). The clock stops when
# the line printed after the first drawn frame arrives.
printf 'frames 1\necho "first frame"\n' >"$work/first_frame.scn"
first_frame_ms() {
    fresh_home
    local start=$EPOCHREALTIME line shown=""
    # Read to the end, so the next run starts once this process has gone.
    while IFS= read -r line; do
        if [ "$line" = "first frame" ]; then
            shown=$EPOCHREALTIME
        fi
    done < <(env XDG_CONFIG_HOME="$work/home" stdbuf -oL "$velora" "${game[@]}" \
        --scenario "$work/first_frame.scn" 2>/dev/null)
    if [ -z "$shown" ]; then
        echo "measure.sh: the first frame never came" >&2
        return 1
    fi
    printf '%.0f\n' "$(echo "($shown - $start) * 1000" | bc -l)"
}
first_frame_ms >/dev/null
starts=()
for _ in $(seq "$runs"); do
    starts+=("$(first_frame_ms)")
done
mapfile -t sorted < <(printf '%s\n' "${starts[@]}" | sort -n)
median=${sorted[$((runs / 2))]}

# Peak memory over the whole game of the scenario tests: every question
# answered right, then the completion message. Drawn in the window at four
# frames a second of game time, so the run takes seconds, not minutes.
peak_kib() {
    fresh_home
    local report=$work/time.txt
    if ! env XDG_CONFIG_HOME="$work/home" /usr/bin/time -v -o "$report" "$velora" "${game[@]}" \
        "$@" >/dev/null 2>&1; then
        echo "measure.sh: the scripted game failed: $*" >&2
        exit 1
    fi
    sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$report"
}
{ echo "step 0.25"; cat tests/scenarios/game_whole.scn; } >"$work/game_drawn.scn"
headless_kib=$(peak_kib --headless --scenario tests/scenarios/game_whole.scn)
drawn_kib=$(peak_kib --scenario "$work/game_drawn.scn")

size=$(stat -c %s "$velora")
strip -o "$work/velora.stripped" "$velora"
stripped=$(stat -c %s "$work/velora.stripped")

echo "## Machine"
echo
echo "- CPU: $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1), $(nproc) cores"
echo "- Memory: $(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)"
echo "- System: $(. /etc/os-release && echo "$PRETTY_NAME"), Linux $(uname -r)"
echo "- Compiler: $(c++ --version | head -n 1)"
echo "- Commit: $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . 2>/dev/null || echo ' (with local changes)')"
echo
echo "## The executable (release build)"
echo
echo "| Figure | Value |"
echo "|---|---|"
echo "| Cold start to first drawn frame, offscreen driver (median of $runs; min, max) | ${median} ms (${sorted[0]}, ${sorted[$((runs - 1))]}) |"
echo "| Peak resident memory, whole scripted game, headless | $((headless_kib / 1024)) MiB |"
echo "| Peak resident memory, whole scripted game, drawn offscreen | $((drawn_kib / 1024)) MiB |"
echo "| Binary size (stripped) | $((size / 1024)) KiB ($((stripped / 1024)) KiB) |"

if [ "$bench" -eq 1 ]; then
    echo
    echo "## Benchmarks"
    for binary in "$build"/bench/*_bench; do
        echo
        echo "### $(basename "$binary")"
        echo
        echo '```'
        "$binary" --benchmark_format=console 2>/dev/null | sed -n '/^---/,$p'
        echo '```'
    done
fi
