# Shared by ./run, ./test and the CI script: installs the Debian packages the
# build needs when they are missing, then configures and builds.
# Source it; it defines functions only.

# Packages for building the programs and running the test suite. The window
# needs Qt 6 Widgets (qt6-base-dev brings the OpenGL headers its CMake files
# ask for) and a Chinese Hei face; its tests run on a virtual X server.
# The tests make broken fonts with fontTools and read SVG back with libxml2.
QUORVANE_PACKAGES=(cmake g++ make pkg-config libfreetype-dev libpng-dev libgtest-dev libxml2-dev python3-fonttools
    xfonts-wqy xfonts-base fonts-dejavu-core
    qt6-base-dev libgl-dev fonts-wqy-microhei xvfb xauth)
# The fuzz targets: clang with libFuzzer and the sanitizer runtimes.
QUORVANE_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)

quorvane_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}" >&2
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# quorvane_build BUILD_DIR [CMAKE_ARGS...]
quorvane_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}
