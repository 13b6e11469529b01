#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need,
# only those that are missing. Runs apt-get as root, or through sudo.
set -euo pipefail
packages=(
    build-essential cmake pkg-config
    libgtest-dev libbenchmark-dev
    libsdl2-dev libxmp-dev libpng-dev libfreetype-dev fonts-dejavu-core
    xvfb xauth xdotool x11-apps ffmpeg openmpt123
    dpkg-dev lintian clang-format-14
)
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
