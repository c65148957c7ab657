#!/usr/bin/env bash
# Builds the Debian packages of the game (velora) and the quiz server
# (quiz-server) and checks them: desktop-file-validate, appstreamcli
# validate, the manual pages, and lintian (an error fails; warnings and
# notes are printed, docs/packaging.md says why each is left).
#
# Usage: scripts/package.sh [--install] [--web SITE] [BUILD_DIR]
#   BUILD_DIR   a configured build folder to package (default: build/package,
#               configured and built here from the package preset)
#   --web SITE  also the browser build's page from SITE (the web preset's
#               build/web/web/site) as velora-web
#   --install   then install the packages into this machine and run them
#               (scripts/install_check.sh), and upgrade the previous
#               release's quiz-server to this one (scripts/previous_release.sh,
#               scripts/upgrade_check.sh); root only, replaces any installed
#               quiz-server and its data
#
# The packages land in BUILD_DIR/packages/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install=0
build=
site=
while [ "$#" -gt 0 ]; do
    case "$1" in
        --install) install=1 ;;
        --web)
            [ "$#" -ge 2 ] || { echo "package.sh: --web needs a folder" >&2; exit 2; }
            site=$(realpath "$2")
            shift
            ;;
        -*) echo "package.sh: unknown option $1" >&2; exit 2 ;;
        *) build=$1 ;;
    esac
    shift
done

velora_ensure_packaging_packages
if [ -z "$build" ]; then
    build=build/package
    cmake --preset package >/dev/null
    cmake --build --preset package -j "$(nproc)" >/dev/null
fi

# The page is packaged only for this run; the build folder is left as it was.
# The version grows with the history, so apt upgrades an earlier build.
version=$(scripts/package_version.sh)
cmake -DVELORA_WEB_SITE="$site" -DVELORA_PACKAGE_VERSION="$version" "$build" >/dev/null
rm -rf "$build/packages"
status=0
(cd "$build" && cpack -G DEB >/dev/null) || status=$?
if [ -n "$site" ]; then
    cmake -DVELORA_WEB_SITE= "$build" >/dev/null
fi
[ "$status" -eq 0 ]
debs=("$build"/packages/*.deb)
echo "packages: ${debs[*]}"

# What the packages hold, unpacked, is what gets checked.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for deb in "${debs[@]}"; do
    dpkg-deb -x "$deb" "$stage"
done

desktop-file-validate "$stage"/usr/share/applications/*.desktop
appstreamcli validate --no-net --explain "$stage"/usr/share/metainfo/*.metainfo.xml
for page in "$stage"/usr/share/man/man*/*.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page: $warnings" >&2
        exit 1
    fi
done
# Every option the server takes is in its manual page.
missing=0
while read -r option; do
    if ! zgrep -q -- "$(sed 's/-/\\\\-/g' <<<"$option")" "$stage"/usr/share/man/man8/quiz-server.8.gz; then
        echo "quiz-server.8 does not describe $option" >&2
        missing=1
    fi
done < <("$stage"/usr/bin/quiz-server serve --help | grep -o -- '--[a-z-]*' | sort -u)
[ "$missing" -eq 0 ]

# Errors fail; the warnings and notes are printed with their tags.
status=0
lintian --fail-on error --display-info "${debs[@]}" >"$stage/lintian.txt" 2>&1 || status=$?
# Run as root (CI), lintian says it would rather not; that is all it says.
grep -v '^running with root privileges is not recommended!$' "$stage/lintian.txt" || true
if [ "$status" -ne 0 ]; then
    echo "lintian: FAILED" >&2
    exit 1
fi
echo "package checks: ok"

if [ "$install" -eq 1 ]; then
    scripts/install_check.sh "${debs[@]}"
    # The same quiz-server package, upgrading the previous release's.
    previous=$(scripts/previous_release.sh "$stage/previous")
    scripts/upgrade_check.sh "$previous" "$build"/packages/quiz-server_*.deb
fi
