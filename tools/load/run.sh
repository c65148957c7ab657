#!/usr/bin/env bash
# Load test of the quiz server on loopback with wrk, beside the ceiling: a bare
# epoll responder that answers a fixed 200 and nothing else.
#
#   tools/load/run.sh BUILD_DIR [SECONDS] [CONNECTIONS]
#
# BUILD_DIR is a build tree (build/release) holding quiz-server/quiz-server and
# tools/load/epoll_responder. The server and the responder run on the same
# cores (SERVER_CPUS, default 0-1) and wrk on others (WRK_CPUS, default 2-5), as
# taskset lists. display.php and the responder are measured in turn ROUNDS times
# (default 3), so a machine that is busy for a moment spoils both alike; then
# addscore.php once, with 20,000 distinct signed submissions. Each wrk run lasts
# SECONDS (default 10). The server runs with its defaults (the access log
# included) but with rate limits off.
set -euo pipefail

build=${1:?usage: run.sh BUILD_DIR [SECONDS] [CONNECTIONS]}
seconds=${2:-10}
connections=${3:-32}
rounds=${ROUNDS:-3}
server_cpus=${SERVER_CPUS:-0-1}
wrk_cpus=${WRK_CPUS:-2-5}
here=$(cd "$(dirname "$0")" && pwd)
server_bin=$build/quiz-server/quiz-server
responder_bin=$build/tools/load/epoll_responder

for tool in wrk taskset python3; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed (apt-get install wrk)" >&2; exit 1; }
done

source "$here/common.sh"

"$server_bin" init "$work/data" >/dev/null
taskset -c "$server_cpus" "$server_bin" serve --data "$work/data" --bind 127.0.0.1 --port 0 \
    --port-file "$work/port" --rate-score 0 --rate-suggest 0 --rate-vote 0 \
    >"$work/server.out" 2>&1 &
pids+=($!)
load_wait_for_port "$work/port" "the server"
taskset -c "$server_cpus" "$responder_bin" "$work/responder-port" &
pids+=($!)
load_wait_for_port "$work/responder-port" "the responder"
base="http://127.0.0.1:$(cat "$work/port")/dorvak"
ceiling="http://127.0.0.1:$(cat "$work/responder-port")/dorvak/display.php?app=velora"

# Signed submissions for many names; the key stays inside the temporary directory.
python3 "$here/make_score_paths.py" "$work/data/signing-key" 20000 >"$work/paths.txt"

# Fill the board so display.php sends a full one.
load_fill_board "http://127.0.0.1:$(cat "$work/port")" "$work/paths.txt" 150

wrk_threads=$(taskset -c "$wrk_cpus" nproc)
run_wrk() {
    taskset -c "$wrk_cpus" wrk --latency -t "$wrk_threads" -c "$connections" -d "${seconds}s" \
        --timeout 5s "$@"
}

echo "== cores: server and responder on $server_cpus, wrk on $wrk_cpus ($wrk_threads threads);" \
    "$connections connections, ${seconds}s each"
for round in $(seq "$rounds"); do
    echo "== round $round: responder (fixed 200)"
    run_wrk "$ceiling"
    echo "== round $round: display.php"
    run_wrk "$base/display.php?app=velora"
done
echo "== addscore.php"
run_wrk -s "$here/addscore.lua" "$base/addscore.php" -- "$work/paths.txt"
echo "== server's memory"
grep -E 'VmHWM|VmRSS' "/proc/${pids[0]}/status"
echo "== stored"
"$server_bin" counts --data "$work/data"
