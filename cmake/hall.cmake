# zaphive-hall: the server that verifies every game it is sent by replaying it with
# zaphive-verify, over Debian's cpp-httplib, keeping its entries in SQLite or PostgreSQL.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPQ REQUIRED IMPORTED_TARGET libpq)

set(HALL_PAGE_SOURCE ${CMAKE_BINARY_DIR}/generated/hall_page.cpp)
add_custom_command(
  OUTPUT ${HALL_PAGE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DHTML=${CMAKE_SOURCE_DIR}/hall/page/hall.html
          -DSCRIPT=${CMAKE_SOURCE_DIR}/hall/page/hall.js -DOUT=${HALL_PAGE_SOURCE}
          -P ${CMAKE_SOURCE_DIR}/hall/embed_page.cmake
  DEPENDS hall/page/hall.html hall/page/hall.js hall/embed_page.cmake
  COMMENT "Building the hall page into the server")

zap_layer_library(hall/limits EXCLUDE limits_main.cpp)
add_executable(zaphive-hall-limits hall/limits/limits_main.cpp)
target_link_libraries(zaphive-hall-limits PRIVATE zap_hall_limits)
zap_layer_library(hall EXCLUDE main.cpp EXTRA_SOURCES ${HALL_PAGE_SOURCE})
target_link_libraries(zap_hall PUBLIC PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::LIBPQ
                                      Threads::Threads)
add_executable(zaphive-hall hall/main.cpp)
target_link_libraries(zaphive-hall PRIVATE zap_hall)
add_dependencies(zaphive-hall pictures)
add_dependencies(zaphive-hall zaphive-hall-limits zaphive_verify)

install(TARGETS zaphive-hall DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT hall)
install(TARGETS zaphive-hall-limits DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zaphive-hall
        COMPONENT hall)
install(FILES desktop/zaphive-hall.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT hall)
install(FILES desktop/zaphive-hall.service DESTINATION lib/systemd/system COMPONENT hall)

# A package of its own: cpack --config CPackHallConfig.cmake makes zaphive-hall_<version>_<arch>.deb,
# which needs the game's package for the verifier and the pictures.
set(HALL_CPACK_CONFIG ${CMAKE_BINARY_DIR}/CPackHallConfig.cmake)
file(WRITE ${HALL_CPACK_CONFIG} "include(${CMAKE_BINARY_DIR}/CPackConfig.cmake)
set(CPACK_PACKAGE_NAME zaphive-hall)
set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};zaphive;hall;/\")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"hall of fame server for ZAPHIVE that replays every game\")
set(CPACK_PACKAGE_DESCRIPTION \"An HTTP server that lists ZAPHIVE games only after replaying them.\")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_DEPENDS \"zaphive (= ${PROJECT_VERSION})\")
set(CPACK_OUTPUT_CONFIG_FILE ${HALL_CPACK_CONFIG})
")

if(ZAPHIVE_TESTS)
  # The hall's tests: the real server on free ports, with real SQLite files and a real
  # PostgreSQL, sent games recorded on the simulated host with the build's pictures.
  zap_test_program(hall hall LIBS zap_hall zap_game zap_simhost zap_replay)
  # The package cases package the whole build: the game's icons and tools too.
  add_dependencies(hall_tests zaphive-hall zaphive-hall-limits zaphive_verify zaphive tntpic pictures icons)

  # The PostgreSQL cases share one cluster, started by the hall_pg fixture and stopped after.
  file(GLOB HALL_PG_TEST_SOURCES CONFIGURE_DEPENDS tests/hall/postgres/*.cpp)
  add_executable(hall_pg_tests ${HALL_PG_TEST_SOURCES} tests/hall/hall_games.cpp
                 tests/hall/hall_json.cpp tests/hall/hall_server.cpp)
  target_link_libraries(hall_pg_tests PRIVATE hall_tests_headers zap_hall zap_game zap_simhost zap_replay
                        zap_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(hall_pg_tests PRIVATE
    ZAP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZAP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(hall_pg_tests zaphive-hall zaphive_verify pictures)
  foreach(target hall_tests hall_pg_tests)
    if(ZAPHIVE_SANITIZE)
      target_compile_definitions(${target} PRIVATE ZAP_HALL_SANITIZED)
    endif()
  endforeach()
  add_test(NAME HallManPage.LintClean COMMAND mandoc -Tlint ${CMAKE_SOURCE_DIR}/desktop/zaphive-hall.8)
  set_tests_properties(HallManPage.LintClean PROPERTIES LABELS hall ${ZAP_TEST_HOME})
  set(HALL_PG_DIR ${CMAKE_BINARY_DIR}/hall-pg)
  add_test(NAME HallPostgres.Start
           COMMAND ${CMAKE_SOURCE_DIR}/tests/hall/pg_cluster.sh start ${HALL_PG_DIR})
  add_test(NAME HallPostgres.Stop
           COMMAND ${CMAKE_SOURCE_DIR}/tests/hall/pg_cluster.sh stop ${HALL_PG_DIR})
  set_tests_properties(HallPostgres.Start PROPERTIES FIXTURES_SETUP hall_pg LABELS hall ${ZAP_TEST_HOME})
  set_tests_properties(HallPostgres.Stop PROPERTIES FIXTURES_CLEANUP hall_pg LABELS hall ${ZAP_TEST_HOME})
  gtest_discover_tests(hall_pg_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS hall FIXTURES_REQUIRED "hall_pg;home")

  # The benchmark: the server beside its floor, the replay program run once a recording.
  add_executable(hall_bench bench/hall/hall_bench.cpp tests/hall/hall_games.cpp
                 tests/hall/hall_server.cpp)
  target_link_libraries(hall_bench PRIVATE hall_tests_headers zap_hall zap_game zap_simhost
                        zap_replay zap_test_support)
  target_compile_definitions(hall_bench PRIVATE
    ZAP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZAP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(hall_bench zaphive zaphive-hall zaphive_verify pictures)

  # The hall page and the game's page in headless Chromium, with the page the plain build makes.
  if(ZAPHIVE_WEB_TESTS AND EMCMAKE)
    add_dependencies(hall_tests web_page)
    foreach(case SentGameIsListedAndReplays PageOffersNothingWithoutAHall)
      add_test(NAME HallPage.${case}
        COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/hall/hall_page_test.py ${case}
                --page ${ZAP_WEB_BUILD}/page --build ${CMAKE_BINARY_DIR})
      set_tests_properties(HallPage.${case} PROPERTIES LABELS hall TIMEOUT 300 ${ZAP_TEST_HOME})
    endforeach()
  endif()
endif()
