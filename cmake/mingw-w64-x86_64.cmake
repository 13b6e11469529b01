# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the posix-thread
# compilers, which give std::thread through winpthreads).
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORNITCH_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORNITCH_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORNITCH_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VORNITCH_MINGW}-windres)

# Libraries and headers for Windows come from the sysroot and from the
# prefixes given in CMAKE_PREFIX_PATH, never from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VORNITCH_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the libraries built for Windows, never the build machine's.
set(pkg_config_dirs)
foreach(prefix ${CMAKE_PREFIX_PATH})
    list(APPEND pkg_config_dirs ${prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" pkg_config_dirs "${pkg_config_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${pkg_config_dirs}")

# The test programs run under Wine, in a Wine prefix inside the build folder.
if(EXISTS /usr/lib/wine/wine64 OR EXISTS /usr/bin/wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh
                                      ${CMAKE_BINARY_DIR}/wine)
endif()
