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
    # At -O1, as AddressSanitizer's own guide and the fuzzing services build: a fifth less
    # processor time for the build than -O2, which the tests under the sanitizers hardly give back.
    flags=(-DVORNITCH_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "${vornitch_sanitizer_flags[@]}"
        -DVORNITCH_BENCH=OFF)
fi
vornitch_build "$build" "${flags[@]}"
ctest --test-dir "$build" --output-on-failure -j "$(vornitch_jobs)"
