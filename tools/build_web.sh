#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the web page: the library compiled to WebAssembly with Debian's
# emscripten, and the page around it, into one static folder that any
# static host can serve as it is.
#   tools/build_web.sh [FOLDER]      (default build-web/)
# Prints the site folder, FOLDER/site/.
#
# Steps, each skipped when its result is there already:
#   FOLDER/host/   a native build of the tools the build runs (cp936_ranges, width_classes,
#                  keep_glyph_cells), which the WebAssembly build imports
#                  (QUORVANE_HOST_TOOLS)
#   FOLDER/deps/   zlib, libpng and FreeType from Debian's source packages,
#                  compiled with emscripten, one folder per source version
#   FOLDER/wasm/   the library and web/'s module, with emcmake
#   FOLDER/site/   the page, the module, the fonts, and .gz/.br copies
#   FOLDER/npm/    the npm packages, quorvane-VERSION.tgz and
#                  koishi-plugin-quorvane-VERSION.tgz, and their folders
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=$(realpath -m "${1:-$root/build-web}")
cd "$root"
source tools/setup.sh
source tools/debian_source.sh
quorvane_install_missing "${QUORVANE_WEB_PACKAGES[@]}"
quorvane_install_missing_commands "${QUORVANE_NPM_COMMANDS[@]}"
# Debian's emscripten runs its tools with Node, which does not search
# Debian's own module folder unless told.
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)

step() { echo "build_web: $(date +%T) $*" >&2; }

build_host_tools() {
    step "host tools"
    [ -f "$folder/host/build.ninja" ] ||
        cmake -S . -B "$folder/host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
            -DQUORVANE_WINDOW=OFF >/dev/null
    cmake --build "$folder/host" --parallel "$jobs" --target cp936_ranges width_classes keep_glyph_cells quorvane-cli >&2
}

# zlib's Debian source lacks a file its CMake build wants; its C files are
# few and compiled directly.
build_zlib() {
    local source=$1 prefix=$2 file
    mkdir -p "$prefix/lib" "$prefix/include" "$prefix/obj"
    for file in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr; do
        emcc -O2 -c "$source/$file.c" -o "$prefix/obj/$file.o"
    done
    emar rcs "$prefix/lib/libz.a" "$prefix"/obj/*.o
    cp "$source/zlib.h" "$source/zconf.h" "$prefix/include/"
    rm -rf "$prefix/obj"
}

build_libpng() {
    local source=$1 prefix=$2 zlib=$3
    emcmake cmake -S "$source" -B "$prefix/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
        -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY_RELEASE="$zlib/lib/libz.a" >/dev/null
    cmake --build "$prefix/build" --parallel "$jobs" >&2
    cmake --install "$prefix/build" >/dev/null
    rm -rf "$prefix/build"
}

# Only what the pixel fonts need (TrueType outlines, drawn by the smooth
# rasterizer): web/ftmodule.h registers those modules alone, and the
# others' code stays out of the static link. FreeType's own copy of zlib
# (for WOFF fonts) would clash with libpng's: it takes that one.
build_freetype() {
    local source=$1 prefix=$2 zlib=$3
    emcmake cmake -S "$source" -B "$prefix/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_C_FLAGS="-I$root/web/freetype -DFT_CONFIG_MODULES_H='<ftmodule.h>'" \
        -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY_RELEASE="$zlib/lib/libz.a" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >/dev/null
    cmake --build "$prefix/build" --parallel "$jobs" >&2
    cmake --install "$prefix/build" >/dev/null
    rm -rf "$prefix/build"
}

build_module() {
    local zlib=$1 png=$2 freetype=$3
    step "the library and the page's module"
    local arguments=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DQUORVANE_WINDOW=OFF
        -DQUORVANE_HOST_TOOLS="$folder/host/tools"
        -DZLIB_INCLUDE_DIR="$zlib/include" -DZLIB_LIBRARY_RELEASE="$zlib/lib/libz.a"
        -DPNG_PNG_INCLUDE_DIR="$png/include" -DPNG_LIBRARY_RELEASE="$png/lib/libpng16.a"
        -DFREETYPE_INCLUDE_DIRS="$freetype/include/freetype2"
        -DFREETYPE_LIBRARY_RELEASE="$freetype/lib/libfreetype.a")
    # Configured again when a dependency's version (its folder) changed;
    # otherwise Ninja re-runs CMake itself when a CMakeLists file changes.
    if [ "$(cat "$folder/wasm/configured" 2>/dev/null)" != "${arguments[*]}" ]; then
        emcmake cmake -S . -B "$folder/wasm" -G Ninja "${arguments[@]}" >/dev/null
        echo "${arguments[*]}" >"$folder/wasm/configured"
    fi
    cmake --build "$folder/wasm" --parallel "$jobs" --target quorvane_web quorvane_npm >&2
}

# compress FILE EARLIER: FILE.gz and FILE.br beside it, copied from the
# earlier site where that had the same file (Brotli's best takes long).
compress() {
    local file=$1 earlier=$2
    if cmp -s "$file" "$earlier" && [ -f "$earlier.gz" ] && [ -f "$earlier.br" ]; then
        cp "$earlier.gz" "$earlier.br" "${file%/*}/"
    else
        gzip -9 -n -k "$file"
        brotli -q 11 -k "$file"
    fi
}

# The fonts of solid cells, one with each pixel font's metrics, written into
# the stylesheet (2 KB each): the art is drawn with them from its first
# frame, and there are no more files to fetch.
inline_cell_fonts() {
    local site=$1 size font
    for size in 12 16; do
        font=$site/QuorvaneCells$size.ttf
        /usr/bin/python3 tools/make_cell_font.py resources/FZfixel$size.ttf "$font"
        sed -i "s|url(QuorvaneCells$size.ttf)|url(data:font/ttf;base64,$(base64 -w0 "$font"))|" "$site/style.css"
        rm "$font"
    done
}

# The icons phones ask for: an installed app's at 192 and 512 pixels, the
# maskable one (its matrix inside the circle a phone may cut it to) and the
# home screen's on iOS, which rounds its corners itself.
render_phone_icons() {
    local site=$1 size
    for size in 192 512; do
        rsvg-convert --width $size --height $size --output "$site/icon-$size.png" resources/icons/quorvane.svg
    done
    rsvg-convert --width 512 --height 512 --output "$site/icon-maskable-512.png" resources/icons/quorvane-maskable.svg
    rsvg-convert --width 180 --height 180 --output "$site/apple-touch-icon.png" resources/icons/quorvane-maskable.svg
}

# The site: what web/site/ has, the module, the fonts, the styles' names and the icon,
# each text file with a gzip and a Brotli copy for hosts that serve those.
# The service worker is named after the site's digest, so that a changed
# site replaces what browsers kept of the old one.
assemble_site() {
    step "the site"
    local site=$folder/site new=$folder/site.new digest file
    rm -rf "$new"
    mkdir -p "$new"
    cp web/site/* "$new/"
    inline_cell_fonts "$new"
    cp "$folder/wasm/web/quorvane.js" "$folder/wasm/web/quorvane.wasm" "$new/"
    cp resources/FZfixel12.ttf resources/FZfixel16.ttf resources/FZfixel16BoldSong.ttf \
        resources/FZfixel16Fangsong.ttf "$new/"
    # Each style's choice shows its name in its own face, without fetching it.
    "$folder/host/cli/quorvane-cli" --style bold-song --format svg --cell 1 粗宋 >"$new/style-bold-song.svg"
    "$folder/host/cli/quorvane-cli" --style fangsong --format svg --cell 1 仿宋 >"$new/style-fangsong.svg"
    cp resources/icons/quorvane.png "$new/icon.png"
    cp resources/icons/quorvane.svg "$new/icon.svg"
    render_phone_icons "$new"
    digest=$(cd "$new" && cat -- * | sha256sum | cut -c1-16)
    sed -i "s/@SITE_DIGEST@/$digest/" "$new/sw.js"
    for file in "$new"/*; do
        case $file in *.png) continue ;; esac
        compress "$file" "$site/${file##*/}"
    done
    rm -rf "$site"
    mv "$new" "$site"
}

# The project's version, from its one declaration (CMakeLists.txt's project()).
project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$folder/wasm/CMakeCache.txt"
}

# A package's folder: web/npm/NAME/ with the version written in, and what the
# build adds; packed into FOLDER/npm/. npm pack reads nothing but the folder.
assemble_package() {
    local name=$1 version=$2 package=$folder/npm/$1
    rm -rf "$package"
    mkdir -p "$package"
    cp -r "web/npm/$name/." "$package/"
    cp LICENSE "$package/"
    (cd "$package" && npm pkg set "version=$version")
}

pack_package() {
    local name=$1 version=$2
    rm -f "$folder/npm/$name"-[0-9]*.tgz
    (cd "$folder/npm/$name" && npm pack --silent --pack-destination "$folder/npm" >/dev/null)
}

# The library's package: its module linked for Node and bundlers, the
# page's calls and the fonts; the plugin's, depending on this version of it.
assemble_packages() {
    step "the npm packages"
    local version
    version=$(project_version)
    assemble_package quorvane "$version"
    local library=$folder/npm/quorvane
    mkdir -p "$library/lib" "$library/fonts"
    cp "$folder/wasm/web/quorvane_module.js" "$library/lib/quorvane_module.mjs"
    cp "$folder/wasm/web/quorvane_module.wasm" "$library/lib/"
    cp web/site/calls.mjs "$library/lib/"
    cp resources/FZfixel12.ttf resources/FZfixel12.NOTICE resources/FZfixel16.ttf resources/FZfixel16.NOTICE \
        "$library/fonts/"
    pack_package quorvane "$version"
    assemble_package koishi-plugin-quorvane "$version"
    (cd "$folder/npm/koishi-plugin-quorvane" && npm pkg set "dependencies.quorvane=^$version")
    pack_package koishi-plugin-quorvane "$version"
}

build_host_tools
quorvane_source_apt "$folder/apt"
zlib=$(quorvane_built_source zlib "$folder/deps/zlib" build_zlib)
png=$(quorvane_built_source libpng1.6 "$folder/deps/libpng" build_libpng "$zlib")
freetype=$(quorvane_built_source freetype "$folder/deps/freetype" build_freetype "$zlib")
build_module "$zlib" "$png" "$freetype"
assemble_site
assemble_packages
echo "$folder/site"
