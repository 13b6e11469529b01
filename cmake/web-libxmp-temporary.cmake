# Temporary: libxmp compiled from Debian's source package for the web build,
# until the shared libxmp source build is in place. Defines the target xmp_web.
set(VORNITCH_LIBXMP_SOURCE "" CACHE PATH "Unpacked libxmp source (scripts/debian-source.sh libxmp ...)")
if(NOT EXISTS "${VORNITCH_LIBXMP_SOURCE}/include/xmp.h")
    message(FATAL_ERROR "VORNITCH_LIBXMP_SOURCE must name an unpacked libxmp source tree")
endif()
file(GLOB xmp_core ${VORNITCH_LIBXMP_SOURCE}/src/*.c)
list(FILTER xmp_core EXCLUDE REGEX "/win32\\.c$")
file(GLOB xmp_loaders ${VORNITCH_LIBXMP_SOURCE}/src/loaders/*.c)
file(GLOB xmp_prowizard ${VORNITCH_LIBXMP_SOURCE}/src/loaders/prowizard/*.c)
file(GLOB xmp_depackers ${VORNITCH_LIBXMP_SOURCE}/src/depackers/*.c)
add_library(xmp_web STATIC ${xmp_core} ${xmp_loaders} ${xmp_prowizard} ${xmp_depackers})
target_include_directories(xmp_web PUBLIC ${VORNITCH_LIBXMP_SOURCE}/include
                                   PRIVATE ${VORNITCH_LIBXMP_SOURCE}/src)
target_compile_definitions(xmp_web PUBLIC BUILDING_STATIC PRIVATE _REENTRANT HAVE_MKSTEMP HAVE_FNMATCH HAVE_UMASK HAVE_ROUND HAVE_POWF)
target_compile_options(xmp_web PRIVATE -w)
