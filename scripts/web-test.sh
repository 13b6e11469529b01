#!/usr/bin/env bash
# The web build's tests: those tests/CMakeLists.txt builds for the web, run by ctest under node
# (graphics_tests: every pixel kernel path against the plain rule, the WebAssembly SIMD path among
# them), then the page in a real browser: builds the page (scripts/web.sh), installs Debian's
# chromium and firefox-esr and the test driver (puppeteer-core and axe-core, from npm, pinned by
# web/test/package-lock.json, kept in the cache of scripts/lib.sh), runs web/test/web_test.mjs
# against build-web/site, the capture mode in firefox-esr among its checks (web/test/firefox_smoke.mjs).
#
#   scripts/web-test.sh [--bench]   --bench runs the figures (web/test/web_bench.mjs) instead
#   scripts/web-test.sh --checks clock|rest
#                          only the browser checks that hold the page to the clock, which want the
#                          machine to themselves (CI runs them alone at the end), or only the rest,
#                          with the tests under node
set -euo pipefail
cd "$(dirname "$0")/.."
script=web_test.mjs checks=()
case ${1:-} in
--bench) script=web_bench.mjs ;;
--checks)
    [[ ${2:-} == clock || ${2:-} == rest ]] || {
        echo "usage: scripts/web-test.sh [--bench | --checks clock|rest]" >&2
        exit 2
    }
    checks=(--checks "$2")
    ;;
esac

source scripts/lib.sh
bash scripts/install-deps.sh chromium firefox-esr npm

if [[ $script == web_test.mjs ]]; then
    ./scripts/web.sh --tests
    # The tests the tests' own CMake file builds for the web, under node.
    if [[ "${checks[*]}" != "--checks clock" ]]; then
        NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} ctest --test-dir build-web --output-on-failure
    fi
else
    ./scripts/web.sh --build-only
fi

# The driver's modules are installed once for each lock file, in the cache.
modules=$(vornitch_npm_modules web/test)
driver=build-web/test-driver
mkdir -p "$driver"
cp web/test/*.mjs "$driver/"
ln -sfn "$modules" "$driver/node_modules"
node "$driver/$script" "${checks[@]}" build-web/site build/bin/vornitch-capture build-web/screenshots
