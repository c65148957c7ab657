#!/usr/bin/env bash
# The quiz server as an open port finds it, on loopback, each figure beside
# the same probe against the idle server in the same run:
#   1. NOREAD (default 4,000) clients from 64 addresses that ask for a 5 MB
#      file under /play/ and never read it: the server's memory, and wrk's
#      probe of the board (PROBE connections, default 4) from another address;
#   2. KEPT (default 5,000) kept-alive connections from 100 addresses that
#      send nothing after their first request, reopened whenever the server
#      closes them, against --max-connections 4096: the probe's errors and
#      latency.
#
#   tools/load/open_port.sh BUILD_DIR [SECONDS]
#
# The server runs on SERVER_CPUS (default 0-1), the clients on CLIENT_CPUS
# (default 2-5).
set -euo pipefail

build=${1:?usage: open_port.sh BUILD_DIR [SECONDS]}
seconds=${2:-10}
noread=${NOREAD:-4000}
kept=${KEPT:-5000}
probe=${PROBE:-4}
server_cpus=${SERVER_CPUS:-0-1}
client_cpus=${CLIENT_CPUS:-2-5}
here=$(cd "$(dirname "$0")" && pwd)
server_bin=$build/quiz-server/quiz-server

ulimit -n 16384 2>/dev/null || ulimit -n "$(ulimit -Hn)"
source "$here/common.sh"

"$server_bin" init "$work/data" >/dev/null
mkdir -p "$work/web"
echo '<!DOCTYPE html><title>Velora</title>' >"$work/web/index.html"
head -c $((5 << 20)) /dev/urandom >"$work/web/big.bin"
python3 "$here/make_score_paths.py" "$work/data/signing-key" 100 >"$work/paths.txt"

server=
start_server() {
    rm -f "$work/port"
    taskset -c "$server_cpus" "$server_bin" serve --data "$work/data" --port 0 \
        --port-file "$work/port" --access-log off --rate-score 0 --web "$work/web" \
        "$@" >"$work/server.out" 2>&1 &
    server=$!
    pids+=("$server")
    load_wait_for_port "$work/port" "the server"
    port=$(cat "$work/port")
}
stop_server() {
    kill -TERM "$server"
    wait "$server" || true
}
rss() { grep -E "^$1:" "/proc/$server/status" | awk '{print $2}'; }
# wrk's probe of the board: its p99 and anything but a 200.
probe() {
    taskset -c "$client_cpus" wrk --latency -t 2 -c "$probe" -d "${seconds}s" --timeout 5s \
        "http://127.0.0.1:$port/dorvak/display.php?app=velora" >"$work/wrk.out"
    echo "$1: p99 $(awk '$1 == "99%" {print $2}' "$work/wrk.out")," \
        "$(awk '/requests in/ {print $1}' "$work/wrk.out") requests," \
        "non-2xx $(awk '/Non-2xx/ {print $5}' "$work/wrk.out" | grep . || echo 0)," \
        "socket errors: $(grep 'Socket errors' "$work/wrk.out" | sed 's/.*errors: //' || echo none)"
}

echo "== $noread clients of a 5 MB file that never read it"
start_server --request-timeout 60
load_fill_board "http://127.0.0.1:$port" "$work/paths.txt" 100
curl -s -o /dev/null "http://127.0.0.1:$port/play/big.bin"
probe "idle server"
idle_rss=$(rss VmRSS)
echo 5 >"/proc/$server/clear_refs"
taskset -c "$client_cpus" python3 "$here/attackers.py" "$port" noread "$noread" 64 \
    /play/big.bin "$((seconds + 10))" >"$work/noread.out" &
pids+=($!)
until grep -q held "$work/noread.out" 2>/dev/null; do sleep 0.1; done
sleep 2
probe "with $noread not reading"
echo "memory: idle ${idle_rss} kB, held $(rss VmRSS) kB, peak $(rss VmHWM) kB"
wait "${pids[-1]}"
stop_server

echo "== $kept kept-alive connections that send nothing more, 4,096 slots"
start_server --max-connections 4096
probe "idle server"
taskset -c "$client_cpus" python3 "$here/attackers.py" "$port" keepalive "$kept" 100 \
    "$((seconds + 5))" >"$work/kept.out" &
pids+=($!)
until grep -q held "$work/kept.out" 2>/dev/null; do sleep 0.1; done
probe "with $kept idle"
wait "${pids[-1]}"
cat "$work/kept.out"
stop_server
