#!/usr/bin/env bash
# Plays one scenario script with the real game executable in a fresh home:
# its own settings file, device store and log. Usage:
#   run_scenario.sh VELORA SCRIPT [extra velora options...]
set -euo pipefail
velora=$1
script=$2
shift 2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME="$home/config"
mkdir -p "$XDG_CONFIG_HOME/velora"
: >"$XDG_CONFIG_HOME/velora/velora.conf"
exec "$velora" --headless --scenario "$script" --seed 7 --store "$home/store" "$@"
