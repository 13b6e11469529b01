#!/usr/bin/env bash
# Cross-compiles the Windows release on this Debian machine with mingw-w64 and
# writes build-windows/vornitch-VERSION-windows.zip: vornitch.exe,
# vornitch-capture.exe, vornitch-pak.exe (static: no DLLs of their own), the
# default data, a README.txt and the licences.
#   scripts/windows.sh          build and package
#   scripts/windows.sh --check  then run the tests and the checks under Wine
#                               (scripts/windows-check.sh)
# The default data is made by the native build in build/ (its vornitch-assets);
# the libraries for Windows are built once from Debian's sources into
# ~/.cache/vornitch/win64 (scripts/windows-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
check=false
[[ "${1:-}" == "--check" ]] && check=true

packages=(g++-mingw-w64-x86-64-posix)
$check && packages+=(wine wine64)
bash scripts/install-deps.sh "${packages[@]}"

# The default data, and the native programs the checks compare with.
vornitch_build build -- default_assets vornitch-capture vornitch-pak vornitch

prefixes=$(bash scripts/windows-deps.sh)
flags=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake "-DCMAKE_PREFIX_PATH=$prefixes"
    "-DVORNITCH_PREMADE_DATA_DIR=$PWD/build/data" -DVORNITCH_BENCH=OFF)
# The test programs are built only where Wine runs them.
if $check; then
    flags+=(-DVORNITCH_TESTS=ON "-DVORNITCH_NATIVE_BUILD_DIR=$PWD/build")
else
    flags+=(-DVORNITCH_TESTS=OFF)
fi
vornitch_build build-windows "${flags[@]}"
echo "written: build-windows/vornitch-$(sed -n 's/^project(vornitch VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)-windows.zip"

$check && exec bash scripts/windows-check.sh
exit 0
