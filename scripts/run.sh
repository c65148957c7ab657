#!/usr/bin/env bash
# Builds the game and its quiz server, starts the server on loopback over
# HTTPS with its own certificate, and plays the game against it. The server
# stops when the game exits. Usage: scripts/run.sh [velora options...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
velora_ensure_run_packages

# The packaged build: no tests, so none of their packages are needed.
cmake --preset package >/dev/null
cmake --build --preset package -j "$(nproc)" --target velora quiz-server
build=build/package

source scripts/local_server.sh
data_home=${XDG_DATA_HOME:-$HOME/.local/share}/velora
mkdir -p "$data_home"
trap velora_stop_server EXIT
velora_start_server "$build/quiz-server/quiz-server" "$data_home/server"

# The game's settings for this server, written owner-only: they hold the key.
# The local ad network accepts any well-formed application key; this machine
# gets its own, made once.
umask 077
ad_key_file=$data_home/ad-app-key
if [ ! -s "$ad_key_file" ]; then
    od -An -N24 -tx1 /dev/urandom | tr -d ' \n' >"$ad_key_file"
fi
local_conf=$data_home/local-server.conf
{
    echo "# Written by scripts/run.sh for the local quiz server."
    velora_server_settings "$data_home/server"
    echo "ad_app_key = $(cat "$ad_key_file")"
} >"$local_conf"

"$build/app/velora" --config "$local_conf" "$@"
