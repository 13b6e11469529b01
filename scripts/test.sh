#!/usr/bin/env bash
# Sets everything up, builds and runs every test.
#   scripts/test.sh             the normal build, in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer, in build-sanitize/
# VORNITCH_JOBS sets how many jobs build and test at once (scripts/lib.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
bash scripts/install-deps.sh
build=build
flags=()
if [[ "${1:-}" == "--sanitize" ]]; then
    build=build-sanitize
    flags=(-DVORNITCH_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNITCH_BENCH=OFF)
fi
vornitch_build "$build" "${flags[@]}"
ctest --test-dir "$build" --output-on-failure -j "$(vornitch_jobs)"
