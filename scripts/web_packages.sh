# The Debian packages whose code goes into the browser build, at the exact
# versions of web/debian-versions. Sourced by web_test.sh and run.sh.

# Installs the pinned packages that are missing or at another version: as
# root with apt-get, otherwise by telling the user the one line to run.
velora_ensure_web_packages() {
    local wanted=()
    local package version
    while read -r package version; do
        case "$package" in '' | '#'*) continue ;; esac
        if [ "$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null)" != "$version" ]; then
            wanted+=("$package=$version")
        fi
    done <"$(dirname "${BASH_SOURCE[0]}")/../web/debian-versions"
    if [ "${#wanted[@]}" -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "The browser build needs these packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${wanted[*]}" >&2
        return 1
    fi
    echo "Installing: ${wanted[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${wanted[@]}"
}
