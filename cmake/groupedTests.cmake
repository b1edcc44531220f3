# Registers the GoogleTest program's tests with CTest a suite at a time.
#
# Every process of the sanitized test program pays a fixed start-up cost
# (the sanitizers' global records, the leak check at exit, the engine's static
# registrations) that is larger than most tests. One CTest test per suite
# instead of per case keeps that cost to one start a suite; a large suite is
# split into shards of about KORVANE_TESTS_PER_SHARD cases with GoogleTest's
# own sharding, so a parallel run stays balanced. Suites matching PER_CASE
# (script tests, which share one console) still run a case per process.
#
# The list is read from the program (--gtest_list_tests) when CTest runs, and
# read again only after the program was rebuilt. To run one case by hand:
#   korvane_tests --gtest_filter=Suite.Case
set(KORVANE_TESTS_PER_SHARD 8 CACHE STRING "Test cases a CTest test runs at most, for large suites")

function(korvane_add_grouped_tests target)
  cmake_parse_arguments(ARG "" "WORKING_DIRECTORY;PER_CASE" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(program \"$<TARGET_FILE:${target}>\")
set(list_file \"${list_file}\")
set(working_directory \"${ARG_WORKING_DIRECTORY}\")
set(test_environment \"${ARG_ENVIRONMENT}\")
set(per_shard \"${KORVANE_TESTS_PER_SHARD}\")
set(per_case \"${ARG_PER_CASE}\")
set(settings_file \"${include_file}\")
set(cmake_command \"${CMAKE_COMMAND}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/groupedTestsDiscover.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
