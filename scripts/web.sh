#!/usr/bin/env bash
# Builds the presentation as a web page in build-web/site, with the default data of a native
# build, and serves it on 127.0.0.1 (scripts/serve-site.py, Python's built-in server sending
# the precompressed FILE.gz beside each file to browsers that take gzip).
#
#   scripts/web.sh [--port N]     build, then serve (Ctrl+C stops the server); without --port,
#                                 8080, or the next free port when 8080 is taken
#   scripts/web.sh --build-only   build only
#
# Installs what it needs from Debian (emscripten and the native build's packages). Any static
# file server will do for build-web/site: it needs no special headers.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
port=8080
pick=--pick
serve=1
while [[ $# -gt 0 ]]; do
    case $1 in
        --port) port=${2:?--port needs a number}; pick=; shift 2 ;;
        --build-only) serve=0; shift ;;
        *) echo "usage: $0 [--port N] [--build-only]" >&2; exit 2 ;;
    esac
done

bash scripts/install-deps.sh emscripten python3

# Debian's emscripten takes acorn from Debian's node modules; a node from elsewhere does not
# look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The default data, made by the native tools.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j8 --target default_assets vornitch-capture vornitch-pak

# The presentation for the web; libxmp comes from the same Debian source package as the native
# build's (cmake/libxmp.cmake). A second build without WebAssembly's SIMD serves browsers
# without it.
emcmake cmake -S . -B build-web-plain -DCMAKE_BUILD_TYPE=Release -DVORNITCH_WEB_SIMD=OFF >/dev/null
cmake --build build-web-plain -j8 --target vornitch-web vornitch-web-capture
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVORNITCH_WEB_DATA="$root/build/data" \
    -DVORNITCH_WEB_PLAIN_SITE="$root/build-web-plain/site" >/dev/null
cmake --build build-web -j8

# Each file also precompressed, for servers that send FILE.gz in its place.
find build-web/site -type f ! -name '*.gz' ! -name '*.png' ! -name '*.ico' -exec gzip -9 -k -f -n {} +

[[ $serve -eq 1 ]] || exit 0
exec python3 scripts/serve-site.py build-web/site "$port" $pick
