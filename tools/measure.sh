#!/usr/bin/env bash
# Measures the whole game executable of a release build: cold start to the
# first drawn frame under SDL's offscreen driver, peak resident memory over a
# full scripted game (headless, and drawn in the window), and binary size.
# With --bench it also runs every benchmark; with --budgets it takes the
# figures the game is held to, each beside the least a bare program or a
# bare libcurl GET does: instructions counted by callgrind (they repeat from
# run to run where times on a shared machine do not), system calls by
# strace, memory by /usr/bin/time, and the CPU share of the game in an Xvfb
# window with a question open. Prints the figures with the machine they come
# from, ready for docs/performance.md.
#
# Usage: tools/measure.sh [--bench] [--budgets] [--runs N]
#   --runs N     cold starts to take the median of (default 10)
#   BUILD_DIR    build folder (default build/release, the release preset's)
#   BUILD_JOBS   parallel compile jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
# Decimal points in the times this script reads and prints, whatever the locale.
export LC_NUMERIC=C
source scripts/packages.sh

bench=0
budgets=0
runs=10
while [ "$#" -gt 0 ]; do
    case "$1" in
        --bench) bench=1 ;;
        --budgets) budgets=1 ;;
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
if [ "$bench" -eq 1 ] || [ "$budgets" -eq 1 ]; then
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
    # In whole milliseconds, or with "precise" as the function's argument, as
    # bc gives it.
    if [ "${1:-}" = precise ]; then
        echo "($shown - $start) * 1000" | bc -l
    else
        printf '%.0f\n' "$(echo "($shown - $start) * 1000" | bc -l)"
    fi
}
# A function's figure over $runs runs: "median ms (min, max)".
spread_ms() {
    local sorted
    mapfile -t sorted < <(for _ in $(seq "$runs"); do "$1"; done | sort -n)
    echo "${sorted[$((runs / 2))]} ms (${sorted[0]}, ${sorted[$((runs - 1))]})"
}
first_frame_ms >/dev/null
start_spread=$(spread_ms first_frame_ms)

# The exit: from the scenario's last line to the end of the process, its
# window and sound device open (SDL's dummy audio driver), so that what the
# closing waits for is counted.
printf 'echo "leaving"\n' >"$work/leave.scn"
exit_ms() {
    fresh_home
    local left="" line
    while IFS= read -r line; do
        if [ "$line" = "leaving" ]; then
            left=$EPOCHREALTIME
        fi
    done < <(env XDG_CONFIG_HOME="$work/home" stdbuf -oL "$velora" --seed 7 \
        --store "$work/home/store" --scenario "$work/leave.scn" 2>/dev/null)
    printf '%.0f\n' "$(echo "($EPOCHREALTIME - $left) * 1000" | bc -l)"
}
exit_spread=$(spread_ms exit_ms)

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
echo "| Cold start to first drawn frame, offscreen driver (median of $runs; min, max) | ${start_spread} |"
echo "| Exit from the scenario's last line, sound device open (median of $runs; min, max) | ${exit_spread} |"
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

if [ "$budgets" -eq 0 ]; then
    exit 0
fi

# --- the budgets ---

# callgrind's count of a whole run's instructions.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/^==[0-9]*== I *refs: *//p' | tr -d ,
}

# A benchmark loop under callgrind (bench/instruction_count.h): its
# instructions, the game's own allocations (operator new) and all of them
# (malloc, calloc and realloc, SDL's too), each per iteration.
counted() {
    local binary=$1 filter=$2 figure=$3
    shift 3
    local dir
    dir=$(mktemp -d -p "$work")
    valgrind --tool=callgrind --callgrind-out-file="$dir/cg.%p" "$binary" \
        --benchmark_filter="$filter" "$@" >/dev/null 2>&1
    local file
    file=$(grep -l "^desc: Trigger: Client Request: $figure iterations=" "$dir"/cg.* |
        awk -F. '{print $NF, $0}' | sort -n | tail -n 1 | cut -d' ' -f2-)
    awk -v figure="$figure" '
        index($0, "desc: Trigger: Client Request: " figure " iterations=") == 1 {
            iterations = substr($0, length("desc: Trigger: Client Request: " figure " iterations=") + 1)
        }
        /^totals:/ { total = $2 }
        /^c?fn=\(/ {
            id = $0; sub(/^c?fn=\(/, "", id); sub(/\).*/, "", id)
            name = $0; sub(/^c?fn=\([0-9]+\) ?/, "", name)
            if (name != "") names[id] = name
            if ($0 ~ /^cfn=/) callee = names[id]
            next
        }
        /^calls=/ {
            split(substr($0, 7), call, " ")
            if (callee ~ /^operator new/) news += call[1]
            if (callee == "malloc" || callee == "calloc" || callee == "realloc") mallocs += call[1]
        }
        END { printf "%d %.1f %.1f\n", total / iterations, news / iterations, mallocs / iterations }
    ' "$file"
    rm -rf "$dir"
}

# The peak resident memory of a run, in KiB.
peak_of() {
    /usr/bin/time -f %M -o "$work/peak.txt" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/peak.txt"
}

# System calls of a run, all threads.
system_calls() {
    strace -f -c -o "$work/calls.txt" "$@" >/dev/null 2>&1
    awk '$NF == "total" { print $4 }' "$work/calls.txt"
}

# 1234567 as 1,234,567.
thousands() {
    echo "$1" | sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta'
}

bare=$build/bench/bare_sdl_window
printf 'echo "started"\n' >"$work/started.scn"

frame=$(counted "$build/bench/game_bench" 'BM_GameFrameWithQuestionOpen$' \
    "headless frame, question open" | cut -d' ' -f1)

# A command, or one of the functions above, run with the game in a fresh home.
in_fresh_home() {
    fresh_home
    XDG_CONFIG_HOME="$work/home" "$@"
}
whole=$(in_fresh_home instructions "$velora" "${game[@]}" --headless \
    --scenario tests/scenarios/game_whole.scn)
started=$(in_fresh_home instructions "$velora" "${game[@]}" --headless --scenario "$work/started.scn")
whole_calls=$(in_fresh_home system_calls "$velora" "${game[@]}" --headless \
    --scenario tests/scenarios/game_whole.scn)
started_calls=$(in_fresh_home system_calls "$velora" "${game[@]}" --headless \
    --scenario "$work/started.scn")
fresh_home
whole_system=$(env XDG_CONFIG_HOME="$work/home" /usr/bin/time -f %S "$velora" "${game[@]}" \
    --headless --scenario tests/scenarios/game_whole.scn 2>&1 >/dev/null | tail -n 1)

cold=$(in_fresh_home instructions "$velora" "${game[@]}" --scenario "$work/first_frame.scn")
cold_bare=$(instructions "$bare")

# Wall time to the settled menu beside the bare program's whole run, the two
# taken in turn 20 times so that the machine's load weighs on both alike:
# the medians in tenths of a millisecond.
bare_run_ms() {
    local start=$EPOCHREALTIME
    "$bare" >/dev/null 2>&1
    echo "($EPOCHREALTIME - $start) * 1000" | bc -l
}
wall_game=()
wall_bare=()
for _ in $(seq 20); do
    wall_game+=("$(first_frame_ms precise)")
    wall_bare+=("$(bare_run_ms)")
done
median_of() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int(NR / 2) + 1] }'
}
wall_game_ms=$(median_of "${wall_game[@]}")
wall_bare_ms=$(median_of "${wall_bare[@]}")

drawn_peak=$(in_fresh_home peak_of "$velora" "${game[@]}" --scenario "$work/game_drawn.scn")
bare_peak=$(peak_of "$bare")

read -r drawn drawn_news drawn_mallocs < <(counted "$build/bench/drawn_frame_bench" \
    'BM_DrawnScreenFrame/screen:1$' "drawn frame, screen 1" --benchmark_min_time=0.05)

# A screen change as the player sees it: each frame of its fade, and the
# change from the press to the veil gone, on every screen it can go to.
veiled_frames=""
for screen in 0 1 2 4; do
    veiled_frames="$veiled_frames $(counted "$build/bench/drawn_frame_bench" \
        "BM_VeiledScreenFrame/screen:$screen\$" "veiled frame, screen $screen" \
        --benchmark_min_time=0.3 | cut -d' ' -f1)"
done
changes=""
for screen in 1 2 4; do
    changes="$changes $(counted "$build/bench/drawn_frame_bench" \
        "BM_ScreenChange/screen:$screen\$" "screen change, screen $screen" \
        --benchmark_min_time=0.5 | cut -d' ' -f1)"
done
# "a to b M" over a list of instruction counts.
range_m() {
    printf '%s\n' $1 | sort -n | awk 'NR == 1 { low = $1 } { high = $1 }
        END { printf "%.2f to %.2f M", low / 1000000, high / 1000000 }'
}

fetch=$(counted "$build/bench/fetch_bench" 'BM_LeaderboardFetch$' "leaderboard fetch" \
    --benchmark_min_time=0.2 | cut -d' ' -f1)
fetch_bare=$(counted "$build/bench/fetch_bench" 'BM_BareCurlGet$' "bare curl get" \
    --benchmark_min_time=0.2 | cut -d' ' -f1)

layout_instructions=$(counted "$build/bench/text_layout_bench" 'StatusLine$' \
    "fit 8 KB in a status line" --benchmark_min_time=0.01 | cut -d' ' -f1)
layout=$("$build/bench/text_layout_bench" --benchmark_filter='StatusLine$' 2>/dev/null |
    awk '/^BM_FitTextAtTheCapInAStatusLine/ {
        for (i = 1; i <= NF; ++i) if ($i ~ /^measured_bytes_per_byte=/) { split($i, b, "="); per = b[2] }
        printf "%s %s, %.1f bytes measured for each byte", $2, $3, per }')
layout="${layout} ($(printf '%.1f' "$(echo "$layout_instructions / 1000000" | bc -l)") M instructions)"

# A question open in a real window of an X server with no graphics card: the
# game started, its play button clicked, then the process's CPU time over
# five seconds of the question's fifteen.
window_cpu() {
    local display=:$((100 + RANDOM % 100))
    Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
    local xvfb=$!
    local _ socket=/tmp/.X11-unix/X${display#:}
    for _ in $(seq 100); do
        [ -S "$socket" ] && break
        sleep 0.05
    done
    fresh_home
    env DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/home" \
        "$velora" "${game[@]}" >/dev/null 2>&1 &
    local pid=$! window=""
    for _ in $(seq 100); do
        window=$(DISPLAY="$display" xdotool search --onlyvisible --name '^Velora$' 2>/dev/null |
            head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    sleep 1
    # The menu's play button, in canvas pixels; the canvas fills the window.
    DISPLAY="$display" xdotool mousemove --window "$window" 270 400 click 1
    # Past the ready countdown.
    sleep 4
    local ticks=$(getconf CLK_TCK)
    local before after since
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    since=$EPOCHREALTIME
    sleep 5
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    echo "($after - $before) * 100 / $ticks / ($EPOCHREALTIME - $since)" | bc -l
    kill "$pid" "$xvfb"
    wait "$pid" "$xvfb" 2>/dev/null || true
}
cpu=$(printf '%.1f' "$(window_cpu)")

echo
echo "## Budgets"
echo
echo "| Figure | Value | Budget |"
echo "|---|---|---|"
echo "| One headless frame with a question open, engine and controllers | $(thousands "$frame") instructions | ≤ 1,000 |"
echo "| A whole 235-question game at 60 frames a second, headless, start-up excluded | $(printf '%.1f' "$(echo "($whole - $started) / 1000000" | bc -l)") M instructions, ${whole_system} s of system time, $((whole_calls - started_calls)) system calls in 42,500 frames | ≤ 20 M, no system call in a frame where nothing is due |"
echo "| Cold start to the settled menu (its first drawn frame), offscreen, 540×960 | $(printf '%.1f' "$(echo "$cold / 1000000" | bc -l)") M instructions = $(printf '%.2f' "$(echo "$cold / $cold_bare" | bc -l)")x the bare program ($(printf '%.1f' "$(echo "$cold_bare / 1000000" | bc -l)") M) | ≤ 3.5x the bare program |"
echo "| Wall time to the settled menu, offscreen, beside the bare program's whole run (medians of 20 in turn) | ${wall_game_ms} ms against ${wall_bare_ms} ms = $(printf '%.2f' "$(echo "$wall_game_ms / $wall_bare_ms" | bc -l)")x | ≤ 1.3x the bare program |"
echo "| Peak resident memory over a whole drawn game | bare + $(printf '%.1f' "$(echo "($drawn_peak - $bare_peak) / 1024" | bc -l)") MiB (the bare program: $(printf '%.1f' "$(echo "$bare_peak / 1024" | bc -l)") MiB) | ≤ bare + 10 MB |"
echo "| One drawn frame with a question open, software renderer | $(printf '%.2f' "$(echo "$drawn / 1000000" | bc -l)") M instructions, ${drawn_news} allocations by the game's code (${drawn_mallocs} by all, SDL's own included) | ≤ 4 M, no allocation |"
echo "| One frame of a screen change's fade at 540×960, software renderer, menu, game, leaderboard and suggestion screens | $(range_m "$veiled_frames") instructions | ≤ 1 M |"
echo "| A whole screen change from the menu, fade included (15 frames), to the game, leaderboard and suggestion screens | $(range_m "$changes") instructions | ≤ 25 M |"
echo "| CPU with a question open in a window (Xvfb, no graphics card) | ${cpu}% of one core | ≤ 8% |"
echo "| One leaderboard fetch including the split | $(thousands "$fetch") instructions = $(printf '%.2f' "$(echo "$fetch / $fetch_bare" | bc -l)")x a bare reused-handle libcurl GET ($(thousands "$fetch_bare")) | ≤ 2x |"
echo "| Laying out 8 KB, the most a label lays out, on a status line | ${layout} | linear in the text, ≤ 5 ms |"