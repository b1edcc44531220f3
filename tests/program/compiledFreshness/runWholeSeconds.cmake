cmake_minimum_required(VERSION 3.24)

# A script edited within the second (or the two seconds) its compiled file
# was written runs its new text, in that run and every later one, on a file
# system that keeps only whole seconds (ext2 and ext3 with small inodes,
# HFS+, some network mounts) or two seconds (FAT). Such a file system is
# emulated with set times, not the clock: the first text, the compiled file
# and the second text all get the time of one step, as they would when
# saved, compiled and saved again within it. Two kinds of file system: one
# that keeps any time set on a file (cut to its step), and one that answers
# a set of the modification time alone with success and keeps the old time
# (the FUSE FAT driver), where the compiled file keeps the step it was
# written in whatever the engine did.
#
#   cmake -DPROGRAM=korvane -DDIR=tests/program/compiledFreshness -DWORK=scratch -P runWholeSeconds.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../checks.cmake)

set(game "${WORK}/game")
set(script "${game}/scripts/fresh.cs")
set(dso "${game}/scripts/fresh.cs.dso")
# The step in which everything happens: a whole second, even (a FAT step).
set(stepStart 1700000000)

# Runs the game; returns what it printed after "fresh: ".
function(run_game var)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            KORVANE_BUNDLE_DIR=${WORK}/bundle KORVANE_USERDATA=${WORK}/userdata
            ${PROGRAM} -project ${game} main.cs --headless --clock=stepped --max-passes=100
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  if(NOT out MATCHES "\nfresh: ([^\n]*)\n")
    message(FATAL_ERROR "no \"fresh:\" line (exit status ${status})\n--- got\n${out}--- standard error\n${err}")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  korvane_check_status("the run after \"fresh: ${CMAKE_MATCH_1}\"" "${status}" 0 "${err}")
endfunction()

function(set_time file when)
  execute_process(COMMAND touch -m -d "@${when}" "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "touch -d @${when} ${file} failed")
  endif()
endfunction()

# The compiled file's time after a run, as the emulated file system keeps
# it: "keeps" cuts the time the file has (written, or set by the engine) to
# the step; "ignores" drops any set, so the file has the step it was
# written in.
function(store_compiled_time fs step)
  if(fs STREQUAL "ignores")
    set_time("${dso}" ${stepStart})
    return()
  endif()
  execute_process(COMMAND stat -c %Y "${dso}" OUTPUT_VARIABLE when OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "stat ${dso} failed")
  endif()
  math(EXPR when "${when} - ${when} % ${step}")
  set_time("${dso}" ${when})
endfunction()

foreach(step 1 2)
  foreach(fs keeps ignores)
    set(round "step ${step}, a file system that ${fs} a set time")
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}/bundle" "${WORK}/userdata" "${game}/scripts")
    file(COPY "${DIR}/game/main.cs" DESTINATION "${game}")

    file(WRITE "${script}" "$fresh = \"version ONE\";\n")
    set_time("${script}" ${stepStart})
    run_game(first)
    store_compiled_time(${fs} ${step})
    # Saved again later in the step, which the file system keeps as the
    # step's start.
    file(WRITE "${script}" "$fresh = \"version TWO\";\n")
    set_time("${script}" ${stepStart})
    run_game(second)
    store_compiled_time(${fs} ${step})
    run_game(third)

    if(NOT first STREQUAL "version ONE")
      message(FATAL_ERROR "${round}: the first run printed \"${first}\", expected \"version ONE\"")
    endif()
    if(NOT second STREQUAL "version TWO" OR NOT third STREQUAL "version TWO")
      message(FATAL_ERROR "${round}: after the edit within the step the runs printed \"${second}\" and "
                          "\"${third}\", expected \"version TWO\" both times")
    endif()
  endforeach()
endforeach()

file(REMOVE_RECURSE "${WORK}")
korvane_checks_passed()
