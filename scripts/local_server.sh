# Starting a reference quiz server on loopback and pointing the game at it.
# Sourced by the run script, the screenshot script and the end-to-end tests.

# velora_start_server QUIZ-SERVER DATA-DIR [serve options...]
# Initialises DATA-DIR on first use, starts the server over HTTPS on a free
# loopback port and waits until it listens. Sets velora_server_pid.
velora_start_server() {
    local quiz_server=$1 data=$2
    shift 2
    if [ ! -f "$data/signing-key" ]; then
        "$quiz_server" init "$data" >/dev/null
    fi
    rm -f "$data/port"
    "$quiz_server" serve --data "$data" --port 0 --port-file "$data/port" --tls "$@" >/dev/null &
    velora_server_pid=$!
    local _
    for _ in $(seq 400); do
        [ -s "$data/port" ] && return 0
        kill -0 "$velora_server_pid" 2>/dev/null || break
        sleep 0.025
    done
    echo "the quiz server did not start" >&2
    return 1
}

velora_stop_server() {
    if [ -n "${velora_server_pid:-}" ]; then
        kill -TERM "$velora_server_pid" 2>/dev/null || true
        wait "$velora_server_pid" 2>/dev/null || true
        velora_server_pid=
    fi
}

# velora_server_settings DATA-DIR: the game's settings lines for that server.
velora_server_settings() {
    local data=$1
    echo "server_url = https://127.0.0.1:$(cat "$data/port")/dorvak/"
    echo "secret_key = $(cat "$data/signing-key")"
    echo "ca_file = $data/tls-cert.pem"
}

# Any well-formed application key will do for the local ad network.
velora_test_ad_key=0123456789abcdef0123456789abcdef0123456789abcdef
