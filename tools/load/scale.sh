#!/usr/bin/env bash
# The quiz server's figures past one process, in one run on the same cores:
#   1. the bare epoll responder (the ceiling);
#   2. SQLite, one process: display.php and signed addscore.php;
#   3. PostgreSQL with 1, 2 and 4 instances behind HAProxy: the same two;
#   4. display.php with 10, 1,000 and 100,000 stored names, on SQLite and on
#      PostgreSQL (one instance), and what making the board costs when it is
#      not kept: the board's query alone, one at a time.
#
#   tools/load/scale.sh BUILD_DIR [SECONDS] [CONNECTIONS]
#
# Everything on the server side (responder, instances, balancer, PostgreSQL)
# runs on SERVER_CPUS (default 0-1), wrk on WRK_CPUS (default 2-5). The
# servers keep their defaults (access log on, full durability: every
# acknowledged write is synced) with rate limits off, and as many storage
# threads as the wide addscore run has connections. Each wrk run lasts
# SECONDS (default 10) with CONNECTIONS (default 32). PostgreSQL is a cluster
# of scripts/test_postgres.sh, fsync on.
set -euo pipefail

build=${1:?usage: scale.sh BUILD_DIR [SECONDS] [CONNECTIONS]}
seconds=${2:-10}
connections=${3:-32}
wide=${WIDE_CONNECTIONS:-256}
server_cpus=${SERVER_CPUS:-0-1}
wrk_cpus=${WRK_CPUS:-2-5}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
server_bin=$(cd "$build" && pwd)/quiz-server/quiz-server
responder_bin=$build/tools/load/epoll_responder

for tool in wrk taskset python3 haproxy psql; do
    command -v "$tool" >/dev/null || { echo "scale.sh: $tool is needed" >&2; exit 1; }
done

source "$here/common.sh"
pg_state=$work/postgres
stop_postgres() { "$repo/scripts/test_postgres.sh" stop "$pg_state" >/dev/null 2>&1 || true; }
trap 'stop_postgres; load_cleanup' EXIT

wrk_threads=$(taskset -c "$wrk_cpus" nproc)
run_wrk() {
    taskset -c "$wrk_cpus" wrk --latency -t "$wrk_threads" -c "$connections" -d "${seconds}s" \
        --timeout 5s "$@" | grep -E "^ +(50|99)%|Requests/sec|Non-2xx|Socket errors"
}

"$server_bin" init "$work/data" >/dev/null
python3 "$here/make_score_paths.py" "$work/data/signing-key" 20000 >"$work/paths.txt"

# start_server NAME [serve options...]: one instance on a free port; its port in $work/NAME.port.
start_server() {
    local name=$1
    shift
    rm -f "$work/$name.port"
    taskset -c "$server_cpus" "$server_bin" serve --data "$work/data" --port 0 \
        --port-file "$work/$name.port" --rate-score 0 --rate-suggest 0 --rate-vote 0 \
        --threads "$wide" --max-connections-per-address "$((wide + connections + 16))" \
        --access-log "$work/$name.access.log" "$@" >"$work/$name.out" 2>&1 &
    pids+=($!)
    load_wait_for_port "$work/$name.port" "$name"
}

stop_servers() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    pids=()
}

# measure http://HOST:PORT: display.php, then signed addscore.php, also
# with WIDE_CONNECTIONS (default 256), as many as the storage threads: how far
# more writes in flight share each commit's flush.
measure() {
    load_fill_board "$1" "$work/paths.txt" 150
    echo "-- display.php"
    run_wrk "$1/dorvak/display.php?app=velora"
    echo "-- addscore.php (signed, distinct names)"
    run_wrk -s "$here/addscore.lua" "$1/dorvak/addscore.php" -- "$work/paths.txt"
    echo "-- addscore.php, $wide connections"
    connections=$wide run_wrk -s "$here/addscore.lua" "$1/dorvak/addscore.php" -- "$work/paths.txt"
}

echo "== cores: servers on $server_cpus, wrk on $wrk_cpus ($wrk_threads threads);" \
    "$connections connections, ${seconds}s each"

taskset -c "$server_cpus" "$responder_bin" "$work/responder.port" &
pids+=($!)
load_wait_for_port "$work/responder.port" "the responder"
echo "== bare epoll responder (fixed 200)"
run_wrk "http://127.0.0.1:$(cat "$work/responder.port")/dorvak/display.php?app=velora"
stop_servers

echo "== SQLite, one process"
start_server sqlite
measure "http://127.0.0.1:$(cat "$work/sqlite.port")"
stop_servers

taskset -c "$server_cpus" "$repo/scripts/test_postgres.sh" start "$pg_state" >/dev/null
pg_url=$(cat "$pg_state/url")
# A fresh database of the cluster for each run.
fresh_database() {
    PGOPTIONS="-c client_min_messages=warning" psql "$pg_url" -q -c "DROP DATABASE IF EXISTS $1" -c "CREATE DATABASE $1" >/dev/null
    echo "${pg_url/velora_test/$1}"
}

for instances in 1 2 4; do
    url=$(fresh_database "quiz$instances")
    backends=()
    for i in $(seq "$instances"); do
        start_server "pg$instances-$i" --database "$url" --trusted-proxy 127.0.0.1
        backends+=("127.0.0.1:$(cat "$work/pg$instances-$i.port")")
    done
    front=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    REQUEST_LOG=off "$repo/scripts/balancer_config.sh" "127.0.0.1:$front" - "${backends[@]}" \
        >"$work/haproxy.cfg"
    taskset -c "$server_cpus" haproxy -f "$work/haproxy.cfg" -db >"$work/haproxy.out" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        curl -sf "http://127.0.0.1:$front/dorvak/display.php?app=velora" >/dev/null && break
        sleep 0.1
    done
    echo "== PostgreSQL, $instances instance(s) behind HAProxy"
    measure "http://127.0.0.1:$front"
    stop_servers
done

# fill_sqlite COUNT / fill_postgres URL COUNT: that many names with a best score each.
fill_sqlite() {
    python3 - "$work/data/quiz.db" "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("DELETE FROM best_scores")
db.execute("DELETE FROM scores")
rows = [(i + 1, "velora", f"Oyuncu {i}", (i * 37) % 3526) for i in range(int(sys.argv[2]))]
db.executemany("INSERT INTO scores(id, app, name, score) VALUES(?, ?, ?, ?)", rows)
db.executemany("INSERT INTO best_scores(app, name, score, submission_id) VALUES(?, ?, ?, ?)",
               [(r[1], r[2], r[3], r[0]) for r in rows])
db.commit()
PY
}
fill_postgres() {
    psql "$1" -q -v ON_ERROR_STOP=1 <<SQL >/dev/null
INSERT INTO scores(id, app, name, score)
    SELECT i, 'velora', 'Oyuncu ' || i, (i * 37) % 3526 FROM generate_series(1, $2) i;
INSERT INTO best_scores(app, name, score, submission_id) SELECT app, name, score, id FROM scores;
ANALYZE;
SQL
}

board_sql="SELECT b.name, b.score FROM best_scores b WHERE b.app = 'velora' AND NOT EXISTS
    (SELECT 1 FROM hidden_names h WHERE h.app = b.app AND h.name = b.name)
    ORDER BY b.score DESC, b.submission_id ASC LIMIT 100"
query_cost_sqlite() {
    taskset -c "$server_cpus" python3 - "$work/data/quiz.db" "$board_sql" <<'PY'
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
runs = 2000
start = time.perf_counter()
for _ in range(runs):
    db.execute(sys.argv[2]).fetchall()
print(f"board query: {(time.perf_counter() - start) / runs * 1e6:.0f} us")
PY
}
query_cost_postgres() {
    echo "$board_sql;" >"$work/board.sql"
    taskset -c "$server_cpus" "$(cat "$pg_state/bindir")/pgbench" -n -f "$work/board.sql" -T 3 \
        "$1" 2>/dev/null | sed -n 's/^latency average = \(.*\)/board query: \1/p'
}

for names in 10 1000 100000; do
    echo "== display.php, SQLite, $names names"
    fill_sqlite "$names"
    query_cost_sqlite
    start_server "sqlite-$names"
    run_wrk "http://127.0.0.1:$(cat "$work/sqlite-$names.port")/dorvak/display.php?app=velora"
    stop_servers
    echo "== display.php, PostgreSQL, $names names"
    url=$(fresh_database "names$names")
    start_server "pg-names-$names" --database "$url"
    fill_postgres "$url" "$names"
    query_cost_postgres "$url"
    run_wrk "http://127.0.0.1:$(cat "$work/pg-names-$names.port")/dorvak/display.php?app=velora"
    stop_servers
done
