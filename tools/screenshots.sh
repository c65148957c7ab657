#!/usr/bin/env bash
# Makes the README's screenshots: builds the game and the quiz server, seeds
# a fresh local server with a few scores, and plays docs/screenshots/
# screenshots.scn in the window under SDL's offscreen driver.
# Usage: tools/screenshots.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
if [ "$build" = build/release ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target velora quiz-server
fi
velora=$build/app/velora
quiz_server=$build/quiz-server/quiz-server

home=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && { kill -TERM "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; }
    rm -rf "$home"
}
trap cleanup EXIT
data=$home/server
"$quiz_server" init "$data" >/dev/null
"$quiz_server" serve --data "$data" --port 0 --port-file "$data/port" --tls --access-log off >/dev/null &
server=$!
for _ in $(seq 400); do [ -s "$data/port" ] && break; sleep 0.025; done
[ -s "$data/port" ] || { echo "the quiz server did not start" >&2; exit 1; }

export XDG_CONFIG_HOME=$home/config
mkdir -p "$XDG_CONFIG_HOME/velora"
{
    echo "server_url = https://127.0.0.1:$(cat "$data/port")/dorvak/"
    echo "secret_key = $(cat "$data/signing-key")"
    echo "ca_file = $data/tls-cert.pem"
    echo "ad_app_key = 0123456789abcdef0123456789abcdef0123456789abcdef"
} >"$XDG_CONFIG_HOME/velora/velora.conf"

# A few earlier players, sent by the game itself so every score is signed.
for player in "Ece Yıldız:5" "Kerem:3" "Selin Aydın:2" "Mert:1"; do
    name=${player%%:*}
    turns=${player##*:}
    printf '%s\n' "press basla" "advance 3" "repeat $turns \"advance 1\" \"answer right\" \"advance 2\"" \
        "answer wrong" "advance 1.5" "ad finish" "type nick \"$name\"" "press gonder" \
        "wait-requests" >"$home/seed.scn"
    "$velora" --headless --scenario "$home/seed.scn" --store "$home/seed-store" --seed 3 \
        2>/dev/null | tail -n 1
done

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$velora" --scenario docs/screenshots/screenshots.scn --store "$home/store" --seed 7 --mute \
    2>/dev/null
