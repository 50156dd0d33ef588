# Runs the program with no display and with one that nobody serves, and
# scripts/run (with stand-ins for its install and build steps) with no display.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})

function(expect_refusal what text)
  # ARGN: the command
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORKDIR} TIMEOUT 60
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
  if(NOT _rc STREQUAL "1")
    message(FATAL_ERROR "${what}: status ${_rc}, not 1\n${_out}${_err}")
  endif()
  string(FIND "${_err}" "${text}" _at)
  if(_at LESS 0)
    message(FATAL_ERROR "${what}: no \"${text}\" in\n${_err}")
  endif()
endfunction()

set(_bare env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY)
expect_refusal("program, no DISPLAY" "no display is available (DISPLAY is not set); the windows cannot be shown."
               ${_bare} ${PROGRAM})
expect_refusal("program, xcb chosen, no DISPLAY" "no display is available (DISPLAY is not set)"
               ${_bare} QT_QPA_PLATFORM=xcb ${PROGRAM})
# No X server listens on display 83 here (its socket is checked first).
if(NOT EXISTS /tmp/.X11-unix/X83)
  expect_refusal("program, unreachable DISPLAY" "the display \":83\" cannot be reached; the windows cannot be shown."
                 ${_bare} DISPLAY=:83 ${PROGRAM})
endif()

# scripts/run in a copy whose install and build steps only leave a mark.
set(_copy ${WORKDIR}/tree)
file(MAKE_DIRECTORY ${_copy}/scripts)
file(COPY ${SOURCE_DIR}/scripts/run DESTINATION ${_copy}/scripts)
foreach(step install-deps build)
  file(WRITE ${_copy}/scripts/${step} "#!/bin/sh\ntouch \"$(dirname \"$0\")/../${step}.ran\"\n")
  file(CHMOD ${_copy}/scripts/${step} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
expect_refusal("scripts/run, no DISPLAY" "no display is available" ${_bare} ${_copy}/scripts/run)
foreach(step install-deps build)
  if(EXISTS ${_copy}/${step}.ran)
    message(FATAL_ERROR "scripts/run ran ${step} before it found there is no display")
  endif()
endforeach()
