# kv_add_test_resources(TARGET DIR): the files under DIR are compiled into TARGET
# as Qt resources at ":/<path under DIR>", for fixtures that must not ship.
function(kv_add_test_resources target dir)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${dir}/*)
  if(NOT _files)
    return()
  endif()
  foreach(f ${_files})
    file(RELATIVE_PATH rel ${dir} ${f})
    set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS ${rel})
  endforeach()
  qt_add_resources(${target} "${target}_fixtures" PREFIX "/" FILES ${_files})
endfunction()

# The layer library a test folder or fuzz target links: the first folder below
# tests/ names its layer (tests/network/port -> kv_network); folders that name no
# layer link the whole console stack.
function(kv_layer_of dir out)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${dir})
  string(REGEX REPLACE "/.*" "" top "${rel}")
  if(TARGET kv_${top})
    set(${out} kv_${top} PARENT_SCOPE)
  else()
    set(${out} kv_console PARENT_SCOPE)
  endif()
endfunction()

# kv_test_folder(NAME DIR): one GoogleTest binary per test folder, from every *.cpp in it,
# linked to that folder's layer only.
function(kv_test_folder name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  kv_layer_of(${dir} _layer)
  target_link_libraries(${name} PRIVATE ${_layer} kvtestsupport GTest::gtest)
  if(IS_DIRECTORY ${dir}/resources)
    kv_add_test_resources(${name} ${dir}/resources)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LANG=C.UTF-8")
endfunction()

# kv_fuzz_target(NAME SOURCE CORPUS_DIR [RESOURCES_DIR]): a fuzz entry point that g++
# builds with a replay main (ctest replays the seed corpus); with KV_FUZZ and clang it
# is a libFuzzer binary. RESOURCES_DIR holds test-only resources it needs.
function(kv_fuzz_target name source corpus)
  if(KV_FUZZ)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  else()
    add_executable(${name} ${source} ${CMAKE_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
  endif()
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  kv_layer_of(${CMAKE_CURRENT_SOURCE_DIR} _layer)
  target_link_libraries(${name} PRIVATE ${_layer})
  if(ARGC GREATER 3)
    kv_add_test_resources(${name} ${ARGV3})
  endif()
  # scripts/fuzz-smoke reads the targets and their corpora from fuzz-targets.txt.
  set_property(GLOBAL APPEND PROPERTY KV_FUZZ_TARGETS "${name} ${corpus}")
  if(NOT KV_FUZZ)
    add_test(NAME ${name}.replay COMMAND ${name} ${corpus}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
    set_tests_properties(${name}.replay PROPERTIES ENVIRONMENT "LANG=C.UTF-8")
  endif()
endfunction()

# kv_discovered_tests_environment(TARGET LIST_VAR ENTRY...): every test that
# gtest_discover_tests(TARGET ... TEST_LIST LIST_VAR) finds gets the whole
# ENVIRONMENT list. Its PROPERTIES argument cannot carry a list: a ';' there splits
# the properties themselves, and the entries after it are lost.
function(kv_discovered_tests_environment target list_var)
  set(_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment.cmake)
  file(WRITE ${_file} "if(${list_var})\n  set_tests_properties(\${${list_var}} PROPERTIES ENVIRONMENT [==[${ARGN}]==])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_file})
endfunction()

# kv_whole_program_test(TARGET [LABEL...]): besides one process per test, the
# window-test program runs once whole, every test in one process, so that a test
# that leaves a window, a locale or a setting behind fails the ones after it.
function(kv_whole_program_test target)
  add_test(NAME ${target}.whole COMMAND ${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
  set_tests_properties(${target}.whole PROPERTIES ENVIRONMENT "LANG=C.UTF-8;QT_QPA_PLATFORM=offscreen"
                       LABELS "whole;${ARGN}" TIMEOUT 900)
endfunction()
