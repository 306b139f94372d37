# An include that goes the wrong way does not compile: each case is a file given the headers of
# one layer, as that layer's own files are, and built only by its test.
function(zap_include_case name layer_target)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL tests/self/includes/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${layer_target})
  # Given what its compiler must say, a case is one that must fail; without, one that compiles.
  set(test Layers.Compiles.${name})
  if(ARGN)
    set(test Layers.Refused.${name})
  endif()
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${name})
  # Two builds in one tree at once would trip over each other's logs.
  set_tests_properties(${test} PROPERTIES LABELS self RESOURCE_LOCK build_tree ${ARGN})
endfunction()

zap_include_case(game_includes_the_pc zap_game)
zap_include_case(game_includes_a_host zap_game
  PASS_REGULAR_EXPRESSION "hosts/sdl/speaker.h: No such file or directory")
zap_include_case(pc_includes_the_game zap_pc
  PASS_REGULAR_EXPRESSION "game/flow/game.h: No such file or directory")
zap_include_case(bees_include_the_flow zap_game_bees
  PASS_REGULAR_EXPRESSION "game/flow/game.h: No such file or directory")
