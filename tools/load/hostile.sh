#!/usr/bin/env bash
# The quiz server under hostile clients, on loopback:
#   1. SLOW connections that send a request head one byte every two seconds and
#      IDLE ones that send nothing (default 1,000 each), reopened whenever the
#      server cuts them, while wrk's probe asks for the board (PROBE connections,
#      default 4): the probe's latency and errors, the server's memory;
#   2. FLOOD (default 100) connections at once whose headers never end: what
#      each is answered, and the server's peak memory above idle;
#   3. SIGTERM while the slow and idle clients are held: how long until exit.
#
#   tools/load/hostile.sh BUILD_DIR [SECONDS]
#
# The server runs with its default limits (the score rate limit off, so the
# board can be filled) on SERVER_CPUS (default 0-1), the
# clients on CLIENT_CPUS (default 2-5). The hostile clients come from
# 127.0.1.1 to 127.0.1.250, so the per-address limit is not what holds them.
set -euo pipefail

build=${1:?usage: hostile.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
slow=${SLOW:-1000}
idle=${IDLE:-1000}
flood=${FLOOD:-100}
probe=${PROBE:-4}
server_cpus=${SERVER_CPUS:-0-1}
client_cpus=${CLIENT_CPUS:-2-5}
here=$(cd "$(dirname "$0")" && pwd)
server_bin=$build/quiz-server/quiz-server

ulimit -n 16384 2>/dev/null || ulimit -n "$(ulimit -Hn)"
source "$here/common.sh"

"$server_bin" init "$work/data" >/dev/null
taskset -c "$server_cpus" "$server_bin" serve --data "$work/data" --port 0 \
    --port-file "$work/port" --access-log off --rate-score 0 >"$work/server.out" 2>&1 &
server=$!
pids+=("$server")
load_wait_for_port "$work/port" "the server"
port=$(cat "$work/port")
python3 "$here/make_score_paths.py" "$work/data/signing-key" 100 >"$work/paths.txt"
load_fill_board "http://127.0.0.1:$port" "$work/paths.txt" 100

rss() { grep -E "^$1:" "/proc/$server/status" | awk '{print $2}'; }
reset_peak() { echo 5 >"/proc/$server/clear_refs"; }

idle_rss=$(rss VmRSS)
echo "== idle: VmRSS ${idle_rss} kB"

echo "== $slow slow + $idle idle connections held, probe of $probe connections for ${seconds}s"
reset_peak
taskset -c "$client_cpus" python3 "$here/attackers.py" "$port" hold "$slow" "$idle" \
    "$((seconds + 5))" >"$work/hold.out" &
pids+=($!)
until grep -q held "$work/hold.out" 2>/dev/null; do sleep 0.1; done
sleep 1
taskset -c "$client_cpus" wrk --latency -t 2 -c "$probe" -d "${seconds}s" --timeout 5s \
    "http://127.0.0.1:$port/dorvak/display.php?app=velora"
echo "held: VmRSS $(rss VmRSS) kB, peak $(rss VmHWM) kB"
wait "${pids[-1]}"
cat "$work/hold.out"

echo "== $flood connections whose headers never end"
sleep 1
reset_peak
before=$(rss VmRSS)
taskset -c "$client_cpus" python3 "$here/attackers.py" "$port" flood "$flood"
echo "flood: VmRSS before ${before} kB, peak $(rss VmHWM) kB"

echo "== SIGTERM with $slow slow + $idle idle connections held"
taskset -c "$client_cpus" python3 "$here/attackers.py" "$port" hold "$slow" "$idle" 30 \
    >"$work/hold2.out" &
pids+=($!)
until grep -q held "$work/hold2.out" 2>/dev/null; do sleep 0.1; done
start=$(date +%s.%N)
kill -TERM "$server"
wait "$server" && status=0 || status=$?
echo "exit status $status after $(echo "$(date +%s.%N) - $start" | bc) s"
