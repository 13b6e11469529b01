# What the scripts share; sourced by each of them (`source scripts/lib.sh`), not run.
#
#   vornitch_jobs         how many jobs a build or a test run starts at once: $VORNITCH_JOBS, or
#                         as many as this process has cores (nproc, which honours taskset)
#   vornitch_cache        the folder of everything kept between runs (the unpacked Debian sources,
#                         the Windows libraries, the compiler cache): $VORNITCH_CACHE, or
#                         vornitch/ in $XDG_CACHE_HOME (~/.cache)
#   vornitch_cmake_flags  the CMake flags every build tree is configured with: the compiler
#                         cache as the compilers' launcher, and -DVORNITCH_WERROR=ON in CI
#   vornitch_sanitizer_flags  the build type's flags of the sanitizer and fuzz builds
#                         (RelWithDebInfo at -O1; the sanitizers add the line tables)
#   vornitch_build [--with WRAPPER] DIR [CMAKE_FLAGS...] [-- TARGETS...]
#                         configures DIR with those flags (through WRAPPER, emcmake say, when
#                         given) and builds the targets (all without any), one script at a time
#                         in a tree (the CI's steps share build/). A tree last configured with the
#                         same flags is not configured again: its build does that itself when a
#                         CMake file has changed.
#   vornitch_npm_modules DIR
#                         the node_modules folder of DIR's package.json and package-lock.json
#                         (npm, pinned by the lock file), installed once for each lock file in
#                         the cache; prints its path
#
# The compiler cache is Debian's ccache, in $(vornitch_cache)/ccache, at most $VORNITCH_CCACHE_SIZE
# (5G); VORNITCH_CCACHE=0 builds without it.

vornitch_jobs() {
    local jobs=${VORNITCH_JOBS:-$(nproc)}
    [[ $jobs =~ ^[1-9][0-9]*$ ]] || {
        echo "VORNITCH_JOBS must be a number of jobs, not '$jobs'" >&2
        return 1
    }
    echo "$jobs"
}

vornitch_cache() {
    echo "${VORNITCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vornitch}"
}

# Prints one flag a line (read them with mapfile).
vornitch_cmake_flags() {
    if [[ ${VORNITCH_CCACHE:-1} != 0 ]] && command -v ccache >/dev/null; then
        echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache"
        echo "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    fi
    # In CI a new warning fails the build; by hand it is only shown.
    [[ ${CI:-} == true ]] && echo "-DVORNITCH_WERROR=ON"
    return 0
}

vornitch_sanitizer_flags=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG"
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG")

vornitch_build() {
    local dir flags=() targets=() wrapper=()
    if [[ ${1:-} == --with ]]; then
        wrapper=("$2")
        shift 2
    fi
    dir=$1
    shift
    while [[ $# -gt 0 && $1 != -- ]]; do
        flags+=("$1")
        shift
    done
    [[ $# -gt 0 ]] && shift
    targets=("$@")
    # The compiler cache as the launcher, unless the caller names a launcher of its own.
    if [[ " ${flags[*]} " == *" -DCMAKE_CXX_COMPILER_LAUNCHER="* ]]; then
        mapfile -t -O "${#flags[@]}" flags < <(vornitch_cmake_flags | grep -v '_COMPILER_LAUNCHER=')
    else
        mapfile -t -O "${#flags[@]}" flags < <(vornitch_cmake_flags)
    fi
    mkdir -p "$dir"
    (
        flock 9
        local stamp=$dir/.vornitch-configured wanted
        wanted=$(printf '%s\n' "${wrapper[@]}" "${flags[@]}")
        if [[ ! -f $dir/CMakeCache.txt || ! -f $stamp || $(<"$stamp") != "$wanted" ]]; then
            rm -f "$stamp"
            "${wrapper[@]}" cmake -S . -B "$dir" "${flags[@]}" >/dev/null
            printf '%s\n' "$wanted" >"$stamp"
        fi
        if [[ ${#targets[@]} -gt 0 ]]; then
            cmake --build "$dir" -j "$(vornitch_jobs)" --target "${targets[@]}"
        else
            cmake --build "$dir" -j "$(vornitch_jobs)"
        fi
    ) 9>"$dir/.vornitch-build.lock"
}

vornitch_npm_modules() {
    local dir=$1 modules
    modules=$(vornitch_cache)/npm-$(basename "$dir")-$(sha256sum "$dir/package-lock.json" | cut -c1-16)
    if [[ ! -f $modules/.installed ]]; then
        rm -rf "$modules"
        mkdir -p "$modules"
        cp "$dir/package.json" "$dir/package-lock.json" "$modules/"
        (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error) >&2
        touch "$modules/.installed"
    fi
    echo "$modules/node_modules"
}

# The compiler cache's settings, for every compiler the scripts start. Paths under the work tree
# are hashed relative to it, so a clone elsewhere finds what another clone compiled.
export CCACHE_DIR=${CCACHE_DIR:-$(vornitch_cache)/ccache}
export CCACHE_MAXSIZE=${VORNITCH_CCACHE_SIZE:-5G}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
# Nor is the build folder part of the hash (it is written into the debugging information only).
export CCACHE_NOHASHDIR=1
# A compile is looked up by its source and the headers it read (the compiler's own -MD list, which
# every build tree's compile line asks for), never by its preprocessed text: a miss then costs the
# compile alone, not the preprocessor's run first (about a tenth of a cold build).
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}
# The test programs' precompiled header (tests/CMakeLists.txt) is cached too: it holds no
# __DATE__ or __TIME__, and the macros it was built with are on the compile line ccache hashes.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
