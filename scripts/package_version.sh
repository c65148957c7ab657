#!/usr/bin/env bash
# Prints the Debian version of the packages built from REV (default HEAD).
# At a release tag (vX.Y.Z, X.Y.Z the project's version) it is X.Y.Z; past
# it, X.Y.Z+rN.gHASH, N the commits in REV's history, so a build of a later
# commit sorts after every earlier one and after the release
# (dpkg --compare-versions), and the next release, whose commit raises the
# project's version and is tagged, after them all. Outside a git clone it
# is the project's version.
#
# Usage: scripts/package_version.sh [REV]
set -euo pipefail
cd "$(dirname "$0")/.."
rev=${1:-HEAD}
project_version() {
    sed -n 's/^project(velora VERSION \([0-9.]*\).*/\1/p'
}
if ! git rev-parse --verify -q "$rev^{commit}" >/dev/null 2>&1; then
    project_version <CMakeLists.txt
    exit 0
fi
base=$(git show "$rev:CMakeLists.txt" | project_version)
if [ -n "$(git tag --points-at "$rev" --list "v$base")" ]; then
    echo "$base"
else
    echo "$base+r$(git rev-list --count "$rev").g$(git rev-parse --short=8 "$rev")"
fi
