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

source scripts/local_server.sh
home=$(mktemp -d)
trap 'velora_stop_server; rm -rf "$home"' EXIT
velora_start_server "$quiz_server" "$home/server" --access-log off
export XDG_CONFIG_HOME=$home/config
mkdir -p "$XDG_CONFIG_HOME/velora"
{
    velora_server_settings "$home/server"
    echo "ad_app_key = $velora_test_ad_key"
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
