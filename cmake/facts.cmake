# The facts the build needs that the C++ headers already say, read from those headers so that
# each is written in one place:
#   VORNITCH_FRAME_WIDTH, VORNITCH_FRAME_HEIGHT                         src/graphics/frame_geometry.h
#   VORNITCH_SCREEN_SHAPE_WIDTH, VORNITCH_SCREEN_SHAPE_HEIGHT (4:3)     src/graphics/frame_geometry.h
#   VORNITCH_VIDEO_MODE_GRAPHICS (the display mode of a frame, 0x10E)   src/platform/display.h
#   VORNITCH_RETRACE_UNITS_PER_MS, VORNITCH_RETRACE_UNITS (the 70.086 Hz src/platform/retrace_clock.h
#     retrace: units of the clock a millisecond and a retrace)
#   VORNITCH_DATA_FILE_NAMES (the presentation's three data files)      src/sequence/data_files.h, pak.h
#   VORNITCH_PICTURE_NAMES (the pictures it reads from the archive)     src/assets/picture_names.h
# The web page takes them from a script made of web/vornitch-facts.js.in (web/CMakeLists.txt).

# The value of `constexpr TYPE NAME = VALUE;` in the first of the headers (ARGN) that has it.
function(vornitch_header_constant name out)
    foreach(header IN LISTS ARGN)
        file(READ ${PROJECT_SOURCE_DIR}/${header} text)
        if(text MATCHES "constexpr[^=;]* ${name}(\\[[^]]*\\])? = ([^;]+);")
            set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${ARGN}: ${name}, which the build reads, is no longer defined there")
endfunction()

# The strings a constant's value lists, as a list: those written out, and the values of the
# constants it names (kName), looked up in the same headers (ARGN).
function(vornitch_header_strings name out)
    vornitch_header_constant(${name} value ${ARGN})
    string(REGEX MATCHALL "\"[^\"]+\"|k[A-Z][A-Za-z0-9_]*" items "${value}")
    set(strings "")
    foreach(item IN LISTS items)
        if(NOT item MATCHES "^\"")
            vornitch_header_constant(${item} item ${ARGN})
        endif()
        string(REPLACE "\"" "" item "${item}")
        list(APPEND strings "${item}")
    endforeach()
    set(${out} ${strings} PARENT_SCOPE)
endfunction()

set(geometry src/graphics/frame_geometry.h)
vornitch_header_constant(kFrameWidth VORNITCH_FRAME_WIDTH ${geometry})
vornitch_header_constant(kFrameHeight VORNITCH_FRAME_HEIGHT ${geometry})
vornitch_header_constant(kScreenShapeWidth VORNITCH_SCREEN_SHAPE_WIDTH ${geometry})
vornitch_header_constant(kScreenShapeHeight VORNITCH_SCREEN_SHAPE_HEIGHT ${geometry})
vornitch_header_constant(kVideoMode320x200x16 VORNITCH_VIDEO_MODE_GRAPHICS src/platform/display.h)
vornitch_header_constant(kUnitsPerMs VORNITCH_RETRACE_UNITS_PER_MS src/platform/retrace_clock.h)
vornitch_header_constant(kUnitsPerRetrace VORNITCH_RETRACE_UNITS src/platform/retrace_clock.h)
vornitch_header_strings(kDataFileNames VORNITCH_DATA_FILE_NAMES src/sequence/data_files.h src/assets/pak.h)
vornitch_header_strings(kPictureNames VORNITCH_PICTURE_NAMES src/assets/picture_names.h)
foreach(header ${geometry} src/platform/display.h src/platform/retrace_clock.h src/sequence/data_files.h
               src/assets/pak.h src/assets/picture_names.h)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${header})
endforeach()

# The picture the installed icon is made of (tools/CMakeLists.txt): one of the archive's, taken
# out of it as VORNITCH_ICON_PNG_NAME.
set(VORNITCH_ICON_PICTURE tolvik.tga)
string(REGEX REPLACE "\\.tga$" ".png" VORNITCH_ICON_PNG_NAME ${VORNITCH_ICON_PICTURE})
if(NOT VORNITCH_ICON_PICTURE IN_LIST VORNITCH_PICTURE_NAMES)
    message(FATAL_ERROR "The icon's picture ${VORNITCH_ICON_PICTURE} is not among the archive's "
                        "pictures (src/assets/picture_names.h): ${VORNITCH_PICTURE_NAMES}")
endif()
