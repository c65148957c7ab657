#!/usr/bin/env bash
# The game's exit status and message for a command line it cannot run with,
# and for a window where there is no display. Each run has a fresh home and
# a time limit, so a window that opens after all fails the test instead of
# running on.
#   exit_status.sh VELORA
set -uo pipefail
velora=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config
failures=0

expect() {  # expect STATUS MESSAGE-PART COMMAND...
    local status=$1 message=$2
    shift 2
    local output actual
    output=$(timeout 30 "$@" 2>&1)
    actual=$?
    if [ "$actual" != "$status" ] || ! grep -qF -- "$message" <<<"$output"; then
        echo "FAILED: $* exited $actual (expected $status with \"$message\"):" >&2
        echo "$output" >&2
        failures=$((failures + 1))
    fi
}

for url in ftp://x https:/// http://127.0.0.1:99999/ ""; do
    expect 2 "--server-url \"$url\": not an http:// or https:// address with a host" \
        "$velora" --headless --scenario /dev/null --server-url "$url"
done
expect 2 "cannot read the settings file $home/none.conf (--config)" \
    "$velora" --headless --scenario /dev/null --config "$home/none.conf"
expect 2 "cannot read the certificate file $home/none.pem (--ca-file)" \
    "$velora" --headless --scenario /dev/null --ca-file "$home/none.pem"
expect 1 "no display to open a window on" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$velora"

# A bad line in the default settings file is only a warning.
mkdir -p "$XDG_CONFIG_HOME/velora"
echo "colour = blue" >"$XDG_CONFIG_HOME/velora/velora.conf"
expect 0 "WARNING settings: $XDG_CONFIG_HOME/velora/velora.conf:1: unknown setting" \
    "$velora" --headless --scenario /dev/null
exit $((failures > 0))
