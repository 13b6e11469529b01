# Cross-compiling for 64-bit ARM Linux with Debian's cross compilers and Debian's arm64 libraries
# installed beside the build machine's own (multiarch: libsdl2-dev:arm64 and the like).
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(VORNITCH_CROSS aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${VORNITCH_CROSS}-gcc)
set(CMAKE_CXX_COMPILER ${VORNITCH_CROSS}-g++)
# The multiarch folders: /usr/lib/aarch64-linux-gnu, /usr/include/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE ${VORNITCH_CROSS})

# Libraries and headers for ARM only: the cross sysroot and the multiarch folders under /usr,
# never the build machine's own (whose libraries live in x86_64-linux-gnu folders).
set(CMAKE_FIND_ROOT_PATH /usr/${VORNITCH_CROSS} /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the arm64 packages' files (and the ones for any architecture).
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${VORNITCH_CROSS}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The programs run under qemu-user (no binfmt registration needed), with the arm64 C library that
# the multiarch packages install under / as an arm64 system has it: its loader
# (/lib/ld-linux-aarch64.so.1) and its libc.so.6 come from the same build. The cross compiler's own
# copy in /usr/aarch64-linux-gnu/lib is an older build of the same release, and its loader with the
# multiarch libc.so.6 hangs in the first pthread_create.
find_program(VORNITCH_QEMU qemu-aarch64)
if(VORNITCH_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNITCH_QEMU} -L /)
endif()
