# Debian packages the game, its server and its tests are built with.
# Sourced by run.sh and test.sh.

VELORA_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev
    libfontconfig-dev fonts-dejavu-core
    libcurl4-openssl-dev libssl-dev
    nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev libboost1.81-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    default-jdk-headless
    clang libclang-rt-14-dev
    xdg-utils
    wrk
)

# What the browser build's tests add: the browser itself (the compiler is
# pinned in web/debian-versions and installed by scripts/web_packages.sh;
# node and npm, which the machine may have from elsewhere, by web_test.sh
# only where there are none).
VELORA_WEB_TEST_PACKAGES=(
    chromium
)

# Installs whatever of the named packages (VELORA_PACKAGES when none are
# named; NAME=VERSION for an exact version) is missing or at another
# version: as root with apt-get, otherwise by telling the user the one line
# to run.
velora_ensure_packages() {
    local missing=()
    local package
    local wanted=("$@")
    [ "${#wanted[@]}" -gt 0 ] || wanted=("${VELORA_PACKAGES[@]}")
    for package in "${wanted[@]}"; do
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
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
