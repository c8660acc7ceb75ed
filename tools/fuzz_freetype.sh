#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds FreeType for the fuzz targets: Debian's own source of the library,
# compiled with clang and the instrumentation libFuzzer steers by, plus
# AddressSanitizer and UndefinedBehaviorSanitizer, as a static library. A
# font parser built without them is a closed box to the fuzzer, which then
# sees only the few hundred edges of the code around it.
#   tools/fuzz_freetype.sh [FOLDER]      (default build-fuzz/)
# Prints the installation prefix to link with (QUORVANE_FUZZ_FREETYPE).
#
# The source comes through apt-get source, with an apt folder of its own
# under FOLDER/apt/ whose sources are the machine's own (see
# tools/debian_source.sh). The build is kept under FOLDER/freetype/VERSION/,
# so a later run with the same source version only looks the version up.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=$(realpath -m "${1:-$root/build-fuzz}")
source "$root/tools/debian_source.sh"
quorvane_source_apt "$folder/apt"

# The same instrumentation as the targets (see QUORVANE_FUZZ in
# CMakeLists.txt), but for UBSan's nonnull-attribute and pointer-overflow
# checks, which OSS-Fuzz leaves out as well: FreeType copies zero bytes from
# a null pointer (an empty CFF name, say), which no C library minds, and its
# BDF reader adds a zero offset to a null pointer (bdflib.c, a glyph line
# before any bitmap); each stopped a run, with nothing read or written.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=nonnull-attribute,pointer-overflow"
flags+=" -fno-sanitize-recover=all"
flags+=" -fno-omit-frame-pointer"

# build_instrumented SOURCE PREFIX
build_instrumented() {
    # FreeType's own copy of zlib (for gzip-compressed fonts) is built in
    # and instrumented too; PNG glyphs (never loaded: the drawing asks for
    # outlines), bzip2, Brotli and HarfBuzz stay out.
    CC=clang-14 cmake -S "$1" -B "$2/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$2" \
        -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON >/dev/null
    cmake --build "$2/build" --parallel "$(nproc)"
    cmake --install "$2/build" >/dev/null
    rm -rf "$2/build"
    echo "$flags" >"$2/flags"
}

# Builds made with other flags are made again.
for prefix in "$folder"/freetype/*/; do
    [ "$(cat "$prefix/flags" 2>/dev/null)" = "$flags" ] || rm -rf "$prefix"
done
quorvane_built_source freetype "$folder/freetype" build_instrumented
