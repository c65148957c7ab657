#!/usr/bin/env bash
# The server's /metrics as a scraper reads it: the real executable serves a
# few requests of every kind, and promtool (Debian's prometheus) checks the
# scrape's text, its names, types, help and histograms.
#   metrics_promtool.sh QUIZ-SERVER [PROMTOOL]
# Exits 77 (skipped) when there is no promtool.
set -euo pipefail
quiz_server=$1
promtool=${2:-$(command -v promtool || true)}
if [ -z "$promtool" ] || [ ! -x "$promtool" ]; then
    echo "no promtool to check with: skipped"
    exit 77
fi

source "$(dirname "$0")/served_home.sh"
served_home_init
served_home_serve --rate-score 1

# One GET over bash's own TCP; prints the whole reply.
http_get() {
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
    cat <&3
    exec 3<&-
}

for name in Ece Can; do
    hash=$(printf '%s' "${name}12$key" | md5sum | cut -d' ' -f1)
    http_get "/dorvak/addscore.php?app=velora&name=$name&score=12&hash=$hash" >/dev/null
done
http_get "/dorvak/display.php?app=velora" >/dev/null
http_get "/dorvak/display.php?app=velora" >/dev/null
http_get "/nowhere" >/dev/null
http_get "/healthz" >/dev/null

reply=$(http_get /metrics)
head=${reply%%$'\r\n\r\n'*}
body=${reply#*$'\r\n\r\n'}
if ! grep -q $'^HTTP/1.1 200 ' <<<"$head"; then
    echo "FAILED: /metrics answered" >&2
    echo "$head" >&2
    exit 1
fi
printf '%s\n' "$body" >"$home/metrics.txt"
# promtool's lint notes (a name's suffix, a help's wording) fail the check too.
if ! "$promtool" check metrics <"$home/metrics.txt"; then
    echo "FAILED: promtool check metrics on" >&2
    cat "$home/metrics.txt" >&2
    exit 1
fi
# Two commits: the score's, and the one /healthz makes to see that writes
# reach the disk.
for line in 'quiz_server_requests_total{route="addscore.php",status="429"} 1' \
    'quiz_server_board_cache_hits_total 1' 'quiz_server_commit_batch_size_count 2'; do
    if ! grep -q -F -x -- "$line" "$home/metrics.txt"; then
        echo "FAILED: no $line in" >&2
        cat "$home/metrics.txt" >&2
        exit 1
    fi
done
echo "metrics checked by promtool: ok"
