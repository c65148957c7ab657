#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and the load scripts: initdb
# and pg_ctl in a temporary folder, run by an unprivileged user (PostgreSQL
# refuses to run as root; as root the system user velora-test is made and
# used). It listens on a Unix socket in its own folder only, with trust
# authentication for the user velora, and keeps fsync on, so durability tests
# mean what they say.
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
# tests that need the database skip with that message.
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
max_connections = 300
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
    local url="postgresql://velora@/velora_test?host=$cluster"
    echo "$url" >"$state/url"
    echo "$url"
}

stop() {
    local cluster
    cluster=$(cluster_dir)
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
