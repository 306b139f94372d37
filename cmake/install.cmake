# Installing the game: the command, the pictures, the menu entry, its metadata and icons, the man
# pages, the copyright and changelog, and a Debian package made by CPack.
include(GNUInstallDirs)

set(ZAPHIVE_APP_ID "org.example.zaphive" CACHE STRING "The desktop entry's and metadata's id")
# The window's class and Wayland app id are the menu entry's id, which StartupWMClass names.
target_compile_definitions(zap_sdlhost PRIVATE ZAPHIVE_APP_ID="${ZAPHIVE_APP_ID}")
set(ZAPHIVE_HOMEPAGE "https://zaphive.example.org" CACHE STRING "Where the metadata points")

# The game program lives out of PATH; the zaphive command is its launcher, in the folder Debian
# gives games (/usr/games from the package).
set(ZAPHIVE_LAUNCHER_DIR games CACHE STRING "Where the zaphive command goes, under the prefix")
set(ZAPHIVE_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/zaphive)
set(ZAPHIVE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/zaphive)
set(ZAPHIVE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zaphive)
# Relative to the launcher, so the same tree works under any prefix and in the package.
file(RELATIVE_PATH BIN_TO_PROGRAM /prefix/${ZAPHIVE_LAUNCHER_DIR}
     /prefix/${ZAPHIVE_PROGRAM_DIR}/zaphive)
file(RELATIVE_PATH BIN_TO_DATA /prefix/${ZAPHIVE_LAUNCHER_DIR} /prefix/${ZAPHIVE_DATA_DIR})

set(DESKTOP_OUT ${CMAKE_BINARY_DIR}/desktop)
configure_file(desktop/zaphive.in ${DESKTOP_OUT}/zaphive @ONLY)
configure_file(desktop/zaphive.desktop.in ${DESKTOP_OUT}/${ZAPHIVE_APP_ID}.desktop @ONLY)
configure_file(desktop/zaphive.metainfo.xml.in ${DESKTOP_OUT}/${ZAPHIVE_APP_ID}.metainfo.xml @ONLY)
configure_file(desktop/zaphive.6.in ${DESKTOP_OUT}/zaphive.6 @ONLY)
configure_file(desktop/tntpic.1.in ${DESKTOP_OUT}/tntpic.1 @ONLY)
configure_file(desktop/changelog.in ${DESKTOP_OUT}/changelog @ONLY)

# Debian's way for manuals and changelogs: gzip without a name or a time, the same bytes every
# build.
set(GZIPPED_FILES)
foreach(file zaphive.6 tntpic.1 changelog)
  add_custom_command(
    OUTPUT ${DESKTOP_OUT}/${file}.gz
    COMMAND gzip -9n -c ${DESKTOP_OUT}/${file} > ${DESKTOP_OUT}/${file}.gz
    DEPENDS ${DESKTOP_OUT}/${file}
    COMMENT "Compressing ${file}")
  list(APPEND GZIPPED_FILES ${DESKTOP_OUT}/${file}.gz)
endforeach()
add_custom_target(manuals ALL DEPENDS ${GZIPPED_FILES})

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
install(PROGRAMS ${DESKTOP_OUT}/zaphive DESTINATION ${ZAPHIVE_LAUNCHER_DIR})
# The picture converter is the game's own tool: beside it, as the games section has it.
install(TARGETS tntpic DESTINATION ${ZAPHIVE_LAUNCHER_DIR})
install(FILES ${PICTURE_FILES} DESTINATION ${ZAPHIVE_DATA_DIR})
install(FILES ${DESKTOP_OUT}/${ZAPHIVE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_OUT}/${ZAPHIVE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DESKTOP_OUT}/zaphive.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${DESKTOP_OUT}/tntpic.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES desktop/copyright ${DESKTOP_OUT}/changelog.gz DESTINATION ${ZAPHIVE_DOC_DIR})

# cpack -G DEB in the build folder: zaphive_<version>_<arch>.deb, installing under /usr.
set(CPACK_PACKAGE_NAME zaphive)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZAPHIVE for Linux maintainers <maintainers@zaphive.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mouse-aimed bee shooting game from the days of DOS")
# One string with its own line ends: a list of strings would come out joined with ";".
set(CPACK_PACKAGE_DESCRIPTION "A man stands in a moonlit garden while four bees fly round him one step
at a time. Shoot them with the mouse before one of them stings him. The
16-colour screen, the mouse driver, the clock and the PC speaker are emulated
to the tick and the pixel.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZAPHIVE_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
# The game's package holds the game alone; the hall of fame's server has its own (cmake/hall.cmake).
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};zaphive;Unspecified;/")
# A native package: its changelog is the project's own (desktop/changelog.in).
include(CPack)
