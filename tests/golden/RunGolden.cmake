# Runs one scenario and compares its screen text with the expected file;
# a mismatch prints a unified diff and fails. Each scenario runs in a fresh
# working folder of its own, so the logs it checks are its own.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${KVSCENARIO} --edition ${EDITION} ${SCENARIO}
                WORKING_DIRECTORY ${WORKDIR}
                OUTPUT_FILE ${ACTUAL} ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "kvscenario failed (${_rc}): ${_err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL} RESULT_VARIABLE _same)
if(NOT _same EQUAL 0)
  find_program(_diff diff)
  if(_diff)
    execute_process(COMMAND ${_diff} -u ${EXPECTED} ${ACTUAL} OUTPUT_VARIABLE _d)
    message("${_d}")
  else()
    file(READ ${ACTUAL} _a)
    message("actual output:\n${_a}")
  endif()
  message(FATAL_ERROR "screen text differs from ${EXPECTED}")
endif()
