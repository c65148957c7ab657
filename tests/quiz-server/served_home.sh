# A quiz server of a test's own, over plain HTTP on a free loopback port.
# Sourced by the server's shell tests, which set quiz_server first.
#
# served_home_init: $home, a temporary folder with a data directory in it
# ($home/data), removed with the server stopped however the script exits.
# served_home_serve [serve options...]: serves it; sets $server, $port and
# $key (the signing key), or exits 1 with what the server said.

served_home_init() {
    home=$(mktemp -d)
    server=
    trap served_home_cleanup EXIT
    "$quiz_server" init "$home/data" >/dev/null
}

served_home_cleanup() {
    if [ -n "$server" ]; then
        kill -TERM "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$home"
}

served_home_serve() {
    "$quiz_server" serve --data "$home/data" --port 0 --port-file "$home/port" \
        --access-log off "$@" >/dev/null 2>"$home/server.err" &
    server=$!
    until [ -s "$home/port" ]; do
        if ! kill -0 "$server" 2>/dev/null; then
            cat "$home/server.err" >&2
            echo "the server did not start" >&2
            exit 1
        fi
        sleep 0.025
    done
    port=$(cat "$home/port")
    key=$(cat "$home/data/signing-key")
}
