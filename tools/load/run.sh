#!/usr/bin/env bash
# Load test of the quiz server on loopback with wrk: display.php, then addscore.php.
#
#   tools/load/run.sh BUILD_DIR/quiz-server/quiz-server [SECONDS] [CONNECTIONS]
#
# The server runs on its own cores and wrk on others (SERVER_CPUS, WRK_CPUS, as
# taskset lists), on a fresh data directory with rate limits off, and is stopped
# at the end. Each wrk run lasts SECONDS (default 10).
set -euo pipefail

server_bin=${1:?usage: run.sh PATH/TO/quiz-server [SECONDS] [CONNECTIONS]}
seconds=${2:-10}
connections=${3:-32}
server_cpus=${SERVER_CPUS:-0-3}
wrk_cpus=${WRK_CPUS:-4-7}
here=$(cd "$(dirname "$0")" && pwd)

for tool in wrk taskset python3; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed (apt-get install wrk)" >&2; exit 1; }
done

work=$(mktemp -d)
server_pid=
cleanup() {
    if [[ -n $server_pid ]]; then
        kill -TERM "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$server_bin" init "$work/data" >/dev/null
server_threads=$(taskset -c "$server_cpus" nproc)
taskset -c "$server_cpus" "$server_bin" serve --data "$work/data" --bind 127.0.0.1 --port 0 \
    --port-file "$work/port" --threads "$((connections + 4))" \
    --rate-score 0 --rate-suggest 0 --rate-vote 0 >"$work/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    [[ -s $work/port ]] && break
    sleep 0.1
done
[[ -s $work/port ]] || { echo "run.sh: server did not start" >&2; cat "$work/server.out" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")/dorvak"

# Signed submissions for many names; the key stays inside the temporary directory.
python3 "$here/make_score_paths.py" "$work/data/signing-key" 20000 >"$work/paths.txt"

# Fill the board so display.php sends a full one.
head -n 150 "$work/paths.txt" | python3 -c '
import sys, urllib.request
for line in sys.stdin:
    urllib.request.urlopen(sys.argv[1] + line.strip()).read()
' "http://127.0.0.1:$(cat "$work/port")"

wrk_threads=$(taskset -c "$wrk_cpus" nproc)
run_wrk() {
    taskset -c "$wrk_cpus" wrk --latency -t "$wrk_threads" -c "$connections" -d "${seconds}s" \
        --timeout 5s "$@"
}

echo "== cores: server on $server_cpus ($server_threads), wrk on $wrk_cpus ($wrk_threads);" \
    "$connections connections, ${seconds}s each"
echo "== display.php"
run_wrk "$base/display.php?app=velora"
echo "== addscore.php"
run_wrk -s "$here/addscore.lua" "$base/addscore.php" -- "$work/paths.txt"
echo "== stored"
"$server_bin" counts --data "$work/data"
