#!/usr/bin/env bash
# A suggestion sent from one device is fetched by the moderation queue of
# three others, approved by their votes, and exported by the maintainer
# command. The real game executable against the real server process.
#   suggestion_approval.sh VELORA QUIZ-SERVER
set -euo pipefail
velora=$1
quiz_server=$2
source "$(dirname "$0")/../../scripts/local_server.sh"
home=$(mktemp -d)
trap 'velora_stop_server; rm -rf "$home"' EXIT

data=$home/server
# The three devices share one address here, as players behind one router do:
# counted per device, not once per address.
velora_start_server "$quiz_server" "$data" --access-log off --one-vote-per-address off
export XDG_CONFIG_HOME=$home/config
mkdir -p "$XDG_CONFIG_HOME/velora"
{
    velora_server_settings "$data"
    echo "ad_app_key = $velora_test_ad_key"
} >"$XDG_CONFIG_HOME/velora/velora.conf"

play() {  # play DEVICE-STORE SCRIPT-TEXT
    printf '%s\n' "$2" >"$home/script.scn"
    "$velora" --headless --scenario "$home/script.scn" --store "$home/$1" 2>>"$home/log"
}

play author "press oner
wait-requests
type soru \"Liman Kahvesi'nin tabelası hangi renktir?\"
type dogru \"Pirinç çan\"
type y1 \"Fener\"
press gonder
wait-requests
expect durum text \"Sorunuz Gönderildi!\""

for device in first second third; do
    play "$device" "press oner
wait-requests
expect kontroldogru text \"Pirinç çan\"
press kontrolbuton
press onayla
wait-requests
wait-requests
expect kontroldurum text \"Şu an incelenecek soru yok!\""
done

exported=$("$quiz_server" export-approved --data "$data")
if ! grep -q "Pirinç çan" <<<"$exported"; then
    echo "the approved suggestion was not exported:" >&2
    echo "$exported" >&2
    exit 1
fi
# Approved, it left the queue: a fourth device finds nothing to review.
play fourth "press oner
wait-requests
expect kontroldurum text \"Şu an incelenecek soru yok!\"
expect kontrolsoru text \"\""
echo "suggestion approved by three devices and exported"
