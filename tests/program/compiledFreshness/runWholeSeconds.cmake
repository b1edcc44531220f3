cmake_minimum_required(VERSION 3.24)

# A script edited within the second (or the two seconds) its compiled file
# was written runs its new text, in that run and every later one, on a file
# system that keeps only whole seconds (ext2 and ext3 with small inodes,
# HFS+, some network mounts) or two seconds (FAT). Such a file system is
# emulated: after each write and each run, every file's time is cut to the
# file system's step, as it would have stored it. The first text is written
# at the start of a step and the second within that step, so both keep the
# same time.
#
#   cmake -DPROGRAM=korvane -DDIR=tests/program/compiledFreshness -DWORK=scratch -P runWholeSeconds.cmake

set(game "${WORK}/game")
set(script "${game}/scripts/fresh.cs")
set(dso "${game}/scripts/fresh.cs.dso")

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
  if(NOT status EQUAL 0 OR NOT out MATCHES "\nfresh: ([^\n]*)\n")
    message(FATAL_ERROR "no \"fresh:\" line, or exit status ${status}\n--- got\n${out}--- standard error\n${err}")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# The wall clock: whole seconds and nanoseconds.
function(now secondsVar nanosVar)
  execute_process(COMMAND date +%s.%N OUTPUT_VARIABLE when OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT when MATCHES "^([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "date +%s.%N failed")
  endif()
  set(${secondsVar} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  set(${nanosVar} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

# A file's time cut to the step, as the emulated file system stores it.
function(store_time file step)
  execute_process(COMMAND stat -c %Y "${file}" OUTPUT_VARIABLE when OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "stat ${file} failed")
  endif()
  math(EXPR when "${when} - ${when} % ${step}")
  execute_process(COMMAND touch -m -d "@${when}" "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "touch -d @${when} ${file} failed")
  endif()
endfunction()

# One file system step: the first text written and run, the second written
# within the same step, then two more runs. The emulation holds only when
# the first run is over before the step ends; on a machine too busy for
# that the round is tried again.
foreach(step 1 2)
  set(done FALSE)
  foreach(attempt RANGE 1 5)
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}/bundle" "${WORK}/userdata" "${game}/scripts")
    file(COPY "${DIR}/game/main.cs" DESTINATION "${game}")

    # Wait for the start of a step.
    now(seconds nanos)
    math(EXPR waitMs "(${step} - ${seconds} % ${step}) * 1000 - ${nanos} / 1000000")
    math(EXPR stepStart "${seconds} + ${step} - ${seconds} % ${step}")
    math(EXPR waitSeconds "${waitMs} / 1000")
    math(EXPR waitFraction "${waitMs} % 1000 + 1000")
    string(SUBSTRING "${waitFraction}" 1 3 waitFraction)
    execute_process(COMMAND ${CMAKE_COMMAND} -E sleep "${waitSeconds}.${waitFraction}")

    file(WRITE "${script}" "$fresh = \"version ONE\";\n")
    store_time("${script}" ${step})
    run_game(first)
    store_time("${dso}" ${step})
    file(WRITE "${script}" "$fresh = \"version TWO\";\n")
    store_time("${script}" ${step})
    now(seconds nanos)
    math(EXPR stepEnd "${stepStart} + ${step}")
    if(seconds LESS stepEnd)
      set(done TRUE)
      break()
    endif()
    message(STATUS "step ${step}: the first run ended after its step; trying again")
  endforeach()
  if(NOT done)
    message(FATAL_ERROR "step ${step}: the first run never ended within its step; the emulation needs a faster machine")
  endif()

  if(NOT first STREQUAL "version ONE")
    message(FATAL_ERROR "step ${step}: the first run printed \"${first}\", expected \"version ONE\"")
  endif()
  run_game(second)
  store_time("${dso}" ${step})
  run_game(third)
  if(NOT second STREQUAL "version TWO" OR NOT third STREQUAL "version TWO")
    message(FATAL_ERROR "step ${step}: after the edit within the step the runs printed \"${second}\" and "
                        "\"${third}\", expected \"version TWO\" both times")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
