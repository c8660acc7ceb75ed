#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the release VERSION of the tree as committed: the annotated tag
# vVERSION on HEAD, and the upstream tarball quorvane_VERSION.orig.tar.gz
# in OUTPUT_DIR (default: the folder above the tree), which is what git
# archive makes of the tag, debian/ left out (.gitattributes), as
# debian/watch finds it. Refused, with nothing made, unless the tree is
# clean (no change, no untracked file), the newest entry of
# debian/changelog and the project's version in CMakeLists.txt both name
# VERSION, and neither the tag nor the tarball exists yet.
#   tools/release.sh VERSION [OUTPUT_DIR]
set -euo pipefail

refuse() {
    echo "release: $1" >&2
    exit 1
}

[ $# -ge 1 ] && [ $# -le 2 ] || refuse "usage: tools/release.sh VERSION [OUTPUT_DIR]"
version=$1
[[ $version =~ ^[0-9]+(\.[0-9]+)*$ ]] || refuse "$version is no upstream version (such as 1.0.0)"
root=$(git rev-parse --show-toplevel)
cd "$root"
out=$(realpath -m "${2:-$root/..}")
tag=v$version
tarball=$out/quorvane_$version.orig.tar.gz

[ -z "$(git status --porcelain)" ] || refuse "the tree has changes or untracked files: commit or remove them first"
# The newest changelog entry, "quorvane (VERSION-REVISION) ...".
changelog=$(sed -n '1s/^quorvane (\([^)]*\)-[^-)]*).*/\1/p' debian/changelog)
[ "$changelog" = "$version" ] ||
    refuse "debian/changelog's newest entry is of ${changelog:-no upstream version}, not $version: add one with dch first"
project=$(sed -n 's/^project(Quorvane VERSION \([^ ]*\).*/\1/p' CMakeLists.txt)
[ "$project" = "$version" ] || refuse "CMakeLists.txt's project version is ${project:-not found}, not $version"
! git rev-parse -q --verify "refs/tags/$tag" >/dev/null || refuse "the tag $tag exists already"
[ ! -e "$tarball" ] || refuse "$tarball exists already"

git tag -a "$tag" -m "Quorvane $version"
mkdir -p "$out"
git archive --prefix="quorvane-$version/" "$tag" | gzip -9n >"$tarball"
echo "release: tagged $tag ($(git rev-parse --short "$tag^{commit}")) and wrote $tarball"
echo "release: publish the tag with: git push origin $tag"
