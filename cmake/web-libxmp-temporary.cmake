# Temporary: libxmp compiled from Debian's source package for the web build,
# until the shared libxmp source build is in place. Defines the target xmp_web.
set(VORNITCH_LIBXMP_SOURCE "" CACHE PATH "Unpacked libxmp source (scripts/debian-source.sh libxmp ...)")
if(NOT EXISTS "${VORNITCH_LIBXMP_SOURCE}/include/xmp.h")
    message(FATAL_ERROR "VORNITCH_LIBXMP_SOURCE must name an unpacked libxmp source tree")
endif()
# The object lists of the source's own makefiles.
function(xmp_objects makefile variable dir out)
    file(READ ${VORNITCH_LIBXMP_SOURCE}/${makefile} text)
    string(REGEX REPLACE "\\\\\n" " " text "${text}")
    string(REGEX MATCH "\n${variable}[ \t]*=[^\n]*" line "${text}")
    string(REGEX REPLACE "^\n${variable}[ \t]*=" "" line "${line}")
    string(REGEX MATCHALL "[A-Za-z0-9_-]+\\.o" objs "${line}")
    set(files)
    foreach(o ${objs})
        string(REGEX REPLACE "\\.o$" ".c" c ${o})
        list(APPEND files ${VORNITCH_LIBXMP_SOURCE}/${dir}/${c})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()
xmp_objects(src/Makefile SRC_OBJS src core)
list(FILTER core EXCLUDE REGEX "/win32\\.c$")
xmp_objects(src/loaders/Makefile LOADERS src/loaders loaders)
add_library(xmp_web STATIC ${core} ${loaders}
    ${VORNITCH_LIBXMP_SOURCE}/src/loaders/common.c ${VORNITCH_LIBXMP_SOURCE}/src/loaders/iff.c
    ${VORNITCH_LIBXMP_SOURCE}/src/loaders/itsex.c ${VORNITCH_LIBXMP_SOURCE}/src/loaders/asif.c
    ${VORNITCH_LIBXMP_SOURCE}/src/loaders/voltable.c ${VORNITCH_LIBXMP_SOURCE}/src/loaders/sample.c)
target_include_directories(xmp_web PUBLIC ${VORNITCH_LIBXMP_SOURCE}/include
                                   PRIVATE ${VORNITCH_LIBXMP_SOURCE}/src)
target_compile_definitions(xmp_web PUBLIC BUILDING_STATIC
    PRIVATE _REENTRANT HAVE_MKSTEMP HAVE_FNMATCH HAVE_UMASK HAVE_ROUND HAVE_POWF
            LIBXMP_NO_PROWIZARD LIBXMP_NO_DEPACKERS)
target_compile_options(xmp_web PRIVATE -w)
# xmp.h includes <emscripten.h> inside its extern "C" block, which C++ cannot
# take; included first, the header's guard makes that inner include empty.
target_compile_options(xmp_web INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include emscripten.h>")
