#!/usr/bin/env bash
# Upgrades the quiz server as apt upgrades it for a maintainer: installs the
# previous release's package, makes what a running community has (a score,
# the maintainer password, an edited configuration), upgrades to this
# build's package, and finds all of it kept: the version moved on, the edited
# configuration file (a conffile) as it was edited, the signing key, the TLS
# key and certificate and the password unchanged, the password still
# admitting, the score on the board, and the database's schema steps those
# of before and any new ones on top.
#
# Usage: scripts/upgrade_check.sh PREVIOUS-QUIZ-SERVER.deb QUIZ-SERVER.deb
# Root only. Any quiz-server installed before is replaced, its data too:
# this is for CI's machines and throwaway ones.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ] || [ "$#" -ne 2 ]; then
    echo "usage, as root: upgrade_check.sh PREVIOUS-QUIZ-SERVER.deb QUIZ-SERVER.deb" >&2
    exit 2
fi
previous=$(realpath "$1")
next=$(realpath "$2")
if ! dpkg --compare-versions "$(dpkg-deb -f "$next" Version)" gt \
    "$(dpkg-deb -f "$previous" Version)"; then
    echo "$next is not newer than $previous: apt would not upgrade" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt_get() {
    apt-get -o DPkg::Lock::Timeout=600 "$@"
}
state=/var/lib/quiz-server
conf=/etc/quiz-server/quiz-server.conf
remove_all() {
    apt_get purge -y -qq quiz-server >/dev/null 2>&1 || true
    rm -rf "$state" /var/log/quiz-server /etc/quiz-server
}
source scripts/unit_server.sh
work=$(mktemp -d)
finish() {
    unit_server_kill
    remove_all
    rm -rf "$work"
}
trap finish EXIT

# An unattended upgrade keeps an edited configuration file, as a maintainer
# answering dpkg's question would.
install_package() {
    apt_get install -y -qq -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
        "$1" >"$work/apt.log" 2>&1 || {
        cat "$work/apt.log"
        exit 1
    }
    if [ -d /run/systemd/system ]; then
        systemctl stop quiz-server.service
    fi
    echo "installed: quiz-server $(dpkg-query -W -f='${Version}' quiz-server)"
}

origin() {
    sed -E 's|^(https?://[^/]+).*|\1|' <<<"$unit_server_url"
}
fetch() {
    curl -fsS --cacert "$state/tls-cert.pem" "$@"
}
kept_files() {
    (cd "$state" && sha256sum signing-key tls-key.pem tls-cert.pem maintainer-password)
}
schema_steps() {
    sqlite3 "$state/quiz.db" "SELECT group_concat(version, ' ') FROM (SELECT version FROM schema_migrations ORDER BY version)"
}

remove_all
install_package "$previous"
unit_server_start "$work"
key=$(cat "$state/signing-key")
hash=$(printf '%s' "Onceki12$key" | md5sum | cut -d' ' -f1)
fetch "${unit_server_url}addscore.php?app=velora&name=Onceki&score=12&hash=$hash" >/dev/null
unit_server_stop "$work"
echo "uzun bir parola" | unit_server_as_user quiz-server set-password --config "$conf" >/dev/null
sed -i 's/^# board-length = 100$/board-length = 50/' "$conf"
grep -q '^board-length = 50$' "$conf"
kept_files >"$work/kept.sha256"
before=$(schema_steps)

install_package "$next"
if [ "$(dpkg-query -W -f='${Version}' quiz-server)" != "$(dpkg-deb -f "$next" Version)" ]; then
    echo "the upgrade left quiz-server at $(dpkg-query -W -f='${Version}' quiz-server)" >&2
    exit 1
fi
if ! grep -q '^board-length = 50$' "$conf"; then
    echo "the upgrade lost the edited $conf" >&2
    exit 1
fi
(cd "$state" && sha256sum --check --quiet) <"$work/kept.sha256"
unit_server_start "$work"
board=$(fetch "${unit_server_url}display.php?app=velora")
if [[ "$board" != *"Onceki,12"* ]]; then
    echo "the upgraded server's board lost the score: $board" >&2
    exit 1
fi
status=$(fetch -o /dev/null -w '%{http_code}' -u "maintainer:uzun bir parola" "$(origin)/maintainer")
if [ "$status" != 200 ]; then
    echo "the upgraded server did not take the maintainer password: $status" >&2
    exit 1
fi
unit_server_stop "$work"
after=$(schema_steps)
if [ "$after" != "$before" ] && [[ "$after" != "$before "* ]]; then
    echo "the schema steps went from '$before' to '$after'" >&2
    exit 1
fi
echo "schema steps: $before, then $after"
echo "upgrade check: ok"
