#!/usr/bin/env bash
# Builds the quiz-server package of the previous release, for the upgrade
# check: the newest release tag (v*) before HEAD, or HEAD's first parent
# where no tag is older, exported from git and built with the server alone,
# at the version scripts/package_version.sh gives that commit. It is built
# from the ci preset with the tests and benchmarks off, which compiles the
# server's files as this tree's ci build does, and in a folder under build/
# at the same depth, so that with ccache (scripts/compiler_cache.sh) the
# files the two commits share are compiled once; about a minute on two cores
# without it.
#
# Usage: scripts/previous_release.sh OUT_DIR [REV]
# Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/compiler_cache.sh
out=${1:?usage: previous_release.sh OUT_DIR [REV]}
rev=${2:-}
if [ -z "$rev" ]; then
    rev=$(git describe --tags --abbrev=0 --match 'v[0-9]*' HEAD^ 2>/dev/null ||
        git rev-parse -q --verify HEAD^) || {
        echo "previous_release.sh: HEAD has no parent here (a shallow clone?): no release to upgrade from" >&2
        exit 1
    }
fi
version=$(scripts/package_version.sh "$rev")
mkdir -p build
work=$(mktemp -d "$PWD/build/previous-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
git archive "$rev" | tar -x -C "$work/src"
(
    cd "$work/src"
    cmake --preset ci -DVELORA_BUILD_TESTS=OFF -DVELORA_BUILD_BENCH=OFF >"$work/build.log" 2>&1
    cmake --build --preset ci -j "$(nproc)" --target quiz-server velora_install_files \
        >>"$work/build.log" 2>&1
) || {
    cat "$work/build.log" >&2
    exit 1
}
# CPack's own configuration, with only the server's component and the
# version of that commit.
build=$work/src/build/ci
cat >"$work/server-only.cmake" <<CONFIG
include($build/CPackConfig.cmake)
set(CPACK_COMPONENTS_ALL server)
set(CPACK_PACKAGE_VERSION $version)
CONFIG
(cd "$build" && cpack -G DEB --config "$work/server-only.cmake" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    exit 1
}
mkdir -p "$out"
cp "$build"/packages/quiz-server_*.deb "$out/"
ls "$out"/quiz-server_"$version"_*.deb
