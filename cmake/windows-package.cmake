# The Windows release: build-windows/vornitch-windows.zip holds one folder,
# vornitch/, with the three programs (static: no DLLs), the default data and
# a README.txt.   cmake --build build-windows --target windows_zip
set(VORNITCH_ZIP ${CMAKE_BINARY_DIR}/vornitch-windows.zip)
set(stage ${CMAKE_BINARY_DIR}/package/vornitch)
set(programs vornitch vornitch-capture vornitch-pak)
# Each program carries the manifest (resource type 24, RT_MANIFEST).
enable_language(RC)
set(manifest_rc ${CMAKE_BINARY_DIR}/package/manifest.rc)
file(WRITE ${manifest_rc} "1 24 \"${PROJECT_SOURCE_DIR}/packaging/windows/vornitch.manifest\"\n")
foreach(program ${programs})
    target_sources(${program} PRIVATE ${manifest_rc})
endforeach()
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
