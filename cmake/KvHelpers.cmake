# kv_test_folder(NAME DIR): one GoogleTest binary per test folder, from every *.cpp in it.
function(kv_test_folder name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE kvcore kvtestsupport GTest::gtest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "LANG=C.UTF-8;KV_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR};KV_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# kv_fuzz_target(NAME SOURCE CORPUS_DIR): a fuzz entry point that g++ builds with a
# replay main (ctest replays the seed corpus); with KV_FUZZ and clang it is a libFuzzer binary.
function(kv_fuzz_target name source corpus)
  if(KV_FUZZ)
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  else()
    add_executable(${name} ${source} ${CMAKE_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
  endif()
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_link_libraries(${name} PRIVATE kvcore)
  if(NOT KV_FUZZ)
    add_test(NAME ${name}.replay COMMAND ${name} ${corpus}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testwork)
    set_tests_properties(${name}.replay PROPERTIES ENVIRONMENT "LANG=C.UTF-8")
  endif()
endfunction()
