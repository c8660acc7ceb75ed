# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by ./run, ./test and the CI and packaging scripts: installs the
# Debian packages that are missing, then configures and builds with Ninja.
# Source it; it defines variables and functions only.

# Building the programs (libpng writes PNG art); unicode-data gives the
# characters' widths, bash-completion tells where its completions go,
# librsvg2-bin renders the icons.
QUORVANE_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libfreetype-dev unicode-data
    libpng-dev qt6-base-dev libgl-dev bash-completion librsvg2-bin)
# Running the test suite: GoogleTest and Qt Test programs, the bitmap fonts
# the pixel fonts are checked against, an ordinary outline font, and a
# virtual X server for the window's tests; groff, bash and zsh for checking
# the manual pages and completions; fontTools for making broken fonts,
# libxml2 for reading SVG back; outline fonts whose metrics are not their em
# (Noto Sans CJK, Droid Sans Fallback, URW), placed inside the cell; xclip
# for reading back what -c copies.
QUORVANE_TEST_PACKAGES=(libgtest-dev xfonts-wqy xfonts-base xfonts-unifont
    fonts-dejavu-core xvfb xauth groff-base zsh python3-fonttools libxml2-dev
    fonts-noto-cjk fonts-droid-fallback fonts-urw-base35 xclip)
# Running the window: a Chinese Hei face for its captions, Qt's own
# translations for its dialogs and context menus.
QUORVANE_RUN_PACKAGES=(fonts-wqy-microhei qt6-translations-l10n)
QUORVANE_PACKAGES=("${QUORVANE_BUILD_PACKAGES[@]}" "${QUORVANE_TEST_PACKAGES[@]}"
    "${QUORVANE_RUN_PACKAGES[@]}")
# The clang build and the fuzz targets: clang with libFuzzer and the
# sanitizer runtimes, dpkg-source for FreeType's source package
# (tools/fuzz_freetype.sh), libxml2 for reading SVG back.
QUORVANE_FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev dpkg-dev libxml2-dev)
# The web page (tools/build_web.sh): a native build of the build's tools
# (with the Unicode data they read), emscripten, dpkg-source for the source packages of its libraries, Brotli
# for the compressed copies, Python for serving it (./run --web); its
# browser test drives Debian's chromium with Selenium; librsvg2-bin renders
# the icons phones ask for, fontTools makes the font of solid cells.
QUORVANE_WEB_PACKAGES=(cmake ninja-build g++ pkg-config libfreetype-dev libpng-dev unicode-data emscripten dpkg-dev
    brotli python3 librsvg2-bin python3-fonttools)
QUORVANE_WEB_TEST_PACKAGES=(chromium chromium-driver python3-selenium)
# Packing the npm packages and testing them in Node (emscripten brings
# nodejs): commands rather than packages, as a nodejs from elsewhere carries
# its own npm.
QUORVANE_NPM_COMMANDS=(npm)

# quorvane_announce MESSAGE
# Tells what a long step is about to do; ./run redefines it to show the
# step on one line of a terminal.
quorvane_announce() {
    echo "$1" >&2
}

# quorvane_install_missing PACKAGE...
# One dpkg-query call when everything is there; apt-get for what is not.
quorvane_install_missing() {
    local -A installed=()
    local status package
    while read -r status package; do
        [ "$status" = ii ] && installed[${package%:*}]=1
    done < <(dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' "$@" 2>/dev/null)
    local missing=()
    for package in "$@"; do
        [ -n "${installed[$package]:-}" ] || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    quorvane_announce "Installing ${missing[*]}"
    quorvane_apt_get install "${missing[@]}"
}

# quorvane_install_missing_commands COMMAND...
# The Debian package named as each command that is not on PATH.
quorvane_install_missing_commands() {
    local command missing=()
    for command in "$@"; do
        command -v "$command" >/dev/null || missing+=("$command")
    done
    [ ${#missing[@]} -eq 0 ] || quorvane_install_missing "${missing[@]}"
}

# quorvane_install_build_dependencies
# What debian/control builds the Debian package with, its test suite
# included: one dpkg-checkbuilddeps call when everything is there, apt-get
# build-dep for the rest. Run from the root of the tree.
quorvane_install_build_dependencies() {
    dpkg-checkbuilddeps 2>/dev/null && return 0
    echo "Installing the build dependencies of debian/control" >&2
    quorvane_apt_get build-dep ./
}

# quorvane_apt_get COMMAND ARGS...
# apt-get as root (through sudo otherwise), on package lists brought up to date.
quorvane_apt_get() {
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 "$1" -y -qq --no-install-recommends "${@:2}" >&2
}

# quorvane_configure BUILD_DIR [CMAKE_ARGS...]
# A folder that another generator configured starts afresh with Ninja.
quorvane_configure() {
    local dir=$1
    shift
    if [ -f "$dir/CMakeCache.txt" ] && [ ! -f "$dir/build.ninja" ]; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# quorvane_build BUILD_DIR [CMAKE_ARGS...]
# Configures and builds everything.
quorvane_build() {
    quorvane_configure "$@"
    cmake --build "$1" --parallel "$(nproc)"
}
