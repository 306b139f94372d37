# One include case (cmake/wrong_way.cmake): builds TARGET in BUILD (but for a case the check
# refuses with nothing for the compiler to say), and runs the layer check on FILE as a file of
# FOLDER.
# cmake -DBUILD= -DTARGET= -DSOURCE= -DFILE= -DFOLDER= -DCHECK_PROGRAM= -DCOMPILER= -DCHECK=
#       -P include_case.cmake

# WHAT's run (status RC, output OUT) passes when REFUSAL is empty, or fails saying REFUSAL.
function(expect what rc out refusal)
  if(refusal STREQUAL "")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${what} refused the case (${rc}):\n${out}")
    endif()
  elseif(rc EQUAL 0)
    message(FATAL_ERROR "${what} let the case through:\n${out}")
  elseif(NOT out MATCHES "${refusal}")
    message(FATAL_ERROR "${what} refused the case without saying \"${refusal}\":\n${out}")
  endif()
  message(STATUS "${what}: ${rc}")
endfunction()

if(CHECK STREQUAL "" OR NOT COMPILER STREQUAL "")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGET}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  expect("the compiler" "${rc}" "${out}" "${COMPILER}")
endif()
execute_process(COMMAND ${CHECK_PROGRAM} ${SOURCE} as ${FOLDER} ${FILE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
expect("the layer check" "${rc}" "${out}" "${CHECK}")
message(STATUS "${out}")
