# Shared by the program tests' scripts: the exit status of a korvane run, and
# the line a script prints when every one of its checks passed.
#
# The leak checker's exit-time tracer can crash in a sanitized korvane that
# did all it had to ("Tracer caught signal 11"), which changes only the exit
# status. A run whose status is wrong for that reason alone is noted, and the
# script's other checks go on with its output; once they all passed, the
# script prints "[  PASSED  ]" and then fails, naming the runs and repeating
# the tracer's line. The suite's runner (scripts/ctest-once.sh) runs such a
# test again; a test that failed a check of its own never prints the line,
# and is not run again.
#
#   include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
#   execute_process(... RESULT_VARIABLE status ERROR_VARIABLE err)
#   ... checks of the output ...
#   korvane_check_status("first run" "${status}" 0 "${err}" "more text for the failure")
#   ...
#   korvane_checks_passed()

# Fails unless STATUS is EXPECTED, or the run's standard error ERR shows the
# tracer's crash (then noted under WHAT for korvane_checks_passed). A fifth
# argument is added to the failure's message.
function(korvane_check_status what status expected err)
  if("${status}" STREQUAL "${expected}")
    return()
  endif()
  if(err MATCHES "Tracer caught signal[^\n]*")
    set_property(GLOBAL APPEND PROPERTY KORVANE_TRACER_CRASHES "${what} (exit status ${status}): ${CMAKE_MATCH_0}")
    return()
  endif()
  set(more "")
  if(ARGC GREATER 4)
    set(more "${ARGV4}")
  endif()
  message(FATAL_ERROR "${what}: exit status ${status}, expected ${expected}\n${more}--- standard error\n${err}")
endfunction()

# Every check passed: prints "[  PASSED  ]", then fails if a run's tracer
# crashed.
function(korvane_checks_passed)
  message("[  PASSED  ] every check of this test")
  get_property(crashes GLOBAL PROPERTY KORVANE_TRACER_CRASHES)
  if(crashes)
    list(JOIN crashes "\n  " crashes)
    message(FATAL_ERROR "The leak checker's tracer crashed at exit in:\n  ${crashes}")
  endif()
endfunction()
