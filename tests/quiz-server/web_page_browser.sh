#!/usr/bin/env bash
# The server's web pages as a real browser shows them: headless Chromium
# loads the leaderboard and the maintainer page from the real server, and the
# DOM it built is checked. Names that look like markup must stay text.
#   web_page_browser.sh QUIZ-SERVER [CHROMIUM]
# Exits 77 (skipped) when there is no Chromium.
set -euo pipefail
quiz_server=$1
browser=${2:-$(command -v chromium || true)}
if [ -z "$browser" ] || [ ! -x "$browser" ]; then
    echo "no chromium to test with: skipped"
    exit 77
fi

source "$(dirname "$0")/served_home.sh"
served_home_init
echo "uzun bir parola" | "$quiz_server" set-password --data "$home/data" >/dev/null
served_home_serve --board-length 3

# One GET over bash's own TCP, so the test needs no HTTP client; prints the body.
http_get() {
    local reply
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
    reply=$(cat <&3)
    exec 3<&-
    printf '%s' "${reply#*$'\r\n\r\n'}"
}

percent_escaped() {
    printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n' | sed 's/../%&/g'
}

submit() {
    local name=$1 score=$2 hash
    hash=$(printf '%s' "$name$score$key" | md5sum | cut -d' ' -f1)
    http_get "/dorvak/addscore.php?app=velora&name=$(percent_escaped "$name")&score=$score&hash=$hash" >/dev/null
}

submit '<script>x()</script>' 30
submit 'Ayşe & "Ali"' 50
submit 'Gizli' 90
submit 'Can' 20
submit 'Son' 10
"$quiz_server" hide-name --data "$home/data" Gizli >/dev/null

# The machine's closed network refuses Chromium's own connections; as root it
# only starts without its sandbox.
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$home/profile")
if [ "$(id -u)" -eq 0 ]; then
    flags+=(--no-sandbox)
fi
dom() {
    "$browser" "${flags[@]}" --dump-dom "$1" 2>/dev/null
}

failed=0
check() {
    local what=$1 pattern=$2 page=$3
    if ! grep -q -F -- "$pattern" <<<"$page"; then
        echo "FAILED: $what: no $pattern in" >&2
        echo "$page" >&2
        failed=1
    fi
}
refuse() {
    local what=$1 pattern=$2 page=$3
    if grep -q -F -- "$pattern" <<<"$page"; then
        echo "FAILED: $what: $pattern in" >&2
        echo "$page" >&2
        failed=1
    fi
}

board=$(dom "http://127.0.0.1:$port/")
rows=$(grep -o '<tr><td class="n">[0-9]</td><td><bdi>[^<]*</bdi></td><td class="n">[0-9]*</td></tr>' <<<"$board" || true)
expected='<tr><td class="n">1</td><td><bdi>Ayşe &amp; "Ali"</bdi></td><td class="n">50</td></tr>
<tr><td class="n">2</td><td><bdi>&lt;script&gt;x()&lt;/script&gt;</bdi></td><td class="n">30</td></tr>
<tr><td class="n">3</td><td><bdi>Can</bdi></td><td class="n">20</td></tr>'
if [ "$rows" != "$expected" ]; then
    echo "FAILED: the board's rows, in order, hidden name left out:" >&2
    echo "$board" >&2
    failed=1
fi
refuse "the board" "<script" "$board"
refuse "the board" "Gizli" "$board"

# Without the password the browser is shown no counts.
shut=$(dom "http://127.0.0.1:$port/maintainer")
refuse "the maintainer page without the password" "<table" "$shut"

open=$(dom "http://maintainer:uzun%20bir%20parola@127.0.0.1:$port/maintainer")
check "the maintainer page" '<h2>velora</h2>' "$open"
check "the maintainer page" '<tr><th>Gönderilen skor</th><td class="n">5</td></tr>' "$open"
check "the maintainer page" '<tr><th>Gizlenen isim</th><td class="n">1</td></tr>' "$open"
check "the maintainer page" 'href="/maintainer/approved.json?app=velora"' "$open"

if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "web pages in the browser: ok"
