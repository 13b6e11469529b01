#!/usr/bin/env bash
# The web build's tests: the graphics tests compiled to WebAssembly, run by node (every
# pixel kernel path against the plain rule, the WebAssembly SIMD path among them), then the
# page in a real browser: builds the page (scripts/web.sh --build-only), installs Debian's
# chromium and the test driver (puppeteer-core and axe-core, from npm, into build-web/test-driver),
# runs web/test/web_test.mjs against build-web/site, then the capture mode in Debian's firefox-esr
# (web/test/firefox_smoke.mjs).
#
#   scripts/web-test.sh [--bench]   --bench runs the figures (web/test/web_bench.mjs) instead
set -euo pipefail
cd "$(dirname "$0")/.."
script=web_test.mjs
[[ ${1:-} == --bench ]] && script=web_bench.mjs

./scripts/web.sh --build-only
missing=()
for p in chromium firefox-esr npm; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || command -v "$p" >/dev/null ||
        missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "installing: ${missing[*]}" >&2
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ $script == web_test.mjs ]]; then
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    cmake -S . -B build-web -DVORNITCH_WEB_UNIT_TESTS=ON >/dev/null
    cmake --build build-web -j8 --target graphics_tests
    node build-web/web/graphics_tests.js --gtest_brief=1
fi

driver=build-web/test-driver
mkdir -p "$driver"
cp web/test/package.json web/test/package-lock.json web/test/*.mjs "$driver/"
if ! cmp -s web/test/package-lock.json "$driver/node_modules/.package-lock.json.installed" 2>/dev/null; then
    (cd "$driver" && npm ci --no-audit --no-fund --loglevel=error)
    cp web/test/package-lock.json "$driver/node_modules/.package-lock.json.installed"
fi
node "$driver/$script" build-web/site build/tools/vornitch-capture build-web/screenshots
if [[ $script == web_test.mjs ]]; then
    node "$driver/firefox_smoke.mjs" build-web/site build/tools/vornitch-capture
fi
