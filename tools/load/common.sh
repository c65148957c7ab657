# What the load scripts share; sourced by run.sh and hostile.sh.
# They keep the processes they start in `pids` and their files in `work`.

work=$(mktemp -d)
pids=()
load_cleanup() {
    for pid in "${pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap load_cleanup EXIT

# Waits until FILE holds a port; NAME says what did not start otherwise.
load_wait_for_port() {
    for _ in $(seq 100); do
        [[ -s $1 ]] && return 0
        sleep 0.1
    done
    echo "$(basename "$0"): $2 did not start" >&2
    exit 1
}

# Sends the first COUNT signed submissions of PATHS to the server at BASE, so
# the board is full.
load_fill_board() {
    head -n "$3" "$2" | python3 -c '
import sys, urllib.request
for line in sys.stdin:
    urllib.request.urlopen(sys.argv[1] + line.strip()).read()
' "$1"
}
