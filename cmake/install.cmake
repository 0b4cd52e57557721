# SPDX-FileCopyrightText: 2026 The Transceiver Frequency Display developers
#
# SPDX-License-Identifier: GPL-2.0-or-later

# What `cmake --install` puts on an operator's machine: the display program, its menu entry and
# icons, the software-centre metainfo, the manual page and the licence of the bundled font. The
# demo, the simulator, the resource generators and the tests stay in the build tree.
#
# The release is PROJECT_VERSION (the project() line) of RELEASE_DATE; the package, the metainfo,
# the changelog and the manual page all take them from here. The program's name and id, APP_NAME
# and APP_ID, come from the top CMakeLists.txt, which hands them to the window as well.
set(RELEASE_DATE "2026-12-13")
set(PACKAGE_NAME "transceiver-display")
set(PROJECT_HOMEPAGE "https://example.org/transceiver-display")
set(PACKAGE_MAINTAINER "Transceiver Display Maintainers <maintainers@example.org>")

include(GNUInstallDirs)
set(PACKAGE_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PACKAGE_NAME}")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian's changelog dates are RFC 5322 dates.
execute_process(COMMAND date -u -R -d "${RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE RELEASE_DATE_RFC5322 OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# Texts that name the version, the date or this build's serial device are filled in here; the
# manual page and the changelog are then compressed as Debian wants them (gzip -9, no name or
# time stamp in the header).
set(packaging_in "${PROJECT_SOURCE_DIR}/packaging")
set(packaging_out "${PROJECT_BINARY_DIR}/packaging")
set(font_licence "${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE")
# The font's licence as the text of a License paragraph of the machine-readable copyright file:
# every line indented by a space, an empty line as " ." (twice, as one empty line's match
# overlaps the next's).
file(READ ${font_licence} FONT_LICENSE)
string(STRIP "${FONT_LICENSE}" FONT_LICENSE)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" FONT_LICENSE "${FONT_LICENSE}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" FONT_LICENSE "${FONT_LICENSE}")
string(REPLACE "\n" "\n " FONT_LICENSE " ${FONT_LICENSE}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_licence})
foreach(text ${APP_ID}.desktop ${APP_ID}.metainfo.xml ${PACKAGE_NAME}.1 changelog copyright
             description.txt)
    configure_file(${packaging_in}/${text}.in ${packaging_out}/${text} @ONLY)
endforeach()
foreach(text ${PACKAGE_NAME}.1 changelog)
    execute_process(COMMAND gzip -9 -n -c INPUT_FILE ${packaging_out}/${text}
                    OUTPUT_FILE ${packaging_out}/${text}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(TARGETS transceiver-display RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging_out}/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${packaging_out}/${APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${packaging_out}/${PACKAGE_NAME}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The copyright file names the program's licence and carries the font's; the GNU GPL both refer
# to is the system's copy.
install(FILES ${packaging_out}/copyright ${packaging_out}/changelog.gz
        DESTINATION ${PACKAGE_DOCDIR})

# The same pictures the window carries as resources (makeicon draws each size on its own).
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icon${size}.png
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${APP_ID}.png)
endforeach()
