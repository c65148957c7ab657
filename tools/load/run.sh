#!/usr/bin/env bash
# Load test of the quiz server on loopback with wrk, beside the ceiling: a bare
# epoll responder that answers a fixed 200 and nothing else.
#
#   tools/load/run.sh BUILD_DIR [SECONDS] [CONNECTIONS]
#
# BUILD_DIR is a build tree (build/release) holding quiz-server/quiz-server and
# tools/load/epoll_responder. The server and the responder run on the same
# cores (SERVER_CPUS, default 0-1), with as many threads serving sockets as
# there are cores, and wrk on others (WRK_CPUS, default 2-5), as taskset lists.
# Each round (ROUNDS, default 3) runs, in turn with the same wrk and
# CONNECTIONS (default 32): the responder, display.php, addscore.php with
# distinct signed submissions, and addscore.php with WIDE_CONNECTIONS (default
# 256); a machine that is busy for a moment so spoils every kind alike, and
# each is compared with the responder of its own round. Each wrk run lasts
# SECONDS (default 10). The server runs with its defaults (the access log and
# full durability included) but with rate limits off and room for the wide
# run's connections from one address, and for those of the run before it that
# the server has yet to see closed. Before its durable writes each round
# measures the disk's own sync (sync_probe.py) and notes the load average. A
# table of every kind's best, median and worst round closes the output, and
# one of each round's addscore.php p99 against its bound: three times the
# round's median sync plus the responder's p99.
set -euo pipefail

build=${1:?usage: run.sh BUILD_DIR [SECONDS] [CONNECTIONS]}
seconds=${2:-10}
connections=${3:-32}
rounds=${ROUNDS:-3}
wide=${WIDE_CONNECTIONS:-256}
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
    --max-connections-per-address "$((wide + connections + 16))" >"$work/server.out" 2>&1 &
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
# run_wrk KIND ROUND CONNECTIONS wrk-arguments...: the output also kept for the summary.
run_wrk() {
    local kind=$1 round=$2 open=$3
    shift 3
    echo "== round $round: $kind"
    taskset -c "$wrk_cpus" wrk --latency -t "$wrk_threads" -c "$open" -d "${seconds}s" \
        --timeout 5s "$@" | tee "$work/$kind.$round.txt"
}

echo "== cores: server and responder on $server_cpus, wrk on $wrk_cpus ($wrk_threads threads);" \
    "$connections connections, ${seconds}s each"
for round in $(seq "$rounds"); do
    run_wrk responder "$round" "$connections" "$ceiling"
    run_wrk display.php "$round" "$connections" "$base/display.php?app=velora"
    # The disk's own sync time and the machine's load, right before the
    # durable writes they bound.
    python3 "$here/sync_probe.py" "$work/data" 200 >"$work/sync.$round.txt"
    cut -d' ' -f1-3 /proc/loadavg >"$work/load.$round.txt"
    echo "== round $round: sync median and p99 $(cat "$work/sync.$round.txt") ms," \
        "load average $(cat "$work/load.$round.txt")"
    run_wrk addscore.php "$round" "$connections" -s "$here/addscore.lua" "$base/addscore.php" \
        -- "$work/paths.txt"
    run_wrk "addscore.php-$wide" "$round" "$wide" -s "$here/addscore.lua" "$base/addscore.php" \
        -- "$work/paths.txt"
done
echo "== server's memory"
grep -E 'VmHWM|VmRSS' "/proc/${pids[0]}/status"
echo "== stored"
"$server_bin" counts --data "$work/data"
# How long the commits took, all rounds together: a checkpoint inside a
# commit shows as a few commits far slower than the rest.
echo "== commits by time"
python3 - "http://127.0.0.1:$(cat "$work/port")/metrics" <<'PY'
import sys, urllib.request
for line in urllib.request.urlopen(sys.argv[1]).read().decode().splitlines():
    if line.startswith('quiz_server_commit_sync_seconds'):
        print(line)
PY
echo "== summary"
python3 "$here/summary.py" "$work" responder display.php addscore.php "addscore.php-$wide"
