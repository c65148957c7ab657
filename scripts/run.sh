#!/usr/bin/env bash
# Builds the game and its quiz server, starts the server on loopback over
# HTTPS with its own certificate, and plays the game against it. The server
# stops when the game exits. Usage: scripts/run.sh [velora options...]
#
# scripts/run.sh --web [quiz-server serve options...] builds the game for
# the browser instead, serves it from the same server (plain HTTP on
# loopback unless the options say otherwise) and prints the address to
# open; Ctrl-C stops it. The port stays the same from run to run (8470, or
# VELORA_WEB_PORT, or the options' --port), so the page keeps its origin and
# with it the device id, the name, the offline copy and a home-screen
# install. docs/quiz-server.md tells how to open it on a phone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
velora_ensure_run_packages

say() {
    echo "run.sh: $*" >&2
}

web=0
if [ "${1:-}" = "--web" ]; then
    web=1
    shift
    say "checking the browser build's Debian packages"
    velora_ensure_packages "${VELORA_WEB_PINS[@]}"
    say "building the game for the browser (the first build takes some minutes)"
    cmake --preset web >/dev/null
    cmake --build --preset web -j "$(nproc)" --target velora_web_page
fi

# The packaged build: no tests, so none of their packages are needed.
say "building the quiz server"
cmake --preset package >/dev/null
if [ "$web" -eq 1 ]; then
    cmake --build --preset package -j "$(nproc)" --target quiz-server
else
    cmake --build --preset package -j "$(nproc)" --target velora quiz-server
fi
build=build/package

source scripts/local_server.sh
data_home=${XDG_DATA_HOME:-$HOME/.local/share}/velora
mkdir -p "$data_home"

# The local ad network accepts any well-formed application key; this machine
# gets its own, made once.
umask 077
ad_key_file=$data_home/ad-app-key
if [ ! -s "$ad_key_file" ]; then
    od -An -N24 -tx1 /dev/urandom | tr -d ' \n' >"$ad_key_file"
fi

if [ "$web" -eq 1 ]; then
    data=$data_home/server
    [ -f "$data/signing-key" ] || "$build/quiz-server/quiz-server" init "$data" >/dev/null
    # The server writes it into the page's settings.
    cp "$ad_key_file" "$data/ad-app-key"
    rm -f "$data/port"
    port=(--port "${VELORA_WEB_PORT:-8470}")
    for option in "$@"; do
        case "$option" in
            --port) port=() ;;
        esac
    done
    say "starting the quiz server"
    "$build/quiz-server/quiz-server" serve --data "$data" "${port[@]}" --port-file "$data/port" \
        --web build/web/web/site "$@" |
        sed -u 's|\(listening on .*\)/dorvak/$|\1/play/ (the game; Ctrl-C stops it)|'
    exit
fi

trap velora_stop_server EXIT
velora_start_server "$build/quiz-server/quiz-server" "$data_home/server"

# The game's settings for this server, written owner-only: they hold the key.
local_conf=$data_home/local-server.conf
{
    echo "# Written by scripts/run.sh for the local quiz server."
    velora_server_settings "$data_home/server"
    echo "ad_app_key = $(cat "$ad_key_file")"
} >"$local_conf"

"$build/app/velora" --config "$local_conf" "$@"
