#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need,
# only those that are missing. Runs apt-get as root, or through sudo.
#   scripts/install-deps.sh                   libxmp is built from its source package
#   scripts/install-deps.sh --system-libxmp   also the system's libxmp (-DVORNITCH_SYSTEM_LIBXMP=ON)
#   scripts/install-deps.sh PACKAGE...        also these (the fuzz, Windows and web scripts' own)
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    dpkg-dev patch
    libgtest-dev libbenchmark-dev
    libsdl2-dev libpng-dev libfreetype-dev fonts-dejavu-core
    xvfb xauth xdotool x11-apps ffmpeg openmpt123
    lintian clang-format-14
)
# dpkg-dev unpacks libxmp's source package (scripts/debian-source.sh), patch applies our patches.
for arg in "$@"; do
    if [[ "$arg" == "--system-libxmp" ]]; then packages+=(libxmp-dev); else packages+=("$arg"); fi
done
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "installing: ${missing[*]}" >&2
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
