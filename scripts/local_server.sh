# Starting a reference quiz server on loopback and pointing the game at it.
# Sourced by the run script, the screenshot script and the end-to-end tests.

# velora_start_server QUIZ-SERVER DATA-DIR [serve options...]
# Initialises DATA-DIR on first use, starts the server over HTTPS on a free
# loopback port and waits until it listens. Sets velora_server_pid.
velora_start_server() {
    local quiz_server=$1 data=$2
    shift 2
    if [ ! -f "$data/signing-key" ]; then
        "$quiz_server" init "$data" >/dev/null
    fi
    rm -f "$data/port"
    "$quiz_server" serve --data "$data" --port 0 --port-file "$data/port" --tls "$@" >/dev/null &
    velora_server_pid=$!
    local _
    for _ in $(seq 400); do
        [ -s "$data/port" ] && return 0
        kill -0 "$velora_server_pid" 2>/dev/null || break
        sleep 0.025
    done
    echo "the quiz server did not start" >&2
    return 1
}

velora_stop_server() {
    if [ -n "${velora_server_pid:-}" ]; then
        kill -TERM "$velora_server_pid" 2>/dev/null || true
        wait "$velora_server_pid" 2>/dev/null || true
        velora_server_pid=
    fi
}

# velora_server_settings DATA-DIR: the game's settings lines for that server.
velora_server_settings() {
    local data=$1
    echo "server_url = https://127.0.0.1:$(cat "$data/port")/dorvak/"
    echo "secret_key = $(cat "$data/signing-key")"
    echo "ca_file = $data/tls-cert.pem"
}

# Any well-formed application key will do for the local ad network.
velora_test_ad_key=0123456789abcdef0123456789abcdef0123456789abcdef

# velora_publish_questions QUIZ-SERVER DATA-DIR N: N players' questions on
# the running server, each suggested, approved by three devices from three
# loopback addresses (one vote counts per address) and published by the
# maintainer's command, as a community of players and its maintainer would.
velora_publish_questions() {
    local quiz_server=$1 data=$2 count=$3
    local base key i id address
    base="https://127.0.0.1:$(cat "$data/port")/dorvak"
    key=$(cat "$data/signing-key")
    local get=(curl -fsS --cacert "$data/tls-cert.pem" -o /dev/null)
    for i in $(seq "$count"); do
        local right="Cevap $i" escaped="Cevap+$i"
        local hash
        hash=$(printf '%s%s' "$right" "$key" | md5sum | cut -d' ' -f1)
        "${get[@]}" "$base/oner.php?app=velora&soru=Oyuncu+sorusu+$i:+hangi+cevap+dogru%3F&dogru=$escaped&y1=Yanlis+$i&y2=Baska+$i&y3=&hash=$hash"
    done
    for id in $(seq "$count"); do
        for address in 2 3 4; do
            "${get[@]}" --interface "127.0.0.$address" \
                "$base/kontrol.php?app=velora&action=gotur&id=$id&olay=onayla&devid=1000000$address"
        done
        "$quiz_server" questions --data "$data" publish "$id" >/dev/null
    done
}
