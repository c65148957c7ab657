#!/usr/bin/env bash
# Builds the game and its quiz server, starts the server on loopback over
# HTTPS with its own certificate, and plays the game against it. The server
# stops when the game exits. Usage: scripts/run.sh [velora options...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
velora_ensure_packages

cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target velora quiz-server
build=build/release

data_home=${XDG_DATA_HOME:-$HOME/.local/share}/velora
server_dir=$data_home/server
mkdir -p "$data_home"
if [ ! -f "$server_dir/signing-key" ]; then
    "$build/quiz-server/quiz-server" init "$server_dir"
fi

rm -f "$server_dir/port"
"$build/quiz-server/quiz-server" serve --data "$server_dir" --port 0 \
    --port-file "$server_dir/port" --tls >/dev/null &
server=$!
trap 'kill -TERM "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
    [ -s "$server_dir/port" ] && break
    kill -0 "$server" 2>/dev/null || { echo "the quiz server did not start" >&2; exit 1; }
    sleep 0.05
done
[ -s "$server_dir/port" ] || { echo "the quiz server did not start in time" >&2; exit 1; }

# The game's settings for this server: written owner-only, since it holds the key.
local_conf=$data_home/local-server.conf
umask 077
# The local ad network accepts any well-formed application key; this
# machine gets its own, made once.
ad_key_file=$data_home/ad-app-key
if [ ! -s "$ad_key_file" ]; then
    od -An -N24 -tx1 /dev/urandom | tr -d ' \n' >"$ad_key_file"
fi
{
    echo "ad_app_key = $(cat "$ad_key_file")"
    echo "# Written by scripts/run.sh for the local quiz server."
    echo "server_url = https://127.0.0.1:$(cat "$server_dir/port")/dorvak/"
    echo "secret_key = $(cat "$server_dir/signing-key")"
    echo "ca_file = $server_dir/tls-cert.pem"
} >"$local_conf"

"$build/app/velora" --config "$local_conf" "$@"
