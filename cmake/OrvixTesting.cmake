# orvix_add_test(<name> SOURCES <files...> LIBS <targets...> [DEFINES <defs...>] [LABELS <labels...>]
#                [LAUNCHER <target>])
# One GoogleTest executable, one ctest entry. Windows builds run it through Wine
# (CMAKE_CROSSCOMPILING_EMULATOR); with LAUNCHER, through that program, which
# is given the test's path.
function(orvix_add_test name)
  if(NOT ORVIX_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "LAUNCHER" "SOURCES;LIBS;LABELS;DEFINES" ${ARGN})
  # The ThreadSanitizer configuration builds only the tests of concurrent code.
  if(ORVIX_SANITIZERS STREQUAL "thread" AND NOT "tsan" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock Threads::Threads)
  # Definitions go through here: a configuration that skips the test has no
  # target to set them on.
  if(ARG_DEFINES)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  endif()
  if(WIN32)
    target_link_options(${name} PRIVATE -static)
  endif()
  if(ARG_LAUNCHER)
    add_test(NAME ${name} COMMAND ${ARG_LAUNCHER} $<TARGET_FILE:${name}>)
    add_dependencies(${name} ${ARG_LAUNCHER})
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(_labels native)
  if(WIN32)
    set(_labels wine)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${_labels};${ARG_LABELS}" TIMEOUT 300)
endfunction()

# orvix_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# A libFuzzer target (clang configuration only) plus a short smoke run from its
# committed seed corpus as a ctest entry.
function(orvix_add_fuzzer name)
  if(NOT ORVIX_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set(_corpus_args)
  if(ARG_CORPUS)
    set(_work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    set(_corpus_args ${_work} ${ARG_CORPUS})
  endif()
  add_test(NAME ${name}-smoke
           COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
                   ${CMAKE_SOURCE_DIR}/scripts/fuzz-smoke.sh $<TARGET_FILE:${name}> ${_corpus_args})
  set_tests_properties(${name}-smoke PROPERTIES LABELS "fuzz" TIMEOUT 300)
endfunction()

# orvix_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
function(orvix_add_benchmark name)
  if(NOT ORVIX_BENCHMARKS OR WIN32)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
