cmake_minimum_required(VERSION 3.25)
# Lists the tests of each label, and fails when a test declared in a folder
# tests/**/xmpp/ lacks the label xmpp (a ';' in a property list drops the
# labels, time-out and environment after it without a word).
# Usage: cmake -DCTEST=<ctest> -DBUILD_DIR=<build> -P LabelCheck.cmake

# The names ctest lists, one a line, for the extra arguments (e.g. -L xmpp).
function(listed_tests out)
  execute_process(COMMAND ${CTEST} -N ${ARGN} WORKING_DIRECTORY ${BUILD_DIR}
                  OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ctest -N ${ARGN} failed (${rc})")
  endif()
  string(REGEX MATCHALL "Test +#[0-9]+: [^\n]+" lines "${text}")
  set(names "")
  foreach(line ${lines})
    string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CTEST} --print-labels WORKING_DIRECTORY ${BUILD_DIR}
                OUTPUT_VARIABLE text ERROR_QUIET)
string(REGEX MATCHALL "\n  [^\n]+" label_lines "${text}")
foreach(line ${label_lines})
  string(STRIP "${line}" label)
  listed_tests(names -L "^${label}$")
  list(LENGTH names count)
  message(STATUS "Label ${label}: ${count} tests")
endforeach()

# What the server-test folders declare: the tests of their discovery files and
# their own add_test entries, both in the build tree's mirror of the folder.
file(GLOB_RECURSE declaring RELATIVE ${BUILD_DIR}/tests
     ${BUILD_DIR}/tests/*_tests.cmake ${BUILD_DIR}/tests/*CTestTestfile.cmake)
set(declared "")
foreach(rel ${declaring})
  if(NOT rel MATCHES "(^|/)xmpp/[^/]+$")
    continue()
  endif()
  file(STRINGS ${BUILD_DIR}/tests/${rel} adds REGEX "^ *add_test\\(")
  foreach(line ${adds})
    if(line MATCHES "^ *add_test\\( *\\[(=*)\\[([^]]+)\\]")
      list(APPEND declared "${CMAKE_MATCH_2}")
    elseif(line MATCHES "^ *add_test\\( *\"?([^\" ]+)")
      list(APPEND declared "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
list(LENGTH declared ndeclared)
if(ndeclared EQUAL 0)
  message(FATAL_ERROR "No test found in a folder tests/**/xmpp/: the check looks in the wrong place")
endif()

listed_tests(labelled -L "^xmpp$")
set(failures "")
foreach(name ${declared})
  if(NOT name IN_LIST labelled)
    string(APPEND failures "  ${name}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "Tests of a server-test folder without the label xmpp:\n${failures}")
endif()
message(STATUS "Label check: all ${ndeclared} tests of the server-test folders carry xmpp")
