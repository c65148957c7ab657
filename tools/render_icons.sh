#!/usr/bin/env bash
# Renders the game's icon, packaging/velora/icons/velora.svg, to the PNG sizes
# the hicolor theme looks for, beside it. The PNGs are committed, so a build
# never needs this; run it again after changing the drawing. Needs
# rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/velora/icons"
for size in 16 22 24 32 48 64 128 256 512; do
    rsvg-convert --width "$size" --height "$size" velora.svg --output "velora-$size.png"
done
