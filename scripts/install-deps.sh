#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need,
# only those that are missing. Runs apt-get as root, or through sudo. Every
# script installs what it needs through this one.
#   scripts/install-deps.sh                   libxmp is built from its source package
#   scripts/install-deps.sh --system-libxmp   also the system's libxmp (-DVORNITCH_SYSTEM_LIBXMP=ON)
#   scripts/install-deps.sh PACKAGE...        also these (the fuzz, Windows and web scripts' own)
# When another program holds the package manager's lock (an unattended upgrade,
# another apt-get), it waits for it, up to VORNITCH_APT_WAIT seconds (600).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
packages=(
    build-essential cmake pkg-config ccache
    dpkg-dev patch
    libgtest-dev libbenchmark-dev
    libsdl2-dev libpng-dev libisal-dev libfreetype-dev fonts-dejavu-core
    xvfb xauth xdotool x11-apps ffmpeg imagemagick openmpt123
    lintian clang-format-14
)
# dpkg-dev unpacks libxmp's source package (scripts/debian-source.sh), patch applies our patches,
# ccache keeps what was compiled (scripts/lib.sh); libisal-dev compresses the PNG frames, which
# ImageMagick and ffmpeg read back in the tests.
for arg in "$@"; do
    if [[ "$arg" == "--system-libxmp" ]]; then packages+=(libxmp-dev); else packages+=("$arg"); fi
done
# A package counts as there when it is installed, or when a program of its name is (node's own
# npm, say, which Debian's npm package would conflict with).
missing_packages() {
    missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            command -v "$p" >/dev/null || missing+=("$p")
    done
}
missing_packages
[[ ${#missing[@]} -eq 0 ]] && exit 0

# The scripts of one CI run may ask at the same time: one installs, the others wait and look again.
cache=$(vornitch_cache)
mkdir -p "$cache"
exec 9>"$cache/.install-deps.lock"
flock 9
missing_packages
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
wait_seconds=${VORNITCH_APT_WAIT:-600}
# apt-get waits for dpkg's lock itself (DPkg::Lock::Timeout); the package lists' lock, which
# `update` takes, it does not wait for, so a refusal over a lock is tried again until the time is up.
apt_get() {
    local deadline=$((SECONDS + wait_seconds)) log
    log=$(mktemp)
    while true; do
        if "${sudo[@]}" apt-get -o "DPkg::Lock::Timeout=$wait_seconds" "$@" 2>"$log"; then
            rm -f "$log"
            return 0
        fi
        if grep -q "Could not get lock\|Unable to lock\|is another process using it" "$log" &&
            ((SECONDS < deadline)); then
            echo "apt-get $1: the package manager is busy; waiting for it" >&2
            sleep 5
            continue
        fi
        cat "$log" >&2
        rm -f "$log"
        return 1
    done
}
# A package of another architecture (libsdl2-dev:arm64, for the ARM build) needs that architecture
# added to dpkg's list first (multiarch).
for p in "${missing[@]}"; do
    [[ $p == *:* ]] || continue
    arch=${p##*:}
    if [[ $arch != "$(dpkg --print-architecture)" ]] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        "${sudo[@]}" dpkg --add-architecture "$arch"
    fi
done
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
