#!/usr/bin/env bash
# Builds FreeType for the fuzz targets: Debian's own source of the library,
# compiled with clang and the instrumentation libFuzzer steers by, plus
# AddressSanitizer and UndefinedBehaviorSanitizer, as a static library. A
# font parser built without them is a closed box to the fuzzer, which then
# sees only the few hundred edges of the code around it.
#   tools/fuzz_freetype.sh [FOLDER]      (default build-fuzz/)
# Prints the installation prefix to link with (QUORVANE_FUZZ_FREETYPE).
#
# The source comes through apt-get source, with a sources list, index and
# download cache of its own under FOLDER/apt/ (the system's apt setup is
# neither read nor changed). The build is kept under FOLDER/freetype/VERSION/,
# so a later run with the same source version only looks the version up.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=$(realpath -m "${1:-$root/build-fuzz}")
apt=$folder/apt
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

mkdir -p "$apt/parts" "$apt/state/lists/partial" "$apt/cache/archives/partial"
cat >"$apt/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
# Downloads run as root (no _apt sandbox user needs to reach the folder);
# the folder is ours alone, so apt's lock on the system's lists is not taken.
apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
    -o "Dir::State=$apt/state" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root
    -o Debug::NoLocking=true)
apt-get "${apt_options[@]}" -qq update >&2
# The newest source version the archive has, security updates included.
version=$(apt-cache "${apt_options[@]}" showsrc freetype | sed -n 's/^Version: //p' | sort -V | tail -n 1)
[ -n "$version" ] || { echo "fuzz_freetype.sh: no source package freetype found" >&2; exit 1; }

# The same instrumentation as the targets (see QUORVANE_FUZZ in
# CMakeLists.txt), but for UBSan's nonnull-attribute and pointer-overflow
# checks, which OSS-Fuzz leaves out as well: FreeType copies zero bytes from
# a null pointer (an empty CFF name, say), which no C library minds, and its
# BDF reader adds a zero offset to a null pointer (bdflib.c, a glyph line
# before any bitmap); each stopped a run, with nothing read or written.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=nonnull-attribute,pointer-overflow"
flags+=" -fno-sanitize-recover=all"
flags+=" -fno-omit-frame-pointer"
prefix=$folder/freetype/$version
if [ ! -f "$prefix/lib/libfreetype.a" ] || [ "$(cat "$prefix/flags" 2>/dev/null)" != "$flags" ]; then
    work=$folder/freetype/work
    rm -rf "$work"
    mkdir -p "$work"
    (cd "$work" && apt-get "${apt_options[@]}" -qq source "freetype=$version" >&2)
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*')
    # FreeType's own copy of zlib (for gzip-compressed fonts) is built in
    # and instrumented too; PNG glyphs (never loaded: the drawing asks for
    # outlines), bzip2, Brotli and HarfBuzz stay out.
    rm -rf "$prefix"
    CC=clang-14 cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON >/dev/null
    cmake --build "$work/build" --parallel "$(nproc)" >&2
    cmake --install "$work/build" >/dev/null
    echo "$flags" >"$prefix/flags"
    rm -rf "$work"
fi
echo "$prefix"
