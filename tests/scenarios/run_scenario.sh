#!/usr/bin/env bash
# Plays one scenario script with the real game executable in a fresh home:
# its own settings file, device store and log. A script whose first line is
# "# needs: server" also gets a fresh reference quiz server on loopback over
# HTTPS, and the game is pointed at it; a line "# published questions: N"
# has N players' questions published on it first.
#   run_scenario.sh VELORA QUIZ-SERVER SCRIPT [extra velora options...]
set -euo pipefail
source "$(dirname "$0")/../../scripts/local_server.sh"
velora=$1
quiz_server=$2
script=$3
shift 3
home=$(mktemp -d)
trap 'velora_stop_server; rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config"
mkdir -p "$XDG_CONFIG_HOME/velora"
conf="$XDG_CONFIG_HOME/velora/velora.conf"
echo "ad_app_key = $velora_test_ad_key" >"$conf"

if head -n 1 "$script" | grep -q '^# needs: server'; then
    velora_start_server "$quiz_server" "$home/server" --access-log off
    published=$(sed -n 's/^# published questions: \([0-9]*\)$/\1/p' "$script")
    if [ -n "$published" ]; then
        velora_publish_questions "$quiz_server" "$home/server" "$published"
    fi
    velora_server_settings "$home/server" >>"$conf"
fi

"$velora" --headless --scenario "$script" --seed 7 --store "$home/store" "$@"
