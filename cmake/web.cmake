# The game as a web page, built with emscripten (emcmake cmake -S . -B build-web
# -DZAPHIVE_NATIVE_TOOLS=build): the same layers as the desktop program, on the page's host, into
# page/ of the build tree: index.html, zaphive.js, zaphive.wasm and the nine pictures, static
# files that any web server can host. The character sets, the pictures and the layer check are
# the native build's own tools, which run where the build runs.
if(ZAPHIVE_SANITIZE OR ZAPHIVE_TSAN OR ZAPHIVE_FUZZ)
  message(FATAL_ERROR "The web page is built without sanitizers and fuzzing")
endif()
set(ZAPHIVE_NATIVE_TOOLS "" CACHE PATH
  "A native build of this tree with its fontgen, tntpic, beeicon and layer_check")
foreach(tool fontgen tntpic beeicon layer_check)
  if(NOT EXISTS ${ZAPHIVE_NATIVE_TOOLS}/${tool})
    message(FATAL_ERROR "The web build needs ${tool} from a native build: "
                        "-DZAPHIVE_NATIVE_TOOLS=<that build> (./zaphive.sh web makes one)")
  endif()
endforeach()

include(cmake/layers.cmake)
zap_layer_rule(${ZAPHIVE_NATIVE_TOOLS}/layer_check)
# The replay's screen pictures need libpng, which the page has no use for.
add_library(zap_png INTERFACE)

set(PC_FONT_DIR /usr/share/fonts/pc CACHE PATH "Where Debian's fonts-pc installs its fonts")
set(FONT_TABLE ${CMAKE_BINARY_DIR}/generated/font_tables.cpp)
add_custom_command(
  OUTPUT ${FONT_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${ZAPHIVE_NATIVE_TOOLS}/fontgen ${PC_FONT_DIR}/Px_IBM_CGA.ttf
          ${PC_FONT_DIR}/Px_IBM_EGA8.ttf ${FONT_TABLE}
  DEPENDS ${ZAPHIVE_NATIVE_TOOLS}/fontgen
  COMMENT "Rasterizing the PC character sets")

# C++ exceptions carry the program's end and its fatal errors, as on the desktop. The page is
# built for size (after the build type's own level, so it wins): less than half the download of
# -O3, and the game asks little of the processor.
add_compile_options(-fexceptions -Os)
add_link_options(-fexceptions -Os)

zap_layer_library(status)
zap_layer_library(pc EXTRA_SOURCES ${FONT_TABLE})
zap_layer_library(game/shared)
zap_layer_library(game/player)
zap_layer_library(game/bees)
zap_layer_library(game/flow)
zap_layer_library(hosts/files)
zap_layer_library(hosts/replay EXCLUDE screen_png.cpp run_replay.cpp)
zap_layer_library(hosts/shared)
zap_layer_library(hosts/poll)
zap_layer_library(hosts/web)

set(PAGE_DIR ${CMAKE_BINARY_DIR}/page)
file(GLOB PICTURE_SOURCES CONFIGURE_DEPENDS assets/*.png)
set(PICTURE_FILES)
set(PICTURE_NAMES)
foreach(png ${PICTURE_SOURCES})
  get_filename_component(name ${png} NAME_WE)
  add_custom_command(
    OUTPUT ${PAGE_DIR}/${name}.TNT
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PAGE_DIR}
    COMMAND ${ZAPHIVE_NATIVE_TOOLS}/tntpic encode ${png} ${PAGE_DIR}/${name}.TNT
    DEPENDS ${ZAPHIVE_NATIVE_TOOLS}/tntpic ${png}
    COMMENT "Converting ${name}.png")
  list(APPEND PICTURE_FILES ${PAGE_DIR}/${name}.TNT)
  list(APPEND PICTURE_NAMES "'${name}.TNT'")
endforeach()
list(JOIN PICTURE_NAMES ", " ZAP_PICTURE_NAMES)
configure_file(web/page.js.in ${CMAKE_BINARY_DIR}/generated/page.js @ONLY)
add_custom_command(
  OUTPUT ${PAGE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${PAGE_DIR}/index.html
  DEPENDS web/index.html)
# What a phone installs the page with: the manifest and our bee at the sizes it asks for.
set(PAGE_ICONS)
foreach(size 192 512)
  add_custom_command(
    OUTPUT ${PAGE_DIR}/icon-${size}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PAGE_DIR}
    COMMAND ${ZAPHIVE_NATIVE_TOOLS}/beeicon ${CMAKE_SOURCE_DIR}/assets/BEE2.png ${size}
            ${PAGE_DIR}/icon-${size}.png
    DEPENDS ${ZAPHIVE_NATIVE_TOOLS}/beeicon ${CMAKE_SOURCE_DIR}/assets/BEE2.png
    COMMENT "Drawing the page's ${size}x${size} icon")
  list(APPEND PAGE_ICONS ${PAGE_DIR}/icon-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${PAGE_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest
          ${PAGE_DIR}/manifest.webmanifest
  DEPENDS web/manifest.webmanifest)
# The offer to send games to a hall of fame, when one serves the page.
add_custom_command(
  OUTPUT ${PAGE_DIR}/hall_send.js
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/hall_send.js ${PAGE_DIR}/hall_send.js
  DEPENDS web/hall_send.js)
add_custom_target(page_files ALL
  DEPENDS ${PICTURE_FILES} ${PAGE_DIR}/index.html ${PAGE_DIR}/manifest.webmanifest ${PAGE_ICONS}
          ${PAGE_DIR}/hall_send.js)

zap_layer_program(web SOURCES web/web_main.cpp)
set(ZAP_EXPORTS
  _main,_zap_present_frame,_zap_flush_recording,_zap_toggle_pause,_zap_redraw_overlay,_zap_type_text,_zap_press_key,_zap_pad,_zap_pad_gone,_malloc,_free)
target_link_options(zaphive_web PRIVATE
  # The game's busy waits yield to the browser in the host's poll.
  -sASYNCIFY -sASYNCIFY_IMPORTS=zap_sleep -sASYNCIFY_STACK_SIZE=65536
  -sEXPORTED_FUNCTIONS=${ZAP_EXPORTS} -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH
  -sFORCE_FILESYSTEM
  --js-library ${CMAKE_SOURCE_DIR}/hosts/web/browser.js
  # (SHELL: keeps CMake from merging the two --pre-js as repeated options)
  "SHELL:--pre-js ${CMAKE_BINARY_DIR}/generated/page.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/controls.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/offline.js"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/gamepad.js")
set_property(TARGET zaphive_web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/hosts/web/browser.js ${CMAKE_BINARY_DIR}/generated/page.js
  ${CMAKE_SOURCE_DIR}/web/controls.js ${CMAKE_SOURCE_DIR}/web/offline.js
  ${CMAKE_SOURCE_DIR}/web/gamepad.js)
set_target_properties(zaphive_web PROPERTIES OUTPUT_NAME zaphive SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${PAGE_DIR})
add_dependencies(zaphive_web page_files)

# The service worker, named by the build it keeps offline: written after every other file of the
# page, from their hashes.
set(PAGE_FILE_NAMES index.html zaphive.js zaphive.wasm manifest.webmanifest icon-192.png
    icon-512.png hall_send.js)
foreach(picture ${PICTURE_FILES})
  get_filename_component(name ${picture} NAME)
  list(APPEND PAGE_FILE_NAMES ${name})
endforeach()
# zaphive.js and zaphive.wasm come with zaphive_web, which the command depends on by name: a
# fresh tree has no rule that makes them as files.
set(PAGE_FILE_PATHS)
foreach(name ${PAGE_FILE_NAMES})
  if(NOT name MATCHES "^zaphive\\.")
    list(APPEND PAGE_FILE_PATHS ${PAGE_DIR}/${name})
  endif()
endforeach()
list(JOIN PAGE_FILE_NAMES "," PAGE_FILE_LIST)
add_custom_command(
  OUTPUT ${PAGE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${PAGE_DIR} -DFILES=${PAGE_FILE_LIST}
          -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/service_worker.js.in -DOUT=${PAGE_DIR}/sw.js
          -P ${CMAKE_SOURCE_DIR}/cmake/web_offline.cmake
  DEPENDS zaphive_web ${PAGE_FILE_PATHS} web/service_worker.js.in cmake/web_offline.cmake
  COMMENT "Writing the page's service worker")
add_custom_target(page_worker ALL DEPENDS ${PAGE_DIR}/sw.js)
