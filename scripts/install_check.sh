#!/usr/bin/env bash
# Installs the velora and quiz-server packages (and velora-web, when given)
# into this machine with apt-get, as a user would, and runs what they
# installed: the server as its systemd unit would run it (the unit's own
# command lines under its user, since CI's machines run no systemd), then the
# game from its desktop entry's command line playing a scripted game against
# it, and the browser build's page as the server serves it. Removes the
# packages and the server's data at the end.
#
# Usage: scripts/install_check.sh VELORA.deb QUIZ-SERVER.deb [VELORA-WEB.deb]
# Root only. Any quiz-server installed before is replaced, its data too:
# this is for CI's machines and throwaway ones.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
    echo "install_check.sh installs packages: run it as root" >&2
    exit 2
fi
debs=()
for deb in "$@"; do
    debs+=("$(realpath "$deb")")
done

export DEBIAN_FRONTEND=noninteractive
state=/var/lib/quiz-server
remove_all() {
    apt-get -o DPkg::Lock::Timeout=600 purge -y -qq velora velora-web quiz-server >/dev/null 2>&1 || true
    rm -rf "$state" /var/log/quiz-server
}
source scripts/unit_server.sh
work=$(mktemp -d)
finish() {
    unit_server_kill
    remove_all
    rm -rf "$work"
}
trap finish EXIT

remove_all
apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${debs[@]}" >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"
    exit 1
}
web=0
# dpkg knows of packages it has not installed too (one another names).
if [ "$(dpkg-query -W -f='${Status}' velora-web 2>/dev/null)" = "install ok installed" ]; then
    web=1
fi
echo "installed: $(dpkg-query -W -f='${Status} ${Package} ${Version}\n' velora quiz-server velora-web 2>/dev/null |
    sed -n 's/^install ok installed //p' | paste -sd, -)"

if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify "$unit_file"
    echo "systemd-analyze verify: ok"
else
    echo "systemd-analyze is not installed: the unit is not verified"
fi
# Where systemd runs, the package started the service; the port is wanted here.
if [ -d /run/systemd/system ]; then
    systemctl stop quiz-server.service
fi

unit_server_start "$work"
url=$unit_server_url
echo "server: $url as $(ps -o user= -p "$unit_server_pid")"

# The game, started as its desktop entry starts it, with the settings a
# player would write for this server.
desktop=$(ls /usr/share/applications/*.desktop | xargs grep -l '^StartupWMClass=velora$')
read -r -a game <<<"$(sed -n 's/^Exec=//p' "$desktop")"
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/velora"
source scripts/local_server.sh
{
    echo "server_url = $url"
    echo "secret_key = $(cat "$state/signing-key")"
    echo "ca_file = $state/tls-cert.pem"
    echo "ad_app_key = $velora_test_ad_key"
} >"$XDG_CONFIG_HOME/velora/velora.conf"
"${game[@]}" --headless --scenario tests/scenarios/e2e_score_and_leaderboard.scn --seed 7 \
    --store "$work/store" >"$work/game.out" 2>&1 || {
    cat "$work/game.out"
    echo "the installed game's scripted game failed" >&2
    exit 1
}
echo "game: $(tail -n 1 "$work/game.out")"

# The installed page, where the installed server looks for it on its own.
if [ "$web" -eq 1 ]; then
    origin=$(sed -E 's|^(https?://[^/]+).*|\1|' <<<"$url")
    curl -fsS --cacert "$state/tls-cert.pem" "$origin/play/" -o "$work/index.html"
    grep -q '<canvas' "$work/index.html"
    program=$(basename /usr/share/velora/web/velora.*.wasm)
    type=$(curl -fsS --cacert "$state/tls-cert.pem" -o /dev/null -w '%{content_type}' \
        "$origin/play/$program")
    if [ "$type" != application/wasm ]; then
        echo "the installed page's program came as $type" >&2
        exit 1
    fi
    echo "web page: $origin/play/ with $program"
fi

unit_server_stop "$work"
grep -q ' GET /dorvak/addscore.php 200 ' /var/log/quiz-server/access.log
# The adm group reads the logs, as it reads Debian's others.
log_mode=$(stat -c '%a %G' /var/log/quiz-server /var/log/quiz-server/access.log | paste -sd' ' -)
if [ "$log_mode" != "2750 adm 640 adm" ]; then
    echo "the logs' folder and file are $log_mode, not 2750 adm and 640 adm" >&2
    exit 1
fi
echo "install check: ok"
