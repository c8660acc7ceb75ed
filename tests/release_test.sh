#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# tools/release.sh in a small repository of its own, whose changelog and
# CMakeLists.txt name 2.1.0: each case changes the repository, asks for a
# release, and expects it refused with nothing made, or made: the tag on
# the commit, and the tarball git archive makes of it, without debian/.
#   release_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
if ! command -v git >/dev/null; then
    echo "skipped: needs git (a package build has none)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Whatever the caller's git configuration says (signing, hooks).
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.invalid
export GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.invalid
failures=0

# A new repository: the script, a changelog and a CMakeLists.txt of 2.1.0.
make_repository() {
    rm -rf "$work/repo" "$work/out"
    mkdir -p "$work/repo/tools" "$work/repo/debian"
    cd "$work/repo" || exit 1
    cp "$source_dir/tools/release.sh" tools/
    echo "project(Quorvane VERSION 2.1.0 LANGUAGES CXX" >CMakeLists.txt
    printf 'quorvane (2.1.0-1) unstable; urgency=medium\n\n  * New release.\n' >debian/changelog
    echo "/debian export-ignore" >.gitattributes
    git init -q . && git add . && git commit -qm "2.1.0"
}

# What each case does to the repository first.
untracked_file() { touch notes.txt; }
changed_file() { echo "# edited" >>CMakeLists.txt; }
older_changelog() { sed -i 's/2\.1\.0/2.0.0/' debian/changelog && git commit -qam "older changelog"; }
older_project() { sed -i 's/2\.1\.0/2.0.0/' CMakeLists.txt && git commit -qam "older project version"; }
tagged_before() { git tag v2.1.0; }
nothing() { :; }

cases=(
    "untracked_file|2.1.0|refused"
    "changed_file|2.1.0|refused"
    "nothing|2.2.0|refused"
    "older_changelog|2.1.0|refused"
    "older_project|2.1.0|refused"
    "tagged_before|2.1.0|refused"
    "nothing|2.1|refused"
    "nothing|2.1.0|made"
)
for row in "${cases[@]}"; do
    IFS='|' read -r change version expected <<<"$row"
    make_repository
    $change
    tags_before=$(git tag)
    if tools/release.sh "$version" "$work/out" >"$work/said" 2>&1; then
        outcome=made
    else
        outcome=refused
    fi
    if [ "$outcome" != "$expected" ]; then
        echo "FAIL: $change, release $version: $outcome, expected $expected: $(cat "$work/said")"
        failures=$((failures + 1))
    elif [ "$outcome" = refused ] && { [ "$(git tag)" != "$tags_before" ] || [ -e "$work/out" ]; }; then
        echo "FAIL: $change, release $version: refused, but made a tag or a tarball"
        failures=$((failures + 1))
    elif [ "$outcome" = made ]; then
        tarball=$work/out/quorvane_$version.orig.tar.gz
        if [ "$(git rev-parse "v$version^{commit}")" != "$(git rev-parse HEAD)" ] ||
            ! git archive --prefix="quorvane-$version/" "v$version" | gzip -9n | cmp -s - "$tarball" ||
            tar -tzf "$tarball" | grep -q '/debian/'; then
            echo "FAIL: release $version: the tag or the tarball is not what git archive makes of HEAD"
            failures=$((failures + 1))
        fi
    fi
done
[ "$failures" -eq 0 ] && echo "release: all cases as expected"
exit $((failures > 0))
