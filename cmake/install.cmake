# Installing the game: the command, the pictures, the menu entry, its metadata and icons, the man
# page, and a Debian package made by CPack.
include(GNUInstallDirs)

set(ZAPHIVE_APP_ID "org.example.zaphive" CACHE STRING "The desktop entry's and metadata's id")
set(ZAPHIVE_HOMEPAGE "https://zaphive.example.org" CACHE STRING "Where the metadata points")

# The game program lives out of PATH; the zaphive command is its launcher.
set(ZAPHIVE_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/zaphive)
set(ZAPHIVE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zaphive)
# Relative to the launcher, so the same tree works under any prefix and in the package.
file(RELATIVE_PATH BIN_TO_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${ZAPHIVE_PROGRAM_DIR}/zaphive)
file(RELATIVE_PATH BIN_TO_DATA /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${ZAPHIVE_DATA_DIR})

set(DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
configure_file(desktop/zaphive.in ${DESKTOP_OUT}/zaphive @ONLY)
configure_file(desktop/zaphive.desktop.in ${DESKTOP_OUT}/${ZAPHIVE_APP_ID}.desktop @ONLY)
configure_file(desktop/zaphive.metainfo.xml.in ${DESKTOP_OUT}/${ZAPHIVE_APP_ID}.metainfo.xml @ONLY)
configure_file(desktop/zaphive.6.in ${DESKTOP_OUT}/zaphive.6 @ONLY)

# The icons: our bee enlarged by whole multiples, sharp, at every size a desktop asks for.
zap_layer_program(tools/beeicon SOURCES tools/beeicon/beeicon.cpp)
set(ZAPHIVE_ICON_SIZES 16 32 48 64 128 256)
set(ICON_FILES)
foreach(size ${ZAPHIVE_ICON_SIZES})
  set(icon ${DESKTOP_OUT}/icons/${size}x${size}/zaphive.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DESKTOP_OUT}/icons/${size}x${size}
    COMMAND beeicon ${CMAKE_SOURCE_DIR}/assets/BEE2.png ${size} ${icon}
    DEPENDS beeicon ${CMAKE_SOURCE_DIR}/assets/BEE2.png
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND ICON_FILES ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${ICON_FILES})

install(TARGETS zaphive DESTINATION ${ZAPHIVE_PROGRAM_DIR})
# The verifier is run by a hall of fame's server, not by players: beside the program.
install(TARGETS zaphive_verify DESTINATION ${ZAPHIVE_PROGRAM_DIR})
install(PROGRAMS ${DESKTOP_OUT}/zaphive DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tntpic DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PICTURE_FILES} DESTINATION ${ZAPHIVE_DATA_DIR})
install(FILES ${DESKTOP_OUT}/${ZAPHIVE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_OUT}/${ZAPHIVE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DESKTOP_OUT}/zaphive.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# cpack -G DEB in the build folder: zaphive_<version>_<arch>.deb, installing under /usr.
set(CPACK_PACKAGE_NAME zaphive)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZAPHIVE for Linux maintainers <maintainers@zaphive.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse-aimed bee shooting game from the days of DOS")
set(CPACK_PACKAGE_DESCRIPTION
    "A man stands in a moonlit garden while four bees fly round him one step at a time; shoot\n"
    "them with the mouse before one of them stings him. The 16-colour screen, the mouse\n"
    "driver, the clock and the PC speaker are emulated to the tick and the pixel.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZAPHIVE_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
# The game's package holds the game alone; the hall of fame's server has its own (cmake/hall.cmake).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};zaphive;Unspecified;/")
include(CPack)
