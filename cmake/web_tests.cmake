# The browser tests (label web): the page built with emscripten from this build's own tools into
# web/page of the build tree, served on 127.0.0.1 and driven in headless Chromium by
# tests/web/web_test.py, which checks it against the simulated host's screens (web_screens) and
# the desktop program's replays of its recordings.
# The page's host in the parts that need no browser, tested natively: its keys and its pause.
add_library(zap_web_pure STATIC hosts/web/dom_keys.cpp hosts/web/pause_rules.cpp)
zap_header_root(zap_web_pure hosts/web)
target_link_libraries(zap_web_pure PUBLIC zap_web_pure_headers zap_host_shared)
zap_test_program(web_host hosts/web LIBS zap_web_pure)

option(ZAPHIVE_WEB_TESTS "Build the web page and run the browser tests" ON)
if(NOT ZAPHIVE_WEB_TESTS)
  return()
endif()

add_executable(web_screens tests/web/web_screens.cpp)
target_link_libraries(web_screens PRIVATE zap_game zap_simhost zap_test_support zap_png)

set(ZAP_WEB_BUILD ${CMAKE_BINARY_DIR}/web)
find_program(EMCMAKE emcmake)
# The cases are the keys of CASES in web_test.py: a case written there runs here.
set(ZAP_WEB_TEST_SCRIPT ${CMAKE_SOURCE_DIR}/tests/web/web_test.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZAP_WEB_TEST_SCRIPT})
file(READ ${ZAP_WEB_TEST_SCRIPT} ZAP_WEB_TEST_TEXT)
string(REGEX MATCH "\nCASES = {[^}]*}" ZAP_WEB_CASES_BLOCK "${ZAP_WEB_TEST_TEXT}")
string(REGEX MATCHALL "'[A-Za-z]+':" ZAP_WEB_CASE_KEYS "${ZAP_WEB_CASES_BLOCK}")
set(ZAP_WEB_TESTS)
foreach(key ${ZAP_WEB_CASE_KEYS})
  string(REGEX REPLACE "'([A-Za-z]+)':" "\\1" case "${key}")
  list(APPEND ZAP_WEB_TESTS ${case})
endforeach()
if(NOT ZAP_WEB_TESTS)
  message(FATAL_ERROR "No browser test cases found in ${ZAP_WEB_TEST_SCRIPT}")
endif()
if(NOT EMCMAKE)
  add_test(NAME Web.EmscriptenInstalled
    COMMAND sh -c "echo 'emscripten is not installed: ./zaphive.sh test installs it'; exit 1")
  set_tests_properties(Web.EmscriptenInstalled PROPERTIES LABELS web)
  message(WARNING "emscripten is not installed: the browser tests fail (./zaphive.sh test installs it)")
  return()
endif()

# Debian's emscripten finds its JavaScript parser (acorn) only on Debian's node path.
set(ZAP_EMSCRIPTEN_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
add_custom_target(web_page ALL
  COMMAND ${ZAP_EMSCRIPTEN_ENV} ${EMCMAKE} ${CMAKE_COMMAND} -S ${CMAKE_SOURCE_DIR} -B ${ZAP_WEB_BUILD}
          -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAPHIVE_WERROR=${ZAPHIVE_WERROR}
          -DZAPHIVE_NATIVE_TOOLS=${CMAKE_BINARY_DIR} > ${CMAKE_BINARY_DIR}/web-configure.log
  COMMAND ${ZAP_EMSCRIPTEN_ENV} ${CMAKE_COMMAND} --build ${ZAP_WEB_BUILD}
  DEPENDS fontgen tntpic beeicon layer_check
  COMMENT "Building the web page with emscripten"
  USES_TERMINAL)

foreach(case ${ZAP_WEB_TESTS})
  add_test(NAME Web.${case}
    COMMAND /usr/bin/python3 ${ZAP_WEB_TEST_SCRIPT} ${case}
            --page ${ZAP_WEB_BUILD}/page --build ${CMAKE_BINARY_DIR})
  set_tests_properties(Web.${case} PROPERTIES LABELS web TIMEOUT 300)
endforeach()
# The longest start first, beside the short ones.
set_tests_properties(Web.DesktopRecordingReplaysInTheBrowser Web.KillAndRecordSurviveAReload
  PROPERTIES COST 1000)
# The sound's own thread is starved first on a loaded machine: the sound is taken alone.
set_tests_properties(Web.ShotTonesReachWebAudio PROPERTIES RUN_SERIAL ON)
