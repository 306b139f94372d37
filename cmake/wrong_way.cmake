# An include that goes the wrong way is refused: each case of tests/self/includes is a file built
# as a file of one layer (given that layer's headers, built only by its test) and read by the
# layer check as a file of that layer. A case given no refusal must pass both; one given CHECK
# (what the check must say) must fail it, and with COMPILER (what the compiler must say) fail to
# compile too.
function(zap_include_case name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "COMPILER;CHECK" "")
  zap_layer_target_of(${folder} layer_target)
  set(source tests/self/includes/${name}.cpp)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_link_libraries(${name} PRIVATE ${layer_target})
  set(test Layers.Compiles.${name})
  if(DEFINED arg_CHECK)
    set(test Layers.Refused.${name})
  endif()
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND}
    -DBUILD=${CMAKE_BINARY_DIR} -DTARGET=${name} -DSOURCE=${CMAKE_SOURCE_DIR} -DFILE=${source}
    -DFOLDER=${folder} -DCHECK_PROGRAM=$<TARGET_FILE:layer_check>
    "-DCOMPILER=${arg_COMPILER}" "-DCHECK=${arg_CHECK}"
    -P ${CMAKE_SOURCE_DIR}/cmake/include_case.cmake)
  # Two builds in one tree at once would trip over each other's logs.
  set_tests_properties(${test} PROPERTIES LABELS self RESOURCE_LOCK build_tree)
endfunction()

zap_include_case(game_includes_the_pc game/flow)
zap_include_case(game_includes_a_host game/flow
  COMPILER "hosts/sdl/speaker.h: No such file or directory"
  CHECK "includes hosts/sdl/speaker.h, but game/flow may include only ")
zap_include_case(pc_includes_the_game pc
  COMPILER "game/flow/game.h: No such file or directory"
  CHECK "includes game/flow/game.h, but pc may include only status")
zap_include_case(bees_include_the_flow game/bees
  COMPILER "game/flow/game.h: No such file or directory"
  CHECK "includes game/flow/game.h, but game/bees may include only ")
# Angle brackets are includes like any other.
zap_include_case(pc_includes_the_game_in_angles pc
  COMPILER "game/flow/game.h: No such file or directory"
  CHECK "includes game/flow/game.h, but pc may include only status")
# A name that climbs out through a header root's link reaches the whole tree: only the check
# refuses it.
zap_include_case(game_climbs_to_a_host game/bees
  CHECK "includes game/bees/\\.\\./\\.\\./hosts/sdl/speaker\\.h, which climbs with '\\.\\.'")
zap_include_case(pc_climbs_in_angles pc
  CHECK "includes pc/\\.\\./game/flow/game\\.h, which climbs with '\\.\\.'")
# A root below the layers a row names is seen (the targets link on), but not the row's to use.
zap_include_case(sim_includes_an_inherited_root hosts/sim
  CHECK "includes tools/png/indexed_png\\.h, but hosts/sim may include only hosts/poll, hosts/replay, pc, status")
