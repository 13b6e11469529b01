#!/usr/bin/env bash
# Builds the presentation as a web page in build-web/site, with the default data of a native
# build, and serves it on 127.0.0.1 (scripts/serve-site.py, Python's built-in server sending
# the precompressed FILE.gz beside each file to browsers that take gzip).
#
#   scripts/web.sh [--port N]     build, then serve (Ctrl+C stops the server); without --port,
#                                 8080, or the next free port when 8080 is taken
#   scripts/web.sh --build-only   build only
#   scripts/web.sh --tests        build only, the tests that run under node too (scripts/web-test.sh)
#
# Installs what it needs from Debian (emscripten and the native build's packages). Any static
# file server will do for build-web/site: it needs no special headers.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
root=$PWD
tests=OFF
port=8080
pick=--pick
serve=1
while [[ $# -gt 0 ]]; do
    case $1 in
        --port) port=${2:?--port needs a number}; pick=; shift 2 ;;
        --build-only) serve=0; shift ;;
        --tests) serve=0; tests=ON; shift ;;
        *) echo "usage: $0 [--port N] [--build-only] [--tests]" >&2; exit 2 ;;
    esac
done

bash scripts/install-deps.sh emscripten python3

# Debian's emscripten takes acorn from Debian's node modules; a node from elsewhere does not
# look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The default data, made by the native tools.
vornitch_build build -- default_assets vornitch-capture vornitch-pak

# The presentation for the web; libxmp comes from the same Debian source package as the native
# build's (cmake/libxmp.cmake). A second build without WebAssembly's SIMD serves browsers
# without it.
# emar and emranlib only start LLVM's own archiver in Python (0.15 s for each library): the
# build starts it itself.
llvm=$(em-config LLVM_ROOT)
llvm_version=$(em-config LLVM_ADD_VERSION)
flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_AR="$llvm/llvm-ar${llvm_version:+-$llvm_version}"
    -DCMAKE_RANLIB="$llvm/llvm-ranlib${llvm_version:+-$llvm_version}")

# Each file compiled by emscripten's clang itself, with the flags em++ gives it (em++ --cflags,
# asked once): the same objects, without the Python that em++ starts for every file (0.2 s of
# processor time each). The links go through em++.
compile_direct() { # TREE: writes TREE/em-compile, the compilers' launcher
    local tree=$1 cache=()
    vornitch_cmake_flags | grep -q '_COMPILER_LAUNCHER=ccache' && cache=(ccache)
    mkdir -p "$tree"
    {
        echo '#!/bin/sh'
        echo '# em++ or emcc ARGS...: their compile, as emscripten runs clang for it (scripts/web.sh).'
        echo 'case $1 in'
        echo "    *++) shift; exec ${cache[*]} $(printf '%q' "$llvm/clang++${llvm_version:+-$llvm_version}") $cflags "\$@" ;;"
        echo "    *) shift; exec ${cache[*]} $(printf '%q' "$llvm/clang${llvm_version:+-$llvm_version}") $cflags "\$@" ;;"
        echo 'esac'
    } >"$tree/em-compile.new"
    chmod +x "$tree/em-compile.new"
    # Replaced only when it changes, and whole: a build of the tree may be running.
    if cmp -s "$tree/em-compile.new" "$tree/em-compile"; then
        rm "$tree/em-compile.new"
    else
        mv "$tree/em-compile.new" "$tree/em-compile"
    fi
    echo "-DCMAKE_C_COMPILER_LAUNCHER=$root/$tree/em-compile"
    echo "-DCMAKE_CXX_COMPILER_LAUNCHER=$root/$tree/em-compile"
}
cflags=$(em++ --cflags)

# Both trees through the one build helper (scripts/lib.sh), with emcmake: one build at a time in
# a tree, and a tree configured again only when its flags change, so that web-test.sh's build
# after this one's only finds everything up to date.
mapfile -t direct < <(compile_direct build-web-plain)
vornitch_build --with emcmake build-web-plain "${flags[@]}" "${direct[@]}" -DVORNITCH_WEB_SIMD=OFF \
    -- vornitch-web vornitch-web-capture
mapfile -t direct < <(compile_direct build-web)
vornitch_build --with emcmake build-web "${flags[@]}" "${direct[@]}" -DVORNITCH_WEB_DATA="$root/build/data" \
    -DVORNITCH_WEB_PLAIN_SITE="$root/build-web-plain/site" -DVORNITCH_WEB_TESTS=$tests

# Each file also precompressed, for servers that send FILE.gz in its place.
find build-web/site -type f ! -name '*.gz' ! -name '*.png' ! -name '*.ico' -exec gzip -9 -k -f -n {} +

[[ $serve -eq 1 ]] || exit 0
exec python3 scripts/serve-site.py build-web/site "$port" $pick
