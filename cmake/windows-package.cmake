# The Windows release: build-windows/vornitch-VERSION-windows.zip holds one
# folder, vornitch/, with the three programs and vornitch.com, which a Command
# Prompt runs for "vornitch" (static: no DLLs), the default
# data, a README.txt, LICENSE.txt and THIRD-PARTY.txt.
#   cmake --build build-windows --target windows_zip
set(VORNITCH_ZIP ${CMAKE_BINARY_DIR}/vornitch-${PROJECT_VERSION}-windows.zip)
set(stage ${CMAKE_BINARY_DIR}/package/vornitch)
set(programs vornitch vornitch-console vornitch-capture vornitch-pak)
# Each program carries the manifest (resource type 24, RT_MANIFEST) and its
# version information (RT_VERSION 16: product, version, description,
# copyright, which Explorer's Properties show), and vornitch.exe and
# vornitch.com, the ones to start, the icon as well (RT_GROUP_ICON 1, which
# Explorer shows), in
# one resource script per program. The script's
# object is a library of this folder, so that the object is made again when
# the manifest or the icon changes (OBJECT_DEPENDS holds only here).
enable_language(RC)
set(manifest ${PROJECT_SOURCE_DIR}/packaging/windows/vornitch.manifest)
set(description_vornitch "Vornitch, a demo from 1999")
set(description_vornitch-console "Vornitch, started from a Command Prompt")
set(description_vornitch-capture "Vornitch capture tool: frames, sound and video to files")
set(description_vornitch-pak "Vornitch archive tool: the pictures of index.dat and gfx.pak")
string(REPLACE "." "," version_numbers "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(file_vornitch vornitch.exe)
set(file_vornitch-console vornitch.com)
set(file_vornitch-capture vornitch-capture.exe)
set(file_vornitch-pak vornitch-pak.exe)
foreach(program ${programs})
    set(script "1 24 \"${manifest}\"\n")
    string(APPEND script
        "1 VERSIONINFO\n"
        "FILEVERSION ${version_numbers}\n"
        "PRODUCTVERSION ${version_numbers}\n"
        "FILEOS 0x40004\n"  # VOS_NT_WINDOWS32
        "FILETYPE 1\n"      # VFT_APP
        "BEGIN\n"
        "  BLOCK \"StringFileInfo\"\n"
        "  BEGIN\n"
        "    BLOCK \"040904B0\"\n"  # U.S. English, UTF-16
        "    BEGIN\n"
        "      VALUE \"CompanyName\", \"the Vornitch authors\"\n"
        "      VALUE \"FileDescription\", \"${description_${program}}\"\n"
        "      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"\n"
        "      VALUE \"InternalName\", \"${program}\"\n"
        "      VALUE \"LegalCopyright\", \"Copyright (c) 2026 the Vornitch authors. MIT licence.\"\n"
        "      VALUE \"OriginalFilename\", \"${file_${program}}\"\n"
        "      VALUE \"ProductName\", \"Vornitch\"\n"
        "      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"\n"
        "    END\n"
        "  END\n"
        "  BLOCK \"VarFileInfo\"\n"
        "  BEGIN\n"
        "    VALUE \"Translation\", 0x409, 1200\n"
        "  END\n"
        "END\n")
    set(script_depends ${manifest})
    if(program STREQUAL vornitch OR program STREQUAL vornitch-console)
        string(APPEND script "1 ICON \"${VORNITCH_WINDOWS_ICON}\"\n")
        list(APPEND script_depends ${VORNITCH_WINDOWS_ICON})
    endif()
    # Written only when it changes: a new one would relink the program.
    set(rc ${CMAKE_BINARY_DIR}/package/${program}.rc)
    set(old_script "")
    if(EXISTS ${rc})
        file(READ ${rc} old_script)
    endif()
    if(NOT old_script STREQUAL script)
        file(WRITE ${rc} "${script}")
    endif()
    add_library(${program}-resources OBJECT ${rc})
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${script_depends}")
    target_link_libraries(${program} PRIVATE ${program}-resources)
endforeach()
# The icon is made (or copied) with the default data.
add_dependencies(vornitch-resources default_assets)
add_dependencies(vornitch-console-resources default_assets)
# The README and the licences with Windows line ends, for Notepad.
set(VERSION ${PROJECT_VERSION})
set(readme ${CMAKE_BINARY_DIR}/package/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${readme} @ONLY NEWLINE_STYLE CRLF)
set(licence ${CMAKE_BINARY_DIR}/package/LICENSE.txt)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${licence} "${text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
# THIRD-PARTY.txt's list of what each program holds is made from the
# programs as they are staged (cmake/third-party-list.cmake).
set(third_party ${stage}/THIRD-PARTY.txt)
set(copy_programs)
foreach(program ${programs})
    list(APPEND copy_programs COMMAND ${CMAKE_STRIP} -o ${stage}/${file_${program}} $<TARGET_FILE:${program}>)
endforeach()
add_custom_command(
    OUTPUT ${VORNITCH_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${VORNITCH_ZIP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    ${copy_programs}
    COMMAND ${CMAKE_COMMAND} -E copy ${VORNITCH_DATA_FILES} ${readme} ${licence} ${stage}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${stage} -DSOURCE=${PROJECT_SOURCE_DIR}/THIRD-PARTY.txt
            -DOUT=${third_party} -P ${PROJECT_SOURCE_DIR}/cmake/third-party-list.cmake
    COMMAND ${CMAKE_COMMAND} -E tar cf ${VORNITCH_ZIP} --format=zip vornitch
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
    DEPENDS ${programs} default_assets ${VORNITCH_DATA_FILES} ${readme} ${licence}
            ${PROJECT_SOURCE_DIR}/THIRD-PARTY.txt ${PROJECT_SOURCE_DIR}/cmake/third-party-list.cmake
    COMMENT "Making vornitch-${PROJECT_VERSION}-windows.zip")
add_custom_target(windows_zip ALL DEPENDS ${VORNITCH_ZIP})
