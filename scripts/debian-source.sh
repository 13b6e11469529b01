#!/usr/bin/env bash
# Fetches one of Debian's source packages, checks it and unpacks it once into a cache
# outside the work tree, then prints the folder that holds the unpacked source.
#
#   scripts/debian-source.sh PACKAGE VERSION SHA256
#
# SHA256 is the checksum of the package's upstream tarball (the .orig.tar.* file named in its
# .dsc). The cache folder is named by that checksum, so a changed pin never reuses an old tree.
# apt-get runs with a sources file and lists folder of our own (under the cache), not the
# system's; the archive's address is taken from the system's own Debian entry.
# The cache is $VORNITCH_CACHE, or ~/.cache/vornitch (scripts/lib.sh).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
[[ $# -eq 3 ]] || {
    echo "usage: $0 PACKAGE VERSION SHA256" >&2
    exit 2
}
package=$1 version=$2 sha256=$3
cache=$(vornitch_cache)
tree=$cache/src/$package-${sha256:0:16}
if [[ -f $tree/.unpacked ]]; then
    echo "$tree"
    exit 0
fi

# One fetch at a time (the builds of one CI run may ask at once); a fetch waited for may be this one.
mkdir -p "$cache/src"
exec 9>"$cache/src/.fetch.lock"
flock 9
if [[ -f $tree/.unpacked ]]; then
    echo "$tree"
    exit 0
fi

command -v dpkg-source >/dev/null || bash "$(dirname "$0")/install-deps.sh" >&2

apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$cache/src"
# The suite the package comes from: bookworm unless DEBIAN_SOURCE_SUITE says otherwise.
suite=${DEBIAN_SOURCE_SUITE:-bookworm}
uri=""
for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    uri=$(awk '/^URIs:/ && $2 ~ /debian\/?$/ {print $2; exit}' "$f")
    [[ -n $uri ]] && break
done
if [[ -z $uri && -f /etc/apt/sources.list ]]; then
    uri=$(awk '$1 == "deb" && $0 ~ /debian\/? / {for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) {print $i; exit}}' /etc/apt/sources.list)
fi
[[ -n $uri ]] || {
    echo "$0: no Debian archive entry found in the system's apt sources" >&2
    exit 1
}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
list="deb-src [signed-by=$keyring] $uri $suite main"
if [[ ! -f $apt_dir/sources.list ]] || [[ "$(cat "$apt_dir/sources.list")" != "$list" ]]; then
    echo "$list" >"$apt_dir/sources.list"
    rm -f "$apt_dir/.updated"
fi
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o APT::Sandbox::User=root)
if [[ ! -f $apt_dir/.updated ]]; then
    apt-get "${apt_opts[@]}" -qq update >&2
    touch "$apt_dir/.updated"
fi

work=$(mktemp -d "$cache/src/.fetch-XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get "${apt_opts[@]}" -qq source --download-only "$package=$version" >&2)
orig=$(find "$work" -maxdepth 1 -name "*.orig.tar.*" ! -name "*.asc" | head -n 1)
[[ -n $orig ]] || {
    echo "$0: $package $version: no upstream tarball was fetched" >&2
    exit 1
}
got=$(sha256sum "$orig" | cut -d' ' -f1)
[[ $got == "$sha256" ]] || {
    echo "$0: $package $version: checksum of $(basename "$orig") is $got, expected $sha256" >&2
    exit 1
}
dsc=$(find "$work" -maxdepth 1 -name "*.dsc" | head -n 1)
(cd "$work" && dpkg-source -x --skip-patches "$(basename "$dsc")" unpacked >/dev/null 2>&1) || {
    echo "$0: $package $version: could not unpack the source package" >&2
    exit 1
}
# Debian's own patches are applied as the package's quilt series lists them.
if [[ -f $work/unpacked/debian/patches/series ]]; then
    while read -r patch _; do
        [[ -z $patch || $patch == \#* ]] && continue
        patch -d "$work/unpacked" -p1 -s <"$work/unpacked/debian/patches/$patch"
    done <"$work/unpacked/debian/patches/series"
fi
rm -rf "$tree"
mv "$work/unpacked" "$tree"
touch "$tree/.unpacked"
echo "$tree"
