# The facts the build needs that the C++ headers already say, read from those headers so that
# each is written in one place:
#   VORNITCH_FRAME_WIDTH, VORNITCH_FRAME_HEIGHT                         src/graphics/frame_geometry.h
#   VORNITCH_SCREEN_SHAPE_WIDTH, VORNITCH_SCREEN_SHAPE_HEIGHT (4:3)     src/graphics/frame_geometry.h
#   VORNITCH_VIDEO_MODE_GRAPHICS (the display mode of a frame, 0x10E)   src/platform/display.h
#   VORNITCH_DATA_FILE_NAMES (the presentation's three data files)      src/sequence/data_folder.h
#   VORNITCH_PICTURE_NAMES (the pictures it reads from the archive)     src/assets/picture_names.h
# The web page takes them from a script made of web/vornitch-facts.js.in (web/CMakeLists.txt).

# The value of `constexpr TYPE NAME = VALUE;` in HEADER.
function(vornitch_header_constant header name out)
    file(READ ${PROJECT_SOURCE_DIR}/${header} text)
    if(NOT text MATCHES "constexpr[^=;]* ${name}(\\[[^]]*\\])? = ([^;]+);")
        message(FATAL_ERROR "${header} no longer defines ${name}, which the build reads from it")
    endif()
    set(${out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

# The quoted strings of a constant's value, as a list.
function(vornitch_header_strings header name out)
    vornitch_header_constant(${header} ${name} value)
    string(REGEX MATCHALL "\"[^\"]+\"" quoted "${value}")
    string(REPLACE "\"" "" names "${quoted}")
    set(${out} ${names} PARENT_SCOPE)
endfunction()

vornitch_header_constant(src/graphics/frame_geometry.h kFrameWidth VORNITCH_FRAME_WIDTH)
vornitch_header_constant(src/graphics/frame_geometry.h kFrameHeight VORNITCH_FRAME_HEIGHT)
vornitch_header_constant(src/graphics/frame_geometry.h kScreenShapeWidth VORNITCH_SCREEN_SHAPE_WIDTH)
vornitch_header_constant(src/graphics/frame_geometry.h kScreenShapeHeight VORNITCH_SCREEN_SHAPE_HEIGHT)
vornitch_header_constant(src/platform/display.h kVideoMode320x200x16 VORNITCH_VIDEO_MODE_GRAPHICS)
vornitch_header_strings(src/sequence/data_folder.h kDataFileNames VORNITCH_DATA_FILE_NAMES)
vornitch_header_strings(src/assets/picture_names.h kPictureNames VORNITCH_PICTURE_NAMES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/graphics/frame_geometry.h ${PROJECT_SOURCE_DIR}/src/platform/display.h
    ${PROJECT_SOURCE_DIR}/src/sequence/data_folder.h ${PROJECT_SOURCE_DIR}/src/assets/picture_names.h)

# The picture the installed icon is made of (tools/CMakeLists.txt): one of the archive's, taken
# out of it as VORNITCH_ICON_PNG_NAME.
set(VORNITCH_ICON_PICTURE tolvik.tga)
string(REGEX REPLACE "\\.tga$" ".png" VORNITCH_ICON_PNG_NAME ${VORNITCH_ICON_PICTURE})
if(NOT VORNITCH_ICON_PICTURE IN_LIST VORNITCH_PICTURE_NAMES)
    message(FATAL_ERROR "The icon's picture ${VORNITCH_ICON_PICTURE} is not among the archive's "
                        "pictures (src/assets/picture_names.h): ${VORNITCH_PICTURE_NAMES}")
endif()
