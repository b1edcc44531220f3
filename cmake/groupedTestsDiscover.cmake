# Run by CTest (through the directory's test include file): lists the test
# program's suites and adds one test per suite, or per shard of a large suite.
# Inputs: program, list_file, working_directory, test_environment, per_shard,
# per_case (suites whose every case runs in a process of its own) and
# settings_file (the file that set these), cmake_command.
if(NOT EXISTS "${program}")
  add_test(korvane_tests_NOT_BUILT "${program}")
  return()
endif()

# Listed again after the program, these settings or this script changed.
if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}"
   OR "${settings_file}" IS_NEWER_THAN "${list_file}" OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${list_file}")
  execute_process(COMMAND "${cmake_command}" -E env ${test_environment} "${program}" --gtest_list_tests
                  WORKING_DIRECTORY "${working_directory}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors
                  RESULT_VARIABLE listing_result TIMEOUT 120)
  if(NOT listing_result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${program} failed (${listing_result}):\n${listing}\n${listing_errors}")
  endif()

  # The cases of each suite: a suite line ends with '.', its cases follow
  # indented (a parameterised case carries a '# GetParam()' note).
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(key "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.$")
      list(APPEND suites "${CMAKE_MATCH_1}")
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" key)
      set(cases_${key} "")
    elseif(key AND line MATCHES "^  ([^ ]+)")
      list(APPEND cases_${key} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(script "")
  # One CTest test running the cases the filter picks, with more environment.
  macro(add_group name filter environment)
    string(APPEND script "add_test(\"${name}\" \"${program}\" \"--gtest_filter=${filter}\")\n")
    string(APPEND script "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${working_directory}\" ENVIRONMENT \"${test_environment}${environment}\")\n")
  endmacro()
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    list(LENGTH cases_${key} count)
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR shards "(${count} + ${per_shard} - 1) / ${per_shard}")
    if(per_case AND suite MATCHES "${per_case}")
      foreach(case IN LISTS cases_${key})
        add_group("${suite}.${case}" "${suite}.${case}" "")
      endforeach()
    elseif(shards LESS_EQUAL 1)
      add_group("${suite}" "${suite}.*" "")
    else()
      math(EXPR last "${shards} - 1")
      foreach(index RANGE ${last})
        add_group("${suite}/${index}" "${suite}.*" ";GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
      endforeach()
    endif()
  endforeach()
  file(WRITE "${list_file}" "${script}")
endif()
include("${list_file}")
