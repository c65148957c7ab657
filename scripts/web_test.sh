#!/usr/bin/env bash
# Builds the game for the browser and runs its tests: the tables of its own
# implementation files under node (ctest), then the game in Debian's
# Chromium as a phone against a real quiz-server (tests/web).
#
# Usage: scripts/web_test.sh [NATIVE_PRESET]
#   NATIVE_PRESET   the native build whose quiz-server serves the page
#                   (default ci, built if need be)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
native=${1:-ci}

velora_ensure_packages "${VELORA_RUN_PACKAGES[@]}" "${VELORA_TEST_PACKAGES[@]}"

jobs=$(nproc)
# em++ is left to itself: the compiler cache is for the native builds.
env -u CMAKE_CXX_COMPILER_LAUNCHER cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
ctest --preset web -j "$jobs"

cmake --preset "$native" >/dev/null
cmake --build --preset "$native" -j "$jobs" --target quiz-server

# playwright-core from npm at the version package-lock.json pins; it drives
# the browser on PATH and downloads none.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
export VELORA_QUIZ_SERVER=$PWD/build/$native/quiz-server/quiz-server
export VELORA_WEB_SITE=$PWD/build/web/web/test-site
cd tests/web
node --test --test-concurrency=1
