#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and the load scripts: initdb
# and pg_ctl in a temporary folder, run by an unprivileged user (PostgreSQL
# refuses to run as root; as root the system user velora-test is made and
# used). It listens on a Unix socket in its own folder only, with trust
# authentication for the user velora, and keeps fsync on, so durability tests
# mean what they say. In front of it, when Debian's pgbouncer is installed,
# PgBouncer runs twice, in transaction and in session pool mode, each on a
# Unix socket of its own, so the tests can reach their databases through a
# pooler as deployments do; each one's socket folder and port are in
# STATE_DIR/pooler-transaction and STATE_DIR/pooler-session.
#
# Usage: scripts/test_postgres.sh start|stop|halt|resume|restart|url STATE_DIR
#   start    makes and starts a cluster with the database velora_test; prints
#            its connection URL and writes it to STATE_DIR/url
#   stop     stops the cluster at once and removes its folder
#   halt     stops it at once, as a crash would (immediate mode: recovery
#            from the WAL on the next start), keeping its data
#   resume   starts a halted cluster again
#   restart  halt, then resume
#   url      prints the URL of the running cluster
#
# When the PostgreSQL binaries are missing, start fails under CI (CI set in
# the environment); otherwise it says so, writes no URL and exits 0, and the
# tests that need the database skip with that message. PgBouncer missing is
# the same for the tests through it (STATE_DIR/pooler-missing says why).
set -euo pipefail
# runuser and useradd live in the system folders, which a user's PATH may lack.
PATH=$PATH:/usr/sbin:/sbin

usage="usage: test_postgres.sh start|stop|halt|resume|restart|url STATE_DIR"
command=${1:?$usage}
state=${2:?$usage}
run_user=velora-test

find_bindir() {
    if [ -n "${PG_BINDIR:-}" ] && [ -x "$PG_BINDIR/initdb" ]; then
        echo "$PG_BINDIR"
        return
    fi
    local dir
    for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
            echo "$dir"
            return
        fi
    done
}

# Runs a command as the cluster's owner.
as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$run_user" -- "$@"
    else
        "$@"
    fi
}

ensure_user() {
    if [ "$(id -u)" -eq 0 ] && ! id -u "$run_user" >/dev/null 2>&1; then
        useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
            "$run_user"
    fi
}

cluster_dir() {
    cat "$state/cluster" 2>/dev/null || true
}

pg_ctl_run() {
    local bindir cluster
    bindir=$(cat "$state/bindir")
    cluster=$(cluster_dir)
    as_owner "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/log" -w -t 60 "$@" >/dev/null
}

start() {
    local bindir
    bindir=$(find_bindir)
    if [ -z "$bindir" ]; then
        local message="PostgreSQL's initdb and pg_ctl were not found (Debian package postgresql)"
        if [ -n "${CI:-}" ]; then
            echo "test_postgres.sh: $message" >&2
            exit 1
        fi
        echo "test_postgres.sh: $message; the PostgreSQL tests will skip" >&2
        mkdir -p "$state"
        rm -f "$state/url"
        echo "$message" >"$state/missing"
        return 0
    fi
    if [ -n "$(cluster_dir)" ] && [ -d "$(cluster_dir)" ]; then
        stop
    fi
    ensure_user
    mkdir -p "$state"
    rm -f "$state/url" "$state/missing"
    local cluster
    cluster=$(mktemp -d /tmp/velora-pg.XXXXXX)
    chmod 0755 "$cluster"
    if [ "$(id -u)" -eq 0 ]; then
        chown "$run_user:" "$cluster"
    fi
    echo "$cluster" >"$state/cluster"
    echo "$bindir" >"$state/bindir"
    # --no-sync: the cluster is made anew for each run, so its first files need
    # no flush; the running cluster keeps fsync on.
    as_owner "$bindir/initdb" -D "$cluster/data" -U velora --auth=trust -E UTF8 \
        --locale=C.UTF-8 --no-sync >"$state/initdb.log" 2>&1 || {
        cat "$state/initdb.log" >&2
        exit 1
    }
    cat >>"$cluster/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$cluster'
max_connections = 500
shared_buffers = 64MB
fsync = on
synchronous_commit = on
EOF
    if ! pg_ctl_run start; then
        cat "$cluster/log" >&2
        exit 1
    fi
    as_owner "$bindir/psql" -h "$cluster" -U velora -d postgres -q -v ON_ERROR_STOP=1 \
        -c "CREATE DATABASE velora_test" >/dev/null
    start_poolers "$cluster"
    local url="postgresql://velora@/velora_test?host=$cluster"
    echo "$url" >"$state/url"
    echo "$url"
}

pooler_modes=(transaction session)

# Every database of the cluster is reachable through each pooler under its
# own name. In session mode a client keeps its server connection while it is
# connected, so the pool must hold every connection the servers of one test
# keep (three instances of 16, and their listeners).
start_poolers() {
    local cluster=$1 pgbouncer port=6432 mode
    rm -f "$state/pooler-missing" "$state/pooler-transaction" "$state/pooler-session"
    pgbouncer=$(command -v pgbouncer || true)
    if [ -z "$pgbouncer" ]; then
        local message="PgBouncer was not found (Debian package pgbouncer)"
        if [ -n "${CI:-}" ]; then
            echo "test_postgres.sh: $message" >&2
            exit 1
        fi
        echo "test_postgres.sh: $message; the tests through a pooler will skip" >&2
        echo "$message" >"$state/pooler-missing"
        return 0
    fi
    echo '"velora" ""' >"$cluster/pooler-users.txt"
    for mode in "${pooler_modes[@]}"; do
        mkdir -p "$cluster/pooler-$mode"
        cat >"$cluster/pooler-$mode.ini" <<EOF
[databases]
* = host=$cluster
[pgbouncer]
listen_addr =
listen_port = $port
unix_socket_dir = $cluster/pooler-$mode
auth_type = trust
auth_file = $cluster/pooler-users.txt
pool_mode = $mode
max_client_conn = 2000
default_pool_size = 60
logfile = $cluster/pooler-$mode.log
pidfile = $cluster/pooler-$mode.pid
EOF
        if [ "$(id -u)" -eq 0 ]; then
            chown -R "$run_user:" "$cluster/pooler-$mode" "$cluster/pooler-$mode.ini" \
                "$cluster/pooler-users.txt"
        fi
        as_owner "$pgbouncer" -d -q "$cluster/pooler-$mode.ini" || {
            cat "$cluster/pooler-$mode.log" >&2
            exit 1
        }
        local waited=0
        until [ -S "$cluster/pooler-$mode/.s.PGSQL.$port" ]; do
            if [ "$waited" -ge 600 ]; then
                cat "$cluster/pooler-$mode.log" >&2
                echo "test_postgres.sh: PgBouncer in $mode mode did not start" >&2
                exit 1
            fi
            sleep 0.05
            waited=$((waited + 1))
        done
        echo "$cluster/pooler-$mode $port" >"$state/pooler-$mode"
        port=$((port + 1))
    done
}

stop_poolers() {
    local cluster=$1 mode pid
    for mode in "${pooler_modes[@]}"; do
        pid=$(cat "$cluster/pooler-$mode.pid" 2>/dev/null || true)
        if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
            while kill -0 "$pid" 2>/dev/null; do
                sleep 0.05
            done
        fi
    done
    rm -f "$state/pooler-transaction" "$state/pooler-session" "$state/pooler-missing"
}

stop() {
    local cluster
    cluster=$(cluster_dir)
    if [ -n "$cluster" ] && [ -d "$cluster" ]; then
        stop_poolers "$cluster"
    fi
    if [ -n "$cluster" ] && [ -d "$cluster/data" ]; then
        # Immediate: its data goes with it, so no checkpoint is worth the wait.
        # A cluster that would not stop keeps its folder, so it can still be stopped.
        if ! pg_ctl_run stop -m immediate; then
            echo "test_postgres.sh: the cluster in $cluster did not stop" >&2
            exit 1
        fi
        rm -rf "$cluster"
    fi
    rm -f "$state/url" "$state/cluster" "$state/missing"
}

case "$command" in
    start) start ;;
    stop) stop ;;
    halt) pg_ctl_run stop -m immediate ;;
    resume) pg_ctl_run start ;;
    restart)
        pg_ctl_run stop -m immediate
        pg_ctl_run start
        ;;
    url) cat "$state/url" ;;
    *) echo "test_postgres.sh: unknown command $command" >&2; exit 2 ;;
esac
