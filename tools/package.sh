#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian source package and its binary packages as a
# distribution builds them: the tree as committed (with the changes of
# tracked files not yet committed, never untracked files) becomes the
# upstream tarball, which is unpacked into a scratch folder and built there
# with dpkg-buildpackage -us -uc, test suite included; lintian then checks
# the .changes, and any error or warning fails.
#   tools/package.sh [--clean-chroot [--suite SUITE] [--host-arch ARCH] [--archive-may-fail]] [OUTPUT_DIR]
# OUTPUT_DIR (default build-package/) receives the source package
# (.orig.tar.gz, .debian.tar.xz, .dsc), the binary packages, the .changes
# and the build's log. DEB_BUILD_OPTIONS=nocheck leaves out the test suite.
#
# --clean-chroot builds the source package instead in a new minimal chroot
# (mmdebstrap --variant=buildd) of SUITE (default: this machine's release)
# from this machine's own apt sources, as an unprivileged user with only
# what debian/control names installed, and without a network: a missing
# build dependency fails there. --host-arch cross-builds for ARCH there
# (with the profiles cross and nocheck, as a cross-build cannot run the
# tests); lintian checks only a native build of this machine's release.
# --archive-may-fail: when SUITE's archive itself cannot give the chroot or
# the build dependencies (a transition in progress, a mirror out of reach),
# which says nothing of this tree, that is said in one loud line and the
# script succeeds; a failure of the build or its tests still fails it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/setup.sh

clean_chroot=
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
host_suite=$suite
host_arch=
archive_may_fail=
while [ $# -gt 0 ]; do
    case $1 in
    --clean-chroot) clean_chroot=1 ;;
    --suite) suite=$2; shift ;;
    --host-arch) host_arch=$2; shift ;;
    --archive-may-fail) archive_may_fail=1 ;;
    -*) echo "package: unknown option $1" >&2; exit 2 ;;
    *) break ;;
    esac
    shift
done
out=$(realpath -m "${1:-build-package}")

# Compiled on every core unless told otherwise (debian/rules runs the tests
# one at a time).
if [[ " ${DEB_BUILD_OPTIONS:-} " != *" parallel="* ]]; then
    export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
fi

# Dates in the packages from the last commit, when not given, so that two
# builds of one tree give the same bytes.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

quorvane_install_missing dpkg-dev debhelper lintian
[ -z "$clean_chroot" ] || quorvane_install_missing mmdebstrap

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
source=$out/quorvane-$upstream
rm -rf "$out"
mkdir -p "$out"
# A commit of the working tree's tracked files, dated like the packages, so
# that the tarball's bytes do not depend on the hour. The tarball is what a
# release tag's is, without debian/ (.gitattributes); the packaging is added
# to the unpacked tree.
tree=$(GIT_AUTHOR_DATE="@$SOURCE_DATE_EPOCH" GIT_COMMITTER_DATE="@$SOURCE_DATE_EPOCH" git stash create)
tree=${tree:-HEAD}
git archive --prefix="quorvane-$upstream/" "$tree" | gzip -9n >"$out/quorvane_$upstream.orig.tar.gz"
tar -xzf "$out/quorvane_$upstream.orig.tar.gz" -C "$out"
git archive --prefix="quorvane-$upstream/debian/" "$tree:debian" | tar -x -C "$out"

# apt sources for SUITE from this machine's own: its source files as they
# are for its own release, else the archive its release comes from.
chroot_sources() {
    if [ "$suite" = "$host_suite" ]; then
        local file
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
            [ -s "$file" ] && echo "$file"
        done
        return 0
    fi
    local archive
    archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' | awk -v release="$host_suite" '$2 == release { print $1; exit }')
    [ -n "$archive" ] || { echo "package: no apt source of $host_suite to take $suite from" >&2; exit 1; }
    echo "deb $archive $suite main"
}

# archive_unavailable LOG WHAT: SUITE's archive could not give WHAT.
archive_unavailable() {
    tail -n 30 "$1" >&2
    echo "package: $suite's archive could not give $2; the log is $1" >&2
    if [ -n "$archive_may_fail" ]; then
        echo "!!!!! package: NOT BUILT IN $suite: its archive could not give $2 (see $1); going on !!!!!" >&2
        exit 0
    fi
    exit 1
}

# The source package built in a new chroot by the user "builder", its
# results copied back into OUTPUT_DIR. The build runs in a network
# namespace of its own: no network, and the virtual X servers of the tests
# cannot meet those of this machine. No hook but the making of the chroot
# fails mmdebstrap: each leaves a mark in out/ instead (unavailable: the
# archive could not give the build dependencies or lintian; built: the
# build succeeded; lintian-failed), so that the logs are copied out
# whatever happened.
build_in_clean_chroot() {
    (cd "$out" && dpkg-source -b "quorvane-$upstream" >/dev/null)
    local architectures include=passwd build_dep_options=() build_options=""
    architectures=$(dpkg --print-architecture)
    if [ -n "$host_arch" ]; then
        architectures+=",$host_arch"
        include+=",crossbuild-essential-$host_arch"
        build_dep_options=(-a "$host_arch" -P cross,nocheck)
        build_options="-a $host_arch -Pcross,nocheck"
    fi
    # Another release's packages are checked by that release's lintian.
    local lintian=
    [ "$suite" = "$host_suite" ] || [ -n "$host_arch" ] || lintian=lintian
    local scripts mirrors
    scripts=$(mktemp -d)
    # In the chroot, as root with the network: what the build needs, into
    # the chroot's own log.
    cat >"$scripts/install.sh" <<INSTALL
cd /home/builder
export DEBIAN_FRONTEND=noninteractive
{ apt-get build-dep -y --no-install-recommends ${build_dep_options[*]} /home/builder/quorvane_$version.dsc \
    ${lintian:+&& apt-get install -y --no-install-recommends $lintian}; } >out/install.log 2>&1 || touch out/unavailable
chown -R builder: /home/builder
INSTALL
    # In the chroot, as builder: unpack, build, gather what came out, and
    # check it with the suite's lintian when asked.
    cat >"$scripts/build.sh" <<BUILD
set -u
cd /home/builder
[ ! -e out/unavailable ] || exit 0
dpkg-source -x quorvane_$version.dsc source >/dev/null
status=0
(cd source && SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc $build_options) >out/build.log 2>&1 || status=\$?
mv ./*.deb ./*.changes ./*.buildinfo out/ 2>/dev/null
cp ./*.dsc ./*.tar.* out/
[ \$status -eq 0 ] || exit 0
touch out/built
[ -z "$lintian" ] ||
    (cd out && lintian --fail-on error,warning --display-info ./*.changes) >out/lintian.log 2>&1 || touch out/lintian-failed
BUILD
    # On this machine, in new network and mount namespaces: the chroot's
    # build, with terminals of its own that belong to whoever opens them
    # (the completion tests type into a shell on one), whatever options the
    # chroot's /dev/pts was mounted with.
    cat >"$scripts/in-namespace.sh" <<'NAMESPACE'
ip link set lo up 2>/dev/null
mount -t devpts -o newinstance,mode=620,ptmxmode=666 devpts "$1/dev/pts"
mount --bind "$1/dev/pts/ptmx" "$1/dev/ptmx"
exec chroot "$1" runuser -u builder -- sh /home/builder/build.sh
NAMESPACE
    # The Release files of a development suite expire within a week: one
    # from a mirror that lags behind this machine's clock is still taken.
    local apt_options=()
    [ "$suite" = "$host_suite" ] || apt_options=(--aptopt='Acquire::Check-Valid-Until "false"')
    mapfile -t mirrors < <(chroot_sources)
    echo "package: building in a clean $suite chroot (log: $out/build.log)"
    if ! mmdebstrap --variant=buildd --architectures="$architectures" --include="$include" "${apt_options[@]}" \
        --customize-hook='chroot "$1" useradd --create-home builder && mkdir "$1/home/builder/out"' \
        --customize-hook="copy-in $out/quorvane_$version.dsc $out/quorvane_$upstream.orig.tar.gz $out/quorvane_$version.debian.tar.xz $scripts/install.sh $scripts/build.sh /home/builder" \
        --customize-hook='chroot "$1" sh /home/builder/install.sh' \
        --customize-hook="unshare --net --mount sh $scripts/in-namespace.sh \"\$1\" || true" \
        --customize-hook="copy-out /home/builder/out $out" \
        "$suite" /dev/null "${mirrors[@]}" 2>"$out/mmdebstrap.log"; then
        archive_unavailable "$out/mmdebstrap.log" "a clean chroot"
    fi
    rm -rf "$scripts"
    mv "$out"/out/* "$out/" && rmdir "$out/out"
    [ ! -e "$out/unavailable" ] || archive_unavailable "$out/install.log" "the build dependencies"
    if [ ! -e "$out/built" ]; then
        [ ! -e "$out/build.log" ] || tail -n 60 "$out/build.log" >&2
        echo "package: dpkg-buildpackage failed in the clean $suite chroot; the whole log is $out/build.log" >&2
        exit 1
    fi
    rm "$out/built"
    if [ -e "$out/lintian.log" ]; then
        cat "$out/lintian.log"
        if [ -e "$out/lintian-failed" ]; then
            echo "package: $suite's lintian found errors or warnings" >&2
            exit 1
        fi
    fi
}

build_here() {
    quorvane_install_build_dependencies
    echo "package: building in $source (log: $out/build.log)"
    if ! (cd "$source" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
        tail -n 60 "$out/build.log" >&2
        echo "package: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
        exit 1
    fi
}

if [ -n "$clean_chroot" ]; then
    build_in_clean_chroot
else
    build_here
fi
rm -rf "$source"
changes=$out/quorvane_${version}_${host_arch:-$(dpkg --print-architecture)}.changes
echo "package: $changes"
(cd "$out" && ls -- *.deb)
if [ -n "$host_arch" ] || [ "$suite" != "$host_suite" ]; then
    exit 0
fi

# The informational tags shown stay, for these reasons: quorvane-data
# carries the pixel fonts in the programs' data folder, where the programs
# open them and the help page finds the 12-pixel one, not in a font folder
# where every other program would offer them (font-outside-font-dir; newer
# lintian warns of font-in-non-font-package, overridden in
# debian/quorvane-data.lintian-overrides); the window opens its help page
# from there too (package-contains-documentation-outside-usr-share-doc);
# quorvane-data's Built-Using is there for the licences of the glyphs its
# fonts are made of (built-using-field-on-arch-all-package). The package
# declares the Standards-Version that unstable, where it is uploaded, checks
# against, which is newer than this release's lintian knows.
lintian --fail-on error,warning --display-info --suppress-tags newer-standards-version "$changes"
