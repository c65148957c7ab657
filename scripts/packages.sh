# Debian packages the game, its server and its tests are built with.
# Sourced by run.sh and test.sh.

VELORA_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev
    libfontconfig-dev fonts-dejavu-core
    libcurl4-openssl-dev libssl-dev
    nlohmann-json3-dev libcpp-httplib-dev libsqlite3-dev libboost1.81-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    default-jdk-headless
    clang libclang-rt-14-dev
    xdg-utils
    wrk
    valgrind strace xvfb xdotool
)

# Installs whatever of VELORA_PACKAGES is missing: as root with apt-get,
# otherwise by telling the user the one line to run.
velora_ensure_packages() {
    local missing=()
    local package
    for package in "${VELORA_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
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
