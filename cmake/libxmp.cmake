# libxmp, the XM player under the sound kit, as the target `libxmp`.
#
# By default it is built here, as a static library, from Debian's source package of it (fetched
# and checked by scripts/debian-source.sh) with our patches in third_party/libxmp/patches applied
# to a copy in the build tree. Nothing here depends on the host: the same code serves the native
# build and cross builds (mingw-w64, emscripten); libxmp's own configuration macros are set from
# CMake's checks against the target compiler instead of running its configure script.
#
#   -DVORNITCH_LIBXMP_SOURCE_DIR=DIR  an unpacked libxmp source (Debian's patches applied) to use
#                                     instead of fetching one; our patches are applied to a copy
#   -DVORNITCH_SYSTEM_LIBXMP=ON       link the system's libxmp (pkg-config) instead

option(VORNITCH_SYSTEM_LIBXMP "Link the system's libxmp instead of building it from source" OFF)
set(VORNITCH_LIBXMP_SOURCE_DIR "" CACHE PATH
    "Unpacked libxmp source to build; empty: fetched with scripts/debian-source.sh")

set(VORNITCH_LIBXMP_DEBIAN_VERSION 4.5.0-2)
set(VORNITCH_LIBXMP_ORIG_SHA256 7847d262112d14e8442f44e5ac6ed9ddbca54c251284720b563c852b31f26e75)
# 4.6 is the first release that reads fx-overflow.xm safely (our first patch);
# the faults the later patches mend were found by our own fuzzing.
set(VORNITCH_LIBXMP_FIXED_VERSION 4.6)

if(VORNITCH_SYSTEM_LIBXMP)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(XMP REQUIRED IMPORTED_TARGET libxmp)
    if(XMP_VERSION VERSION_LESS VORNITCH_LIBXMP_FIXED_VERSION)
        message(WARNING "The system's libxmp ${XMP_VERSION} reads out of bounds on some songs "
                        "(tests/fixtures/fx-overflow.xm), and the sanitizers do not see into it.")
    endif()
    add_library(libxmp INTERFACE)
    target_link_libraries(libxmp INTERFACE PkgConfig::XMP)
    return()
endif()

# The unpacked source: given, or fetched (once; later runs find it in the cache at once).
set(libxmp_source ${VORNITCH_LIBXMP_SOURCE_DIR})
if(NOT libxmp_source)
    find_program(VORNITCH_BASH bash REQUIRED)
    execute_process(
        COMMAND ${VORNITCH_BASH} ${CMAKE_CURRENT_LIST_DIR}/../scripts/debian-source.sh libxmp
                ${VORNITCH_LIBXMP_DEBIAN_VERSION} ${VORNITCH_LIBXMP_ORIG_SHA256}
        OUTPUT_VARIABLE libxmp_source
        OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE fetch_status)
    if(NOT fetch_status EQUAL 0)
        message(FATAL_ERROR "Could not fetch libxmp's source (scripts/debian-source.sh failed); "
                            "give an unpacked one with -DVORNITCH_LIBXMP_SOURCE_DIR=DIR or use "
                            "-DVORNITCH_SYSTEM_LIBXMP=ON")
    endif()
endif()
if(NOT EXISTS ${libxmp_source}/include/xmp.h OR NOT EXISTS ${libxmp_source}/src/Makefile)
    message(FATAL_ERROR "${libxmp_source} does not hold libxmp's source (include/xmp.h, src/Makefile)")
endif()

# Our patches go to a copy in the build tree, made again whenever the source or a patch changes.
file(GLOB libxmp_patches CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../third_party/libxmp/patches/*.patch)
list(SORT libxmp_patches)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${libxmp_patches})
set(libxmp_stamp "${libxmp_source}")
foreach(patch IN LISTS libxmp_patches)
    file(SHA256 ${patch} patch_sha256)
    string(APPEND libxmp_stamp "\n${patch_sha256}")
endforeach()
set(libxmp_dir ${CMAKE_BINARY_DIR}/third_party/libxmp)
set(libxmp_stamp_file ${libxmp_dir}/.vornitch-stamp)
set(old_stamp "")
if(EXISTS ${libxmp_stamp_file})
    file(READ ${libxmp_stamp_file} old_stamp)
endif()
if(NOT old_stamp STREQUAL libxmp_stamp)
    find_program(VORNITCH_PATCH patch REQUIRED)
    file(REMOVE_RECURSE ${libxmp_dir})
    file(MAKE_DIRECTORY ${libxmp_dir})
    file(COPY ${libxmp_source}/include ${libxmp_source}/src DESTINATION ${libxmp_dir})
    foreach(patch IN LISTS libxmp_patches)
        execute_process(COMMAND ${VORNITCH_PATCH} -p1 -s -N -i ${patch}
                        WORKING_DIRECTORY ${libxmp_dir} RESULT_VARIABLE patch_status)
        if(NOT patch_status EQUAL 0)
            message(FATAL_ERROR "${patch} does not apply to ${libxmp_source}")
        endif()
    endforeach()
    file(WRITE ${libxmp_stamp_file} "${libxmp_stamp}")
endif()

# The sources, as libxmp's own Makefiles list them: `variable = a.o b.o ...`, where an item
# `$(OTHER)` stands for another variable of the same file.
function(libxmp_makefile_sources makefile variable out)
    file(READ ${libxmp_dir}/${makefile} text)
    string(REPLACE "\\\n" " " text "${text}")
    set(pending ${variable})
    set(sources "")
    get_filename_component(folder ${makefile} DIRECTORY)
    while(pending)
        list(POP_FRONT pending name)
        if(NOT text MATCHES "(^|\n)${name}[ \t]*=([^\n]*)")
            message(FATAL_ERROR "${makefile} has no ${name}")
        endif()
        string(REGEX MATCHALL "[^ \t]+" items "${CMAKE_MATCH_2}")
        foreach(item IN LISTS items)
            if(item MATCHES "^\\$\\(([A-Za-z0-9_]+)\\)$")
                list(APPEND pending ${CMAKE_MATCH_1})
            elseif(item MATCHES "^(.+)\\.o$")
                list(APPEND sources ${libxmp_dir}/${folder}/${CMAKE_MATCH_1}.c)
            endif()
        endforeach()
    endwhile()
    set(${out} ${${out}} ${sources} PARENT_SCOPE)
endfunction()

# The core player (LIBXMP_CORE_PLAYER, libxmp's own switch): the programs play XM alone, so
# neither the other formats' loaders nor the depackers are built. The sources are libxmp's own
# list less what only the full player uses, the XM loader with the loaders' shared helpers, and
# our format table in place of format.c (which lists every loader).
set(libxmp_sources "")
libxmp_makefile_sources(src/Makefile SRC_OBJS libxmp_sources)
foreach(full_player_only format extras med_extras hmn_extras md5 tempfile mkstemp mix_paula)
    list(REMOVE_ITEM libxmp_sources ${libxmp_dir}/src/${full_player_only}.c)
endforeach()
list(APPEND libxmp_sources ${libxmp_dir}/src/loaders/common.c ${libxmp_dir}/src/loaders/sample.c
     ${libxmp_dir}/src/loaders/xm_load.c
     ${CMAKE_CURRENT_LIST_DIR}/../third_party/libxmp/core_format.c)

add_library(libxmp STATIC ${libxmp_sources})
set_target_properties(libxmp PROPERTIES OUTPUT_NAME xmp)
target_include_directories(libxmp PUBLIC ${libxmp_dir}/include PRIVATE ${libxmp_dir}/src)
# BUILDING_STATIC: what xmp.h expects of a static library and of code linking it. The core
# player, with neither depackers nor ProWizard (the full player's, which need each other).
target_compile_definitions(libxmp PUBLIC BUILDING_STATIC PRIVATE _REENTRANT LIBXMP_CORE_PLAYER
                                                    LIBXMP_NO_DEPACKERS LIBXMP_NO_PROWIZARD)
# Third-party code: its warnings are not ours to fix, and must not fail our -Werror builds.
target_compile_options(libxmp PRIVATE $<IF:$<C_COMPILER_ID:MSVC>,/w,-w>)
# libxmp's mixer shifts negative samples left throughout. C leaves that undefined, but GCC and
# Clang define it as the two's complement shift, so only that one check is left out for libxmp;
# AddressSanitizer and every other check still apply to it.
if(VORNITCH_SANITIZE)
    target_compile_options(libxmp PRIVATE -fno-sanitize=shift-base)
endif()

# libxmp's configuration macros. round() and powf() are C99; the core player needs no other (the
# folder, temporary-file and pattern macros serve only the full player's loaders and depackers).
# libm is checked against the target compiler: not every C library has it apart.
include(CheckLibraryExists)
check_library_exists(m pow "" LIBXMP_HAVE_LIBM)
target_compile_definitions(libxmp PRIVATE HAVE_ROUND=1 HAVE_POWF=1)
if(LIBXMP_HAVE_LIBM)
    target_link_libraries(libxmp PRIVATE m)
endif()
