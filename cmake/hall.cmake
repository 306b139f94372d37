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

zap_layer_library(hall EXCLUDE main.cpp EXTRA_SOURCES ${HALL_PAGE_SOURCE})
target_link_libraries(zap_hall PUBLIC PkgConfig::HTTPLIB PkgConfig::SQLITE3 PkgConfig::LIBPQ
                                      Threads::Threads)
add_executable(zaphive-hall hall/main.cpp)
target_link_libraries(zaphive-hall PRIVATE zap_hall)
add_dependencies(zaphive-hall pictures)
add_dependencies(zaphive-hall zaphive_verify)

install(TARGETS zaphive-hall DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT hall)

if(ZAPHIVE_TESTS)
  # The hall's tests: the real server on free ports, with real SQLite files and a real
  # PostgreSQL, sent games recorded on the simulated host with the build's pictures.
  zap_test_program(hall hall LIBS zap_hall zap_game zap_simhost zap_replay)
  add_dependencies(hall_tests zaphive-hall zaphive_verify pictures)
  if(ZAPHIVE_SANITIZE)
    target_compile_definitions(hall_tests PRIVATE ZAP_HALL_SANITIZED)
  endif()
endif()
