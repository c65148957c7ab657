#!/usr/bin/env bash
# Plays one scenario script with the real game executable in a fresh home:
# its own settings file, device store and log. A script whose first line is
# "# needs: server" also gets a fresh reference quiz server on loopback over
# HTTPS, and the game is pointed at it.
#   run_scenario.sh VELORA QUIZ-SERVER SCRIPT [extra velora options...]
set -euo pipefail
velora=$1
quiz_server=$2
script=$3
shift 3
home=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then
        kill -TERM "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$home/config"
mkdir -p "$XDG_CONFIG_HOME/velora"
conf="$XDG_CONFIG_HOME/velora/velora.conf"
# Any well-formed key will do for the local ad network.
echo "ad_app_key = 0123456789abcdef0123456789abcdef0123456789abcdef" >"$conf"

if head -n 1 "$script" | grep -q '^# needs: server'; then
    data="$home/server"
    "$quiz_server" init "$data" >/dev/null
    "$quiz_server" serve --data "$data" --port 0 --port-file "$data/port" --tls \
        --access-log off >/dev/null &
    server=$!
    for _ in $(seq 400); do
        [ -s "$data/port" ] && break
        sleep 0.025
    done
    [ -s "$data/port" ] || { echo "the quiz server did not start" >&2; exit 1; }
    {
        echo "server_url = https://127.0.0.1:$(cat "$data/port")/dorvak/"
        echo "secret_key = $(cat "$data/signing-key")"
        echo "ca_file = $data/tls-cert.pem"
    } >>"$conf"
    export VELORA_TEST_SERVER_DATA="$data"
fi

"$velora" --headless --scenario "$script" --seed 7 --store "$home/store" "$@"
