# The tests and benchmarks: one GoogleTest program per folder of tests/, run by CTest test by
# test and labelled with its folder.
enable_testing()
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
include(GoogleTest)

# What every test program shares: screen text, goldens, game runs, files, picture bytes, the
# private X server and the game-test fixtures (tests/support/game, for programs with the game).
file(GLOB TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS tests/support/*.cpp)
# Each test program's own home is made by its own code, linked into it, not from the library.
list(FILTER TEST_SUPPORT_SOURCES EXCLUDE REGEX "/own_home\\.cpp$")
add_library(zap_test_support STATIC ${TEST_SUPPORT_SOURCES})
zap_header_root(zap_test_support tests/support)
target_link_libraries(zap_test_support PUBLIC zap_test_support_headers zap_pc zap_png GTest::gtest)
target_compile_definitions(zap_test_support PRIVATE ZAP_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                   ZAP_BINARY_DIR="${CMAKE_BINARY_DIR}")

# Under ThreadSanitizer the first report ends the program it is in with status 66, which fails
# its test; what the uninstrumented system libraries do among themselves is suppressed.
set(ZAP_TEST_ENVIRONMENT)
if(ZAPHIVE_TSAN)
  set(ZAP_TEST_ENVIRONMENT ENVIRONMENT
    "TSAN_OPTIONS=halt_on_error=1:exitcode=66:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp")
endif()

# The home of whoever runs the tests is hashed before them all and checked after them all; every
# test needs the pair. Each test program makes a home of its own (tests/support/own_home.cpp),
# as the browser tests do, so none writes there.
set(ZAP_HOME_CHECK ${CMAKE_SOURCE_DIR}/tests/support/home_check.sh)
add_test(NAME TestHome.HashedBefore COMMAND ${ZAP_HOME_CHECK} hash ${CMAKE_BINARY_DIR}/home.hash)
add_test(NAME TestHome.UnchangedAfter COMMAND ${ZAP_HOME_CHECK} check ${CMAKE_BINARY_DIR}/home.hash)
set_tests_properties(TestHome.HashedBefore PROPERTIES FIXTURES_SETUP home LABELS self)
set_tests_properties(TestHome.UnchangedAfter PROPERTIES FIXTURES_CLEANUP home LABELS self)
set(ZAP_TEST_HOME FIXTURES_REQUIRED home)

# NAME_tests from every .cpp under tests/FOLDER, labelled NAME, seeing the headers of its own
# folder and of LIBS. LONG is a GoogleTest filter of its tests that take longest: CTest starts
# them first (COST), so that they run beside the many short ones instead of after them.
function(zap_test_program name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LONG" "LIBS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS tests/${folder}/*.cpp)
  # The window tests' pattern program, their gamepad, the include cases and the hall's
  # PostgreSQL cases are built on their own.
  list(FILTER sources EXCLUDE REGEX "/tests/(window/pattern|window/pad|self/includes|hall/postgres)/")
  add_executable(${name}_tests ${sources} tests/support/own_home.cpp)
  zap_header_root(${name}_tests tests/${folder})
  target_link_libraries(${name}_tests PRIVATE ${name}_tests_headers ${arg_LIBS} zap_test_support
    GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    ZAP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZAP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(short "-Soak*")
  if(arg_LONG)
    set(short "-Soak*:${arg_LONG}")
    gtest_discover_tests(${name}_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      TEST_FILTER "${arg_LONG}-Soak*" DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT 300 COST 1000 LABELS ${name} ${ZAP_TEST_ENVIRONMENT} ${ZAP_TEST_HOME})
  endif()
  gtest_discover_tests(${name}_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    TEST_FILTER "${short}" DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 LABELS ${name} ${ZAP_TEST_ENVIRONMENT} ${ZAP_TEST_HOME})
  # The soaks run for as long as ZAP_SOAK asks: up to an hour and more.
  gtest_discover_tests(${name}_tests WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    TEST_FILTER "Soak*" DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 10800 LABELS ${name} ${ZAP_TEST_ENVIRONMENT} ${ZAP_TEST_HOME})
endfunction()

# The layers below the hosts, each on the simulated host.
zap_test_program(pc pc LIBS zap_simhost)
zap_test_program(game game LIBS zap_game zap_simhost)
zap_test_program(assets assets LIBS zap_game zap_simhost)
zap_test_program(program program LIBS zap_program)
# The hosts' own parts, without a window.
zap_test_program(files hosts/files LIBS zap_files)
zap_test_program(replay hosts/replay LIBS zap_replay)
zap_test_program(sim hosts/sim LIBS zap_simhost)
zap_test_program(host_shared hosts/shared LIBS zap_host_shared)
zap_test_program(poll hosts/poll LIBS zap_poll)
zap_test_program(sdl hosts/sdl LIBS zap_sdlhost)
# The real program end to end: in its window under a private X server, and installed.
zap_test_program(window window LIBS zap_game_shared zap_png zap_replay zap_host_shared
  LONG "*PauseWindow.*:PadWindow.*:RoughEdges.*:DesktopWindow.AResizeStorm*:InstalledCommand.*:Recording.*")
zap_test_program(desktop desktop LIBS zap_png zap_game zap_simhost)
# The verifier, the real program, on games recorded on the simulated host.
zap_test_program(verify verify LIBS zap_game zap_simhost zap_replay)
# The project's tools and its test machinery.
zap_test_program(tools tools LIBS zap_png)
zap_test_program(self self LIBS zap_layers)

# What each test program runs or reads besides its own code.
add_dependencies(game_tests pictures)
add_dependencies(assets_tests pictures)
add_dependencies(tools_tests tntpic)
add_dependencies(program_tests zaphive)
add_dependencies(verify_tests zaphive zaphive_verify pictures)
add_dependencies(self_tests layer_check)
# The install and package tests install the whole program: its tools, icons and manuals too.
add_dependencies(desktop_tests zaphive zaphive_verify pictures tntpic icons manuals)
if(ZAPHIVE_HARDEN)
  target_compile_definitions(desktop_tests PRIVATE ZAP_HARDENED)
endif()
# The X probe, the window tests' and the measuring script's X client.
zap_layer_program(tools/xprobe SOURCES tools/xprobe/x_probe.cpp)
target_link_libraries(x_probe PRIVATE PkgConfig::X11)
# The window tests' own programs: a known screen on the real host, and a gamepad plugged into
# the real program from outside, preloaded; built without sanitizers, whose runtimes must come
# first in a program and cannot in a preloaded library.
add_executable(sdl_pattern tests/window/pattern/sdl_pattern.cpp)
target_link_libraries(sdl_pattern PRIVATE zap_sdlhost)
add_library(virtual_pad MODULE tests/window/pad/virtual_pad.cpp)
target_link_libraries(virtual_pad PRIVATE PkgConfig::SDL2 ${CMAKE_DL_LIBS} Threads::Threads)
target_compile_options(virtual_pad PRIVATE -fno-sanitize=all)
target_link_options(virtual_pad PRIVATE -fno-sanitize=all)
add_dependencies(window_tests zaphive zaphive_verify pictures tntpic icons manuals sdl_pattern x_probe
  virtual_pad)

# The layer table holds for the whole tree, and no module of pc/ includes one that includes it
# back.
add_test(NAME Layers.EveryIncludeGoesDown COMMAND layer_check ${CMAKE_SOURCE_DIR} layers)
add_test(NAME Layers.PcModulesWithoutCycles COMMAND layer_check ${CMAKE_SOURCE_DIR} modules)
set_tests_properties(Layers.EveryIncludeGoesDown Layers.PcModulesWithoutCycles
  PROPERTIES LABELS self)
include(cmake/wrong_way.cmake)
include(cmake/web_tests.cmake)
# Every test added here by name needs the home's check too.
get_property(ZAP_NAMED_TESTS DIRECTORY PROPERTY TESTS)
list(REMOVE_ITEM ZAP_NAMED_TESTS TestHome.HashedBefore TestHome.UnchangedAfter)
set_tests_properties(${ZAP_NAMED_TESTS} PROPERTIES ${ZAP_TEST_HOME})

file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
add_executable(zaphive_bench ${BENCH_SOURCES})
target_link_libraries(zaphive_bench PRIVATE zap_game zap_simhost zap_sdlhost zap_program zap_test_support
  benchmark::benchmark benchmark::benchmark_main)
# The measuring script's floor program and its present counter; its X client is the X probe.
add_executable(zaphive_floor bench/floor/zaphive_floor.cpp)
target_link_libraries(zaphive_floor PRIVATE PkgConfig::SDL2)
# The same, presenting as the game does: at most once a display refresh.
add_executable(zaphive_paced_floor bench/floor/zaphive_floor.cpp)
target_compile_definitions(zaphive_paced_floor PRIVATE ZAP_PACED_FLOOR)
target_link_libraries(zaphive_paced_floor PRIVATE PkgConfig::SDL2)
add_library(present_count MODULE bench/probe/present_count.cpp)
target_link_libraries(present_count PRIVATE PkgConfig::SDL2 ${CMAKE_DL_LIBS})
