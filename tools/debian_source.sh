# SPDX-License-Identifier: GPL-2.0-or-later
# Debian source packages through an apt folder of our own, for the scripts
# that build a library from Debian's source (tools/fuzz_freetype.sh,
# tools/build_web.sh). Source it; it defines functions only.
#
# The folder's sources are the machine's own: every deb entry of the
# configured apt sources becomes a deb-src entry, so the sources come from
# whatever mirror the machine uses. The system's apt setup is neither
# changed nor locked.

# quorvane_source_apt FOLDER
# Sets up FOLDER (sources, index, download cache) and brings its index up to
# date. Sets quorvane_apt_options for apt-get and apt-cache.
quorvane_source_apt() {
    local apt=$1
    rm -rf "$apt/parts"
    mkdir -p "$apt/parts" "$apt/state/lists/partial" "$apt/cache/archives/partial"
    : >"$apt/sources.list"
    [ ! -f /etc/apt/sources.list ] || quorvane_deb_src_lines </etc/apt/sources.list >"$apt/sources.list"
    local file
    for file in /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && quorvane_deb_src_lines <"$file" >"$apt/parts/${file##*/}"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && quorvane_deb_src_stanzas <"$file" >"$apt/parts/${file##*/}"
    done
    # Downloads run as root (no _apt sandbox user needs to reach the
    # folder); the folder is ours alone, so apt's lock on the system's lists
    # is not taken.
    quorvane_apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
        -o "Dir::State=$apt/state" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root
        -o Debug::NoLocking=true)
    apt-get "${quorvane_apt_options[@]}" -qq update >&2
}

# One-line sources ("deb [options] URI suite components"): each deb line
# again as deb-src; other lines are dropped.
quorvane_deb_src_lines() {
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p'
}

# deb822 sources: each stanza whose Types name deb, with Types deb-src.
quorvane_deb_src_stanzas() {
    awk 'BEGIN { RS = ""; ORS = "\n\n"; FS = "\n" }
        {
            binary = 0
            for (i = 1; i <= NF; i++)
                if ($i ~ /^Types:/ && (" " substr($i, 7) " ") ~ /[[:space:]]deb[[:space:]]/) {
                    $i = "Types: deb-src"
                    binary = 1
                }
            if (binary) {
                stanza = $1
                for (i = 2; i <= NF; i++) stanza = stanza "\n" $i
                print stanza
            }
        }'
}

# quorvane_source_versions PACKAGE
# The versions of the source package the sources have, newest first, one a
# line.
quorvane_source_versions() {
    local versions
    versions=$(apt-cache "${quorvane_apt_options[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -Vru)
    if [ -z "$versions" ]; then
        echo "no source package $1 found in the machine's apt sources" >&2
        return 1
    fi
    echo "$versions"
}

# quorvane_fetch_source PACKAGE VERSION FOLDER
# Unpacks that source into a new FOLDER and prints the path of its tree;
# fails when the source cannot be downloaded.
quorvane_fetch_source() {
    rm -rf "$3"
    mkdir -p "$3"
    (cd "$3" && apt-get "${quorvane_apt_options[@]}" -qq source "$1=$2" >&2) || return 1
    find "$3" -mindepth 1 -maxdepth 1 -type d
}

# quorvane_built_source PACKAGE PREFIXES BUILDER [ARGS...]
# The prefix of a build of the newest version of the source package that can
# be had: PREFIXES/VERSION when it is there from an earlier run, otherwise
# made there by "BUILDER TREE PREFIX ARGS...". A version whose source cannot
# be downloaded (a mirror may list a security update it does not carry) is
# passed over for the next older one.
quorvane_built_source() {
    local package=$1 prefixes=$2 builder=$3 version prefix tree
    for version in $(quorvane_source_versions "$package"); do
        prefix=$prefixes/${version//:/_}  # no colon, which search paths take apart
        if [ -f "$prefix/done" ]; then
            echo "$prefix"
            return 0
        fi
        echo "$package $version from Debian's source package" >&2
        if ! tree=$(quorvane_fetch_source "$package" "$version" "$prefixes/source"); then
            echo "$package $version could not be downloaded; trying an older version" >&2
            continue
        fi
        rm -rf "$prefix"
        "$builder" "$tree" "$prefix" "${@:4}" >&2
        rm -rf "$prefixes/source"
        touch "$prefix/done"
        echo "$prefix"
        return 0
    done
    echo "no version of the source package $package could be downloaded" >&2
    return 1
}
