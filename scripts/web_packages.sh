# The Debian packages whose code goes into the browser build, at the exact
# versions of web/debian-versions. Sourced after packages.sh by web_test.sh
# and run.sh.

velora_ensure_web_packages() {
    local pins=()
    local package version
    while read -r package version; do
        case "$package" in '' | '#'*) continue ;; esac
        pins+=("$package=$version")
    done <"$(dirname "${BASH_SOURCE[0]}")/../web/debian-versions"
    velora_ensure_packages "${pins[@]}"
}
