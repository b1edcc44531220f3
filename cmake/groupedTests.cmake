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

# One more CTest test that runs whole suites together in one process, in the
# order the program registers them: engine state that outlives a suite (an
# object left after the simulation stops, a dangling global) breaks a later
# suite there, where a process per suite never sees it. The suites are those
# defined in the FOLDERS (under tests/) plus SUITES, less those matching
# EXCLUDE (the ones that must run a case per process).
function(korvane_add_suites_together target name)
  cmake_parse_arguments(ARG "" "EXCLUDE;WORKING_DIRECTORY" "FOLDERS;SUITES;ENVIRONMENT" ${ARGN})
  if(NOT ARG_WORKING_DIRECTORY)
    set(ARG_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(suites ${ARG_SUITES})
  foreach(folder ${ARG_FOLDERS})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
    foreach(source ${sources})
      file(STRINGS ${source} lines REGEX "^TEST(_F)?\\(")
      foreach(line ${lines})
        if(line MATCHES "^TEST(_F)?\\(([A-Za-z0-9_]+)")
          list(APPEND suites ${CMAKE_MATCH_2})
        endif()
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  if(ARG_EXCLUDE)
    list(FILTER suites EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  list(TRANSFORM suites APPEND ".*")
  list(JOIN suites ":" filter)
  add_test(NAME together/${name} COMMAND $<TARGET_FILE:${target}> --gtest_filter=${filter}
           WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
  # Many suites in one process: longer than the usual per-test limit.
  set_tests_properties(together/${name} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}" TIMEOUT 1500)
endfunction()
