#!/usr/bin/env bash
# Builds the Debian source package and its binary packages as a
# distribution builds them: the tree as committed (with the changes of
# tracked files not yet committed, never untracked files) becomes the
# upstream tarball, which is unpacked into a scratch folder and built there
# with dpkg-buildpackage -us -uc, test suite included; lintian then checks
# the .changes, and any error or warning fails.
#   tools/package.sh [OUTPUT_DIR]      (default build-package/)
# OUTPUT_DIR receives the source package (.orig.tar.gz, .debian.tar.xz,
# .dsc), the binary packages, the .changes and the build's log.
# DEB_BUILD_OPTIONS=nocheck leaves out the test suite.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
source tools/setup.sh
out=$(realpath -m "${1:-build-package}")

# Dates in the packages from the last commit, when not given, so that two
# builds of one tree give the same bytes.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

quorvane_install_missing dpkg-dev debhelper lintian
quorvane_install_build_dependencies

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

echo "package: building in $source (log: $out/build.log)"
if ! (cd "$source" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
    tail -n 60 "$out/build.log" >&2
    echo "package: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
fi
rm -rf "$source"
changes=$out/quorvane_${version}_$(dpkg --print-architecture).changes
echo "package: $changes"
(cd "$out" && ls -- *.deb)

# The informational tags shown stay, for these reasons: quorvane-cli
# carries the pixel fonts in the programs' data folder, where the programs
# open them and the help page finds the 12-pixel one, not in a font folder
# where every other program would offer them (font-in-non-font-package,
# font-outside-font-dir); the window opens its help page from there too
# (package-contains-documentation-outside-usr-share-doc); those two fonts
# are most of quorvane-cli (arch-dep-package-has-big-usr-share),
# kept with the command that opens them rather than in a third,
# architecture-independent package that every install would need anyway.
lintian --fail-on error,warning --display-info "$changes"
