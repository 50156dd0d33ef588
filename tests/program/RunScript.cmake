# scripts/run in a copy whose install and build steps only leave a mark and
# whose programs only report where and how they were started: it builds the
# edition asked for, starts that edition's program in build/working, and ends
# with the program's own exit status.
file(REMOVE_RECURSE ${WORKDIR})
set(_copy ${WORKDIR}/tree)
file(MAKE_DIRECTORY ${_copy}/scripts ${_copy}/build/bin ${_copy}/build/working)
file(COPY ${SOURCE_DIR}/scripts/run DESTINATION ${_copy}/scripts)
file(WRITE ${_copy}/scripts/install-deps "#!/bin/sh\ntouch \"$(dirname \"$0\")/../install-deps.ran\"\n")
file(WRITE ${_copy}/scripts/build "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/../build.ran\"\n")
foreach(edition brevo altum)
  file(WRITE ${_copy}/build/bin/${edition}
       "#!/bin/sh\necho \"${edition} $# $(pwd)\" > \"$(dirname \"$0\")/../../started\"\nexit 7\n")
endforeach()
foreach(f scripts/install-deps scripts/build build/bin/brevo build/bin/altum)
  file(CHMOD ${_copy}/${f} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()

function(run_edition edition expected_rc)
  # ARGN: the arguments of scripts/run
  file(REMOVE ${_copy}/started ${_copy}/build.ran ${_copy}/install-deps.ran)
  execute_process(COMMAND env QT_QPA_PLATFORM=offscreen ${_copy}/scripts/run ${ARGN} TIMEOUT 60
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
  if(NOT _rc STREQUAL "${expected_rc}")
    message(FATAL_ERROR "scripts/run ${ARGN}: status ${_rc}, not ${expected_rc}\n${_out}${_err}")
  endif()
  if(edition STREQUAL "")
    if(EXISTS ${_copy}/started OR EXISTS ${_copy}/build.ran)
      message(FATAL_ERROR "scripts/run ${ARGN}: built or started something")
    endif()
    return()
  endif()
  file(READ ${_copy}/build.ran _built)
  string(STRIP "${_built}" _built)
  if(NOT _built STREQUAL "${edition}" OR NOT EXISTS ${_copy}/install-deps.ran)
    message(FATAL_ERROR "scripts/run ${ARGN}: install and build of \"${_built}\", not ${edition}")
  endif()
  file(READ ${_copy}/started _started)
  string(STRIP "${_started}" _started)
  # The program gets no arguments and runs in build/working.
  if(NOT _started STREQUAL "${edition} 0 ${_copy}/build/working")
    message(FATAL_ERROR "scripts/run ${ARGN}: started \"${_started}\"")
  endif()
endfunction()

run_edition(brevo 7)
run_edition(brevo 7 brevo)
run_edition(altum 7 altum)
run_edition("" 2 other)
