#!/usr/bin/env bash
# Cross-compiles the 64-bit ARM Linux release on this Debian machine with Debian's aarch64
# compilers and Debian's arm64 libraries (multiarch), in build-arm64/, and writes the Debian
# package build-arm64/vornitch_VERSION_arm64.deb (for Raspberry Pi OS 64-bit and other arm64
# Debian-family systems).
#   scripts/arm64.sh          build and package
#   scripts/arm64.sh --check  then run the tests and the checks under qemu-user
#                             (scripts/arm64-check.sh)
# The default data is made by the native build in build/ (its vornitch-assets), which the checks
# also compare with. libxmp is built from Debian's source package, as in every build
# (cmake/libxmp.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
check=false
[[ "${1:-}" == "--check" ]] && check=true

# qemu-user runs the build's own tool that makes the icon, and the checks.
packages=(g++-aarch64-linux-gnu qemu-user libsdl2-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64)
$check && packages+=(libgtest-dev:arm64)
bash scripts/install-deps.sh "${packages[@]}"

# The default data, and the native programs the checks compare with.
vornitch_build build -- default_assets vornitch-capture vornitch-pak vornitch

# No fused multiply-adds (ARM's compilers form them by default): the project's CMake turns them
# off for every build.
flags=(-DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake "-DVORNITCH_PREMADE_DATA_DIR=$PWD/build/data"
    -DVORNITCH_BENCH=OFF)
# The test programs are built only where qemu runs them.
if $check; then flags+=(-DVORNITCH_TESTS=ON); else flags+=(-DVORNITCH_TESTS=OFF); fi
vornitch_build build-arm64 "${flags[@]}"
rm -f build-arm64/vornitch_*_arm64.deb
(cd build-arm64 && cpack -G DEB >cpack.log 2>&1) || {
    cat build-arm64/cpack.log >&2
    exit 1
}
echo "written: $(ls build-arm64/vornitch_*_arm64.deb)"

$check && exec bash scripts/arm64-check.sh
exit 0
