#!/usr/bin/env bash
# Builds the Debian package with cpack, checks it with lintian, unpacks it
# into a scratch root and runs the programs from there: quorvane-cli must
# draw what the build tree draws, and the window must start under Xvfb, find
# its font file and help page, and write nothing.
#   tools/package.sh [BUILD_DIR]      (default build-package/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/setup.sh
build=${1:-build-package}
# Dates in the package (archive members, the window's resources) from the
# last commit, so that two builds of one tree give the same bytes.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}

quorvane_install_missing "${QUORVANE_BUILD_PACKAGES[@]}" "${QUORVANE_RUN_PACKAGES[@]}" \
    dpkg-dev file lintian appstream desktop-file-utils man-db xvfb xauth xdotool

# Compiled as a Debian package build compiles: dpkg-buildflags' hardening
# and optimisation, the font in the package's data folder.
# The paths of the tree and of the build folder are mapped to fixed names in
# the debugging information, from which the build ID is computed.
prefix_maps="-ffile-prefix-map=$root=. -ffile-prefix-map=$(realpath -m "$build")=build"
quorvane_build "$build" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $prefix_maps" \
    -DCMAKE_ASM_FLAGS="$prefix_maps" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    -DQUORVANE_PIXEL_FONT_PATH=../share/quorvane/FZfixel12.ttf >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/quorvane_${version}_$(dpkg --print-architecture).deb
rm -f "$deb"
(cd "$build" && cpack -G DEB >/dev/null)
echo "package: $deb"
dpkg-deb --field "$deb" Depends Recommends

# Errors and warnings fail. The informational tags shown stay, for these
# reasons: the help page and the window's font live in the package's data
# folder because the programs find them there (documentation-outside-
# usr-share-doc, font-outside-font-dir, font-in-non-font-package); LICENSE
# is installed as upstream ships it (extra-license-file); binding and
# fortification follow dpkg-buildflags' defaults (hardening-no-*); cpack's
# strip keeps the compiler's .comment note (binary-has-unneeded-section).
lintian --fail-on error,warning --display-info "$deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
installed=$work/root/usr

desktop-file-validate "$installed/share/applications/io.github.quorvane.Quorvane.desktop"
appstreamcli validate-tree --no-net "$work/root"
MANPATH=$installed/share/man man -P cat quorvane-cli | grep -q 'quorvane-cli' ||
    { echo "package: man quorvane-cli shows no page" >&2; exit 1; }

"$build/cli/quorvane-cli" 中A >"$work/built.txt"
"$installed/bin/quorvane-cli" 中A >"$work/installed.txt"
cmp "$work/built.txt" "$work/installed.txt"
echo "package: the installed quorvane-cli draws what the build tree draws"

check_window() {
    local opened=$work/opened-url
    # Where the window sends its help page: a stand-in for xdg-open.
    mkdir -p "$work/launcher"
    printf '#!/bin/sh\nprintf "%%s\\n" "$1" >"%s"\n' "$opened" >"$work/launcher/xdg-open"
    chmod +x "$work/launcher/xdg-open"
    find "$work/root" | sort >"$work/before.txt"

    xvfb-run -a -s "-screen 0 800x400x24" env PATH="$work/launcher:$PATH" HOME="$work/home" \
        XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        bash -c '
            "$1/bin/quorvane" 2>"$2/window.err" &
            window=$!
            id=$(xdotool search --sync --onlyvisible --name "^Quorvane" | head -1)
            # 帮助 (btn2) sits in the group at (8, 8), from Unit1.ui.
            xdotool mousemove --window "$id" $((8 + 628 + 57)) $((8 + 12 + 17)) click 1
            for _ in $(seq 50); do [ -s "$2/opened-url" ] && break; sleep 0.1; done
            kill "$window"
            wait "$window" || true
        ' window "$installed" "$work"

    find "$work/root" | sort >"$work/after.txt"
    if ! diff "$work/before.txt" "$work/after.txt"; then
        echo "package: the installed window wrote into its installation" >&2
        return 1
    fi
    if [ -s "$work/window.err" ]; then
        echo "package: the installed window said:" >&2
        cat "$work/window.err" >&2
        return 1
    fi
    local page="file://$installed/share/quorvane/help/index.html"
    if [ "$(cat "$opened" 2>/dev/null)" != "$page" ] || [ ! -f "${page#file://}" ]; then
        echo "package: 帮助 opened '$(cat "$opened" 2>/dev/null)', not the installed page $page" >&2
        return 1
    fi
    echo "package: the installed window found its font file and help page and wrote nothing"
}
check_window
