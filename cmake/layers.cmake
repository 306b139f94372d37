# The layer table (tools/layers/layers.txt) as the build's rule. Every folder of it becomes one
# target, linked with the targets of the folders its row names; those link theirs in turn, so a
# target sees the headers of its own row and of every row below it (a header's own includes need
# them). What a file may include is its own row alone: layer_check reads every include of the
# tree before any layer is built (the target layer_rule), and a wrong one fails the build.
file(STRINGS ${CMAKE_SOURCE_DIR}/tools/layers/layers.txt zap_layer_rows REGEX "^[^#]")
foreach(row ${zap_layer_rows})
  string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
  list(POP_FRONT fields folder target)
  set(ZAP_LAYER_TARGET_${folder} ${target})
  set(ZAP_LAYER_USES_${folder} ${fields})
  list(APPEND zap_layer_folders ${folder})
endforeach()

# TARGET_headers: the folder's headers as "FOLDER/name.h", through a link under the build tree
# that only this interface target names.
function(zap_header_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target}_headers INTERFACE)
  target_include_directories(${target}_headers INTERFACE ${root})
endfunction()

function(zap_layer_target_of folder out)
  if(NOT DEFINED ZAP_LAYER_TARGET_${folder})
    message(FATAL_ERROR "${folder} is not in tools/layers/layers.txt")
  endif()
  set(${out} ${ZAP_LAYER_TARGET_${folder}} PARENT_SCOPE)
endfunction()

# Links TARGET with what the table lets FOLDER use: their libraries, or with HEADERS_ONLY just
# their headers (a build tool that runs before the library it reads is built).
function(zap_layer_links target scope folder)
  cmake_parse_arguments(PARSE_ARGV 3 arg "HEADERS_ONLY" "" "")
  foreach(used ${ZAP_LAYER_USES_${folder}})
    zap_layer_target_of(${used} used_target)
    if(arg_HEADERS_ONLY)
      target_link_libraries(${target} ${scope} ${used_target}_headers)
    else()
      target_link_libraries(${target} ${scope} ${used_target})
    endif()
  endforeach()
endfunction()

# The library of FOLDER, from its own .cpp files but those named in EXCLUDE (mains built on their
# own, parts a build cannot have) and any EXTRA_SOURCES; an interface library when there are none.
function(zap_layer_library folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXTRA_SOURCES;EXCLUDE")
  zap_layer_target_of(${folder} target)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  zap_header_root(${target} ${folder})
  if(sources OR arg_EXTRA_SOURCES)
    add_library(${target} STATIC ${sources} ${arg_EXTRA_SOURCES})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_link_libraries(${target} ${scope} ${target}_headers)
  zap_layer_links(${target} ${scope} ${folder})
  add_dependencies(${target} layer_rule)
endfunction()

# A program of FOLDER from the given sources, with the headers of its folder and what the
# table lets it use (HEADERS_ONLY as above).
function(zap_layer_program folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "HEADERS_ONLY" "" "SOURCES")
  zap_layer_target_of(${folder} target)
  add_executable(${target} ${arg_SOURCES})
  if(NOT folder STREQUAL ".")
    zap_header_root(${target} ${folder})
    target_link_libraries(${target} PRIVATE ${target}_headers)
  endif()
  if(arg_HEADERS_ONLY)
    zap_layer_links(${target} PRIVATE ${folder} HEADERS_ONLY)
  else()
    zap_layer_links(${target} PRIVATE ${folder})
  endif()
  add_dependencies(${target} layer_rule)
endfunction()

# layer_rule: CHECK (the layer_check program, a target or a path) run on the tree whenever a
# file of a layer or the table changes; it refuses an include that climbs with "..", one of a
# folder its file's row does not name, and one of a file of no layer.
function(zap_layer_rule check)
  set(sources ${CMAKE_SOURCE_DIR}/tools/layers/layers.txt)
  foreach(folder ${zap_layer_folders})
    if(folder STREQUAL ".")
      file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*.h ${CMAKE_SOURCE_DIR}/*.cpp)
    else()
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h
           ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    endif()
    list(APPEND sources ${found})
  endforeach()
  set(stamp ${CMAKE_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${check} ${CMAKE_SOURCE_DIR} layers
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${check} ${sources}
    COMMENT "Checking every include against the layer table")
  add_custom_target(layer_rule DEPENDS ${stamp})
endfunction()
