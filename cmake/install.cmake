# What `cmake --install` puts where, and the Debian package CPack makes of it.
install(TARGETS vornitch vornitch-capture vornitch-pak RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VORNITCH_DATA_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/vornitch)

# The icon (made beside the default data, tools/CMakeLists.txt).
set(VORNITCH_ICON_DIR ${CMAKE_BINARY_DIR}/icon)

# Man pages, with the version and data folder filled in, compressed as Debian wants them.
set(VORNITCH_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(VORNITCH_MAN_PAGES)
foreach(page vornitch vornitch-capture vornitch-pak)
    set(source ${PROJECT_SOURCE_DIR}/packaging/man/${page}.1)
    if(page STREQUAL vornitch-pak)
        set(VERSION ${PROJECT_VERSION})
        configure_file(${source} ${VORNITCH_MAN_DIR}/${page}.1 @ONLY)
    else()
        # Their option lists from the options table (tools/docs/man_page_main.cpp).
        add_custom_command(
            OUTPUT ${VORNITCH_MAN_DIR}/${page}.1
            COMMAND ${CMAKE_COMMAND} -E make_directory ${VORNITCH_MAN_DIR}
            COMMAND vornitch-man-page ${page} ${source} ${VORNITCH_MAN_DIR}/${page}.1 ${PROJECT_VERSION}
            DEPENDS vornitch-man-page ${source})
    endif()
    add_custom_command(
        OUTPUT ${VORNITCH_MAN_DIR}/${page}.1.gz
        COMMAND gzip -9nf -k ${VORNITCH_MAN_DIR}/${page}.1
        DEPENDS ${VORNITCH_MAN_DIR}/${page}.1)
    list(APPEND VORNITCH_MAN_PAGES ${VORNITCH_MAN_DIR}/${page}.1.gz)
endforeach()
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(install_extras ALL DEPENDS ${VORNITCH_MAN_PAGES} ${CMAKE_BINARY_DIR}/changelog.gz)
add_dependencies(install_extras default_icon)

install(FILES ${VORNITCH_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VORNITCH_ICON_DIR}/${VORNITCH_ICON_PNG_NAME} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps
        RENAME vornitch.png)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vornitch.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The copyright file (Debian's machine-readable form, naming the project's
# MIT licence) and the third-party code in the programs with its licences.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_SOURCE_DIR}/THIRD-PARTY.txt
              ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB in the build folder makes vornitch_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornitch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Vornitch developers <vornitch@vornitch.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time audiovisual presentation from 1999")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Pictures on sine paths leaving trails, a rippling full-screen picture and a\ntext scroller, all timed by an XM tracker song, shown exactly as the MS-DOS\noriginal showed them. With a capture tool that records it frame by frame to\nPNG, WAV or video, and a tool for the picture archive.")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Cross-built (cmake/aarch64-linux-gnu.cmake), the package is for the target's Debian architecture,
# not the build machine's.
if(CMAKE_CROSSCOMPILING AND CMAKE_LIBRARY_ARCHITECTURE)
    execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_STRIP_FILES ON)
include(CPack)
