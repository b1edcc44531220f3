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

  # Count the cases of each suite: a suite line ends with '.', its cases
  # follow indented (a parameterised case carries a '# GetParam()' note).
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      set(count_${key} 0)
    elseif(suite AND line MATCHES "^  ([^ ]+)")
      string(MAKE_C_IDENTIFIER "${suite}" key)
      math(EXPR count_${key} "${count_${key}} + 1")
      list(APPEND cases_${key} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(script "")
  foreach(suite IN LISTS suites)
    string(MAKE_C_IDENTIFIER "${suite}" key)
    set(count ${count_${key}})
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR shards "(${count} + ${per_shard} - 1) / ${per_shard}")
    if(per_case AND suite MATCHES "${per_case}")
      foreach(case IN LISTS cases_${key})
        set(name "${suite}.${case}")
        string(APPEND script "add_test(\"${name}\" \"${program}\" \"--gtest_filter=${name}\")\n")
        string(APPEND script "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${working_directory}\" ENVIRONMENT \"${test_environment}\")\n")
      endforeach()
    elseif(shards LESS_EQUAL 1)
      string(APPEND script "add_test(\"${suite}\" \"${program}\" \"--gtest_filter=${suite}.*\")\n")
      string(APPEND script "set_tests_properties(\"${suite}\" PROPERTIES WORKING_DIRECTORY \"${working_directory}\" ENVIRONMENT \"${test_environment}\")\n")
    else()
      math(EXPR last "${shards} - 1")
      foreach(index RANGE ${last})
        set(name "${suite}/${index}")
        string(APPEND script "add_test(\"${name}\" \"${program}\" \"--gtest_filter=${suite}.*\")\n")
        string(APPEND script "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${working_directory}\" ENVIRONMENT \"${test_environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}\")\n")
      endforeach()
    endif()
  endforeach()
  file(WRITE "${list_file}" "${script}")
endif()
include("${list_file}")
