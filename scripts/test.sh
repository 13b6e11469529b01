#!/usr/bin/env bash
# Sets everything up, builds and runs every test.
#   scripts/test.sh             the normal build, in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer, in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=build
flags=()
if [[ "${1:-}" == "--sanitize" ]]; then
    build=build-sanitize
    flags=(-DVORNITCH_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNITCH_BENCH=OFF)
fi
# In CI a new warning fails the build; by hand it is only shown.
[[ "${CI:-}" == "true" ]] && flags+=(-DVORNITCH_WERROR=ON)
cmake -S . -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
