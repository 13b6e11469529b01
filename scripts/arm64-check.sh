#!/usr/bin/env bash
# Proves the 64-bit ARM build (build-arm64/, made by scripts/arm64.sh --check) under qemu-user,
# against the native build in build/:
#   1. every test that needs no window (the window's own programs, live_display_tests,
#      calm_notice_tests and live_smoke_tests, are left to the native build and not built here:
#      under an emulator a window's timing is not the program's, tests/CMakeLists.txt);
#   2. the captures of a table of seeds, keys, calm and sound settings give the native
#      capture's logs and WAVs byte for byte and its frames' pixels (scripts/capture-table.sh);
#   3. the Debian package: its architecture arm64, lintian finds no error, and its capture tool,
#      unpacked outside the source tree, presents the demo on the installed data with the native
#      log.
# qemu-user runs the programs directly (no binfmt registration needed):
# cmake/aarch64-linux-gnu.cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
source scripts/check-lib.sh
root=$PWD
arm=$root/build-arm64
check=$arm/check
native=$root/build/bin/vornitch-capture

deb=$(ls "$arm"/vornitch_*_arm64.deb 2>/dev/null | head -n 1)
require_made "scripts/arm64.sh --check" "${deb:-the arm64 package}" "$native" "$arm/emulated/vornitch-capture"
rm -rf "$check"
mkdir -p "$check"
export SDL_AUDIODRIVER=none # the quiet device: no sound card here

# 1. The test suites.
start=$(seconds)
ctest --test-dir "$arm" -j "$(vornitch_jobs)" --output-on-failure >"$check/ctest.log" 2>&1 ||
    fail "the test suites under qemu (see $check/ctest.log)"
echo "test suites under qemu: $(grep -E 'tests passed' "$check/ctest.log") in $(took "$start")"

# 2. The captures.
start=$(seconds)
if bash scripts/capture-table.sh "$check/table-native" "$native" >"$check/captures.txt" 2>&1 &&
    bash scripts/capture-table.sh "$check/table-arm64" "$arm/emulated/vornitch-capture" \
        >>"$check/captures.txt" 2>&1 &&
    bash scripts/capture-table.sh --compare "$check/table-native" "$check/table-arm64" \
        >>"$check/captures.txt" 2>&1; then
    echo "captures the same as the native ones: $(tail -n 1 "$check/captures.txt"), in $(took "$start")"
else
    fail "the captures (see $check/captures.txt)"
fi

# 3. The package.
start=$(seconds)
[[ $(dpkg-deb -f "$deb" Architecture) == arm64 ]] || fail "$deb is for $(dpkg-deb -f "$deb" Architecture)"
if command -v lintian >/dev/null; then
    lintian --tag-display-limit 0 "$deb" >"$check/lintian.txt" 2>&1 || true
    grep -q '^E:' "$check/lintian.txt" && fail "lintian: $(grep '^E:' "$check/lintian.txt")"
fi
dpkg-deb -x "$deb" "$check/root"
mkdir -p "$check/installed"
(cd "$check/root/usr/share/vornitch" && qemu-aarch64 -L / "$check/root/usr/bin/vornitch-capture" \
    --seed 1 --log "$check/installed/log.tsv" >/dev/null 2>"$check/installed/err.txt") ||
    fail "the installed capture tool: $(head -n 1 "$check/installed/err.txt")"
cmp -s "$check/installed/log.tsv" "$check/table-native/seed-1/log.tsv" ||
    fail "the installed capture tool's log differs from the native one"
echo "package $(basename "$deb"): lintian $(grep -c '^E:' "$check/lintian.txt" 2>/dev/null || true) errors," \
    "the installed capture the native one, in $(took "$start")"

[[ $failed -eq 0 ]] && echo "arm64: every check passed"
exit "$failed"
