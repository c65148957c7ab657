# Debian packages the game, its server and its tests are built with.
# Sourced by the run, test, sanitizer, fuzz and packaging scripts.

# Building and running the game and the quiz server, with the tests switched off.
VELORA_RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-ttf-dev libpng-dev
    libfontconfig-dev fonts-dejavu-core
    libcurl4-openssl-dev libssl-dev
    nlohmann-json3-dev libsqlite3-dev libboost1.81-dev
    libpq-dev
    xdg-utils
)

# Building the Debian packages and checking them (systemd for
# systemd-analyze; curl and sqlite3 for the upgrade check's requests and its
# look at the schema's steps).
VELORA_PACKAGING_PACKAGES=(
    dpkg-dev lintian appstream desktop-file-utils man-db systemd curl sqlite3
)

# The browser build's compiler and the libraries compiled into it, as
# NAME=VERSION at the exact versions of web/debian-versions, which the web
# preset checks when it is configured.
VELORA_WEB_PINS=()
while read -r package version; do
    case "$package" in '' | '#'*) continue ;; esac
    VELORA_WEB_PINS+=("$package=$version")
done <"$(dirname "${BASH_SOURCE[0]}")/../web/debian-versions"
unset package version

# Everything else the test command uses: the test and benchmark libraries,
# SDL_image that the tests read the game's screenshots back with, the
# loopback servers' HTTP library, a JDK for the JNI vibration host, clang
# for the fuzz targets, clang-format for the formatting check, wrk for the
# load scripts, valgrind, strace, Xvfb and xdotool for the measure script's
# figures, the browser that looks at the server's web pages and plays the
# browser build, the database cluster, its pooler and the load balancer that
# the tests of several server instances start, the metrics scraper whose
# checker reads the server's /metrics, the browser build's own packages, and
# ccache, with which the builds of a run compile what they share once.
VELORA_TEST_PACKAGES=(
    libcpp-httplib-dev
    postgresql haproxy pgbouncer
    prometheus
    libgtest-dev libgmock-dev libbenchmark-dev libsdl2-image-dev
    default-jdk-headless
    clang libclang-rt-14-dev clang-format
    ccache
    wrk
    valgrind strace xvfb xdotool
    chromium
    "${VELORA_WEB_PINS[@]}"
)

# node and npm for the browser build's tests: Debian's, where the machine
# has none from elsewhere (another node's package would conflict with them).
command -v node >/dev/null || VELORA_TEST_PACKAGES+=(nodejs)
command -v npm >/dev/null || VELORA_TEST_PACKAGES+=(npm)

# velora_ensure_packages PACKAGE...: installs whichever are missing (or, for
# NAME=VERSION, at another version), as root with apt-get, otherwise by
# telling the user the one line to run.
velora_ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        local name=${package%%=*} state
        state=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null || true)
        if [[ "$state" != "install ok installed "* ]] ||
            { [ "$name" != "$package" ] && [ "${state##* }" != "${package#*=}" ]; }; then
            missing+=("$package")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        return 1
    fi
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    # Another apt (an unattended upgrade, a second test run) may hold the
    # lock for a while: wait for it rather than fail.
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

velora_ensure_run_packages() {
    velora_ensure_packages "${VELORA_RUN_PACKAGES[@]}"
}

velora_ensure_packaging_packages() {
    velora_ensure_packages "${VELORA_RUN_PACKAGES[@]}" "${VELORA_PACKAGING_PACKAGES[@]}"
}

velora_ensure_all_packages() {
    velora_ensure_packages "${VELORA_RUN_PACKAGES[@]}" "${VELORA_PACKAGING_PACKAGES[@]}" \
        "${VELORA_TEST_PACKAGES[@]}"
}
