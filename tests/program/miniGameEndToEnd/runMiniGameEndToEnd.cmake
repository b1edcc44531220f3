cmake_minimum_required(VERSION 3.24)

# The mini-game level of level.cs played end to end: korvane headless on the
# stepped clock with loopback sound, the level's sounds made by
# makeLevelSounds.py (with the example game's asset tool) into a scratch
# copy of this folder. Standard output must equal the mode's expected file
# ("@PROGRAM@" the program, "@DIR@" the scratch game folder, the GL
# driver's lines "@GL@").
#
#   cmake -DPROGRAM=korvane -DEXAMPLE=<source>/example -DWORK=scratch-dir
#         -DMODE=taps|interrupt -P runMiniGameEndToEnd.cmake
#
# taps:      the presses of taps.input (endToEnd.expected); two runs must
#            print the same.
# interrupt: interrupt.input, whose "interrupt begin" line stops the music
#            and pauses the game (interrupt.expected); standard error must
#            hold the sound object's report of it.

set(here "${CMAKE_CURRENT_LIST_DIR}")
include(${here}/../checks.cmake)
find_program(PYTHON python3 REQUIRED)

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${PYTHON} ${here}/makeLevelSounds.py ${EXAMPLE}/tools ${WORK}/assets RESULT_VARIABLE status)
if(NOT status STREQUAL 0)
  message(FATAL_ERROR "makeLevelSounds.py failed (${status})")
endif()

function(run_level name input)
  set(dir "${WORK}/${name}")
  file(MAKE_DIRECTORY "${dir}/game" "${dir}/bundle" "${dir}/userdata")
  file(COPY "${here}/main.cs" "${here}/level.cs" "${WORK}/assets" DESTINATION "${dir}/game")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            KORVANE_BUNDLE_DIR=${dir}/bundle KORVANE_USERDATA=${dir}/userdata
            ${PROGRAM} -project ${dir}/game main.cs --headless --clock=stepped --audio=loopback --max-passes=1000
            --input-script=${here}/${input}
    WORKING_DIRECTORY ${dir}
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  korvane_check_status(${name} "${status}" 0 "${err}" "--- standard output\n${out}")
  string(REGEX REPLACE "\n  (Vendor|Renderer|Version): [^\n]*" "\n  \\1: @GL@" out "${out}")
  string(REPLACE "${PROGRAM}" "@PROGRAM@" out "${out}")
  string(REPLACE "${dir}/game" "@DIR@" out "${out}")
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "taps")
  file(READ "${here}/endToEnd.expected" expected)
  run_level(first taps.input)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "standard output differs.\n--- expected\n${expected}--- got\n${out}--- standard error\n${err}")
  endif()
  set(first "${out}")
  run_level(second taps.input)
  if(NOT out STREQUAL first)
    message(FATAL_ERROR "the second run printed otherwise.\n--- first\n${first}--- second\n${out}")
  endif()
elseif(MODE STREQUAL "interrupt")
  file(READ "${here}/interrupt.expected" expected)
  run_level(interrupted interrupt.input)
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "standard output differs.\n--- expected\n${expected}--- got\n${out}--- standard error\n${err}")
  endif()
  string(FIND "${err}" "- AVSoundObject BEGININTERRUPTION CALLED!!!!!!! " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no interruption reported\n--- standard error\n${err}")
  endif()
else()
  message(FATAL_ERROR "MODE must be taps or interrupt")
endif()
file(REMOVE_RECURSE "${WORK}")
korvane_checks_passed()
