# The Windows release: build-windows/vornitch-windows.zip holds one folder,
# vornitch/, with the three programs (static: no DLLs), the default data and
# a README.txt.   cmake --build build-windows --target windows_zip
set(VORNITCH_ZIP ${CMAKE_BINARY_DIR}/vornitch-windows.zip)
set(stage ${CMAKE_BINARY_DIR}/package/vornitch)
set(programs vornitch vornitch-capture vornitch-pak)
# Each program carries the manifest (resource type 24, RT_MANIFEST), and
# vornitch.exe, the one to double-click, the icon as well (RT_GROUP_ICON 1,
# which Explorer shows), in one resource script per program. The script's
# object is a library of this folder, so that the object is made again when
# the manifest or the icon changes (OBJECT_DEPENDS holds only here).
enable_language(RC)
set(manifest ${PROJECT_SOURCE_DIR}/packaging/windows/vornitch.manifest)
foreach(program ${programs})
    set(script "1 24 \"${manifest}\"\n")
    set(script_depends ${manifest})
    if(program STREQUAL vornitch)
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
# The README with Windows line ends, for Notepad.
set(VERSION ${PROJECT_VERSION})
set(readme ${CMAKE_BINARY_DIR}/package/README.txt)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt ${readme} @ONLY NEWLINE_STYLE CRLF)
set(copy_programs)
foreach(program ${programs})
    list(APPEND copy_programs COMMAND ${CMAKE_STRIP} -o ${stage}/${program}.exe $<TARGET_FILE:${program}>)
endforeach()
add_custom_command(
    OUTPUT ${VORNITCH_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${VORNITCH_ZIP}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    ${copy_programs}
    COMMAND ${CMAKE_COMMAND} -E copy ${VORNITCH_DATA_FILES} ${readme} ${stage}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${VORNITCH_ZIP} --format=zip vornitch
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
    DEPENDS ${programs} default_assets ${VORNITCH_DATA_FILES} ${readme}
    COMMENT "Making vornitch-windows.zip")
add_custom_target(windows_zip ALL DEPENDS ${VORNITCH_ZIP})
