#!/usr/bin/env bash
# Builds the third-party libraries for 64-bit Windows (libxmp aside: the
# project's own CMake code builds it from source, cmake/libxmp.cmake) from Debian's source
# packages, once, into a cache outside the work tree, and prints the installed
# prefixes, separated by ';' (for CMAKE_PREFIX_PATH).
#
#   scripts/windows-deps.sh
#
# Each library is installed in $cache/win64/NAME-SHA16, named by the checksum
# of its upstream tarball; a stamp in it records how it was built, so a
# changed pin, recipe or compiler builds it again. All are static libraries:
# the programs need no DLLs of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib.sh"
cache=$(vornitch_cache)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(vornitch_jobs)
# ISA-L's assembly takes nasm.
bash "$root/scripts/install-deps.sh" nasm >&2
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)

# NAME VERSION SHA256 of the upstream tarball (from the package's .dsc).
packages=(
    "zlib 1:1.2.13.dfsg-1 71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1"
    "libpng1.6 1.6.39-2+deb12u5 a00e9d2f2f664186e4202db9299397f851aea71b36a35e74910b8820e380d441"
    "libsdl2 2.26.5+dfsg-1 b3f2c822151804125d08db94c65852f711c2e5df2145a59da120748dc32eb9c3"
    "googletest 1.12.1-0.2 81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2"
    "libisal 2.30.0-5 f363f1be3d657d5676cef5253ee2233e60116e2fa9c9de86881185bf81e0e4b8"
)

prefix_of() { # NAME SHA256
    echo "$cache/win64/$1-${2:0:16}"
}

# The CMake options each library is built with; part of its stamp.
options_of() {
    local zlib
    zlib=$(prefix_of zlib "${packages[0]##* }")
    case $1 in
        zlib) echo "-DBUILD_SHARED_LIBS=OFF" ;;
        libpng1.6) echo "-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF" \
            "-DZLIB_INCLUDE_DIR=$zlib/include -DZLIB_LIBRARY=$zlib/lib/libz.a" ;;
        # SDL with what the programs use (video, the renderers, audio, events, threads, timers):
        # no joysticks, haptics, sensors, power, locale, URLs or Vulkan, a sixth of its build.
        # Built once into the cache, so not through the compiler cache, which SDL's build would
        # take by itself.
        libsdl2) echo "-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF -DSDL_CCACHE=OFF" \
            "-DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF" \
            "-DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_VULKAN=OFF" ;;
        googletest) echo "-DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON" ;;
        # ISA-L has no CMake build: its own makefile for mingw, with nasm, igzip (and the CRCs it
        # takes) alone.
        libisal) echo "make -f Makefile.unx arch=mingw AS=nasm units=igzip lib" ;;
    esac
}

# ISA-L's makefile builds in its source tree: a copy of it in BUILD. The headers go in
# include/isa-l/, as Debian's libisal-dev puts them.
build_isal() { # SOURCE BUILD PREFIX
    cp -r "$1/." "$2" &&
        # shellcheck disable=SC2046  # the make command's words
        (cd "$2" && $(options_of libisal) -j "$jobs" CC=x86_64-w64-mingw32-gcc-posix) &&
        install -D -m 644 "$2/bin/isa-l.a" "$3/lib/libisal.a" &&
        install -d "$3/include/isa-l" &&
        install -m 644 -t "$3/include/isa-l" "$2"/include/*.h
}

install_one() { # NAME SOURCE BUILD PREFIX
    if [[ $1 == zlib ]]; then
        # Debian's zlib source has no Windows resource files, which the DLL
        # needs: only the static library is built, and installed by hand.
        cmake --build "$3" -j "$jobs" --target zlibstatic &&
            install -D -m 644 "$3/libzlibstatic.a" "$4/lib/libz.a" &&
            install -D -m 644 -t "$4/include" "$2/zlib.h" "$3/zconf.h"
    else
        cmake --build "$3" -j "$jobs" && cmake --install "$3"
    fi
}

build_one() { # NAME VERSION SHA256
    local name=$1 version=$2 sha=$3 prefix stamp options src work
    prefix=$(prefix_of "$name" "$sha")
    options=$(options_of "$name")
    # The toolchain's compiler and system lines, not its notes on running tests.
    stamp="$name $version | $options | $compiler | $(grep -E 'CMAKE_(SYSTEM|C|CXX|RC)_|MINGW' \
        "$toolchain" | sha256sum | cut -c1-16)"
    if [[ -f $prefix/.built && "$(cat "$prefix/.built")" == "$stamp" ]]; then
        return 0
    fi
    src=$(bash "$root/scripts/debian-source.sh" "$name" "$version" "$sha")
    echo "building $name $version for Windows" >&2
    work=$(mktemp -d "$cache/win64/.build-XXXXXX")
    rm -rf "$prefix"
    if [[ $name == libisal ]]; then
        build_isal "$src" "$work" "$prefix" >"$work.log" 2>&1
    else
        # shellcheck disable=SC2086  # the options are separate words
        cmake -S "$src" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" $options >"$work.log" 2>&1 &&
            install_one "$name" "$src" "$work" "$prefix" >>"$work.log" 2>&1
    fi || {
        echo "$0: building $name failed; the last lines of $work.log:" >&2
        tail -n 20 "$work.log" >&2
        exit 1
    }
    echo "$stamp" >"$prefix/.built"
    rm -rf "$work" "$work.log"
}

mkdir -p "$cache/win64"
prefixes=()
for p in "${packages[@]}"; do
    # shellcheck disable=SC2086  # NAME VERSION SHA256
    build_one $p
    prefixes+=("$(prefix_of "${p%% *}" "${p##* }")")
done
(
    IFS=';'
    echo "${prefixes[*]}"
)
