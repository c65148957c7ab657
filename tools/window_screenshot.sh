#!/usr/bin/env bash
# Makes the README's screenshot of the desktop window at a desktop's size:
# the game in a real X window (Xvfb), sized as a player would size it, the
# whole screen captured with xwd and written out as a PNG.
# Usage: tools/window_screenshot.sh [build-dir [WIDTHxHEIGHT]]
# Needs Debian's xvfb, xdotool and x11-apps.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
size=${2:-1280x800}
if [ "$build" = build/release ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target velora
fi
width=${size%x*}
height=${size#*x}
home=$(mktemp -d)
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
HOME=$home XDG_CONFIG_HOME=$home/config SDL_AUDIODRIVER=dummy "$build/app/velora" --mute \
    >/dev/null 2>&1 &
game=$!
window=
for _ in $(seq 100); do
    window=$(xdotool search --pid "$game" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "window_screenshot.sh: the game's window never showed" >&2; exit 1; }
xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
# The screen has faded in and the resized frame is drawn.
sleep 1.5
out=docs/screenshots/window-$size.png
xwd -root -silent | python3 -c '
import struct, sys, zlib
data = sys.stdin.buffer.read()
head = struct.unpack(">25I", data[:100])
size, width, height, line, colours = head[0], head[4], head[5], head[12], head[19]
start = size + colours * 12
rows = bytearray()
for y in range(height):
    row = data[start + y * line:start + y * line + width * 4]
    rows.append(0)
    for x in range(width):
        rows += bytes((row[4 * x + 2], row[4 * x + 1], row[4 * x]))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n"
    + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
' >"$out"
echo "$out"
