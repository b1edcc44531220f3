cmake_minimum_required(VERSION 3.24)

# Runs korvane headless, on the stepped clock and with no display, on one
# script of this folder and compares its standard output and exit status with
# the script's .expected file. In that file "@PROGRAM@" stands for the
# program, "@DIR@" for this folder, "@ROOT@" for the source tree (a script
# may exec the example's files) and "@GL@" for the GL driver's vendor,
# renderer and version; a first line "exit: N" gives the
# expected status (0 otherwise). When the folder holds NAME.input beside the
# script, it is the run's input script (--input-script).
#
#   cmake -DPROGRAM=korvane -DSCRIPT=x.cs -DWORK=scratch-dir -P runProgram.cmake

include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

get_filename_component(dir "${SCRIPT}" DIRECTORY)
get_filename_component(name "${SCRIPT}" NAME_WE)
get_filename_component(file "${SCRIPT}" NAME)

set(inputScript)
if(EXISTS "${dir}/${name}.input")
  set(inputScript "--input-script=${dir}/${name}.input")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bundle" "${WORK}/userdata")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
          KORVANE_BUNDLE_DIR=${WORK}/bundle KORVANE_USERDATA=${WORK}/userdata
          ${PROGRAM} -project ${dir} ${file} --headless --clock=stepped --max-passes=1000
          ${inputScript}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)

# The GL driver's own description depends on the machine's Mesa: its three
# lines read "@GL@" after the label.
string(REGEX REPLACE "\n  (Vendor|Renderer|Version): [^\n]*" "\n  \\1: @GL@" out "${out}")
# An assertion names its source file as the compiler saw it, which depends on
# where the build directory is: the file's path reads "@SOURCE@/" up to and
# including "source/".
string(REGEX REPLACE "\\(([^()\n]*/)?source/([^()\n]* @ [0-9]+)\\)" "(@SOURCE@/\\2)" out "${out}")

file(READ "${dir}/${name}.expected" expected)
set(expectedStatus 0)
if(expected MATCHES "^exit: ([0-9]+)\n")
  set(expectedStatus ${CMAKE_MATCH_1})
  string(REGEX REPLACE "^exit: [0-9]+\n" "" expected "${expected}")
endif()
string(REPLACE "@PROGRAM@" "${PROGRAM}" expected "${expected}")
string(REPLACE "@DIR@" "${dir}" expected "${expected}")
get_filename_component(root "${dir}/../.." ABSOLUTE)
string(REPLACE "@ROOT@" "${root}" expected "${expected}")

if(NOT out STREQUAL expected)
  message(FATAL_ERROR "standard output differs.\n--- expected\n${expected}--- got\n${out}--- standard error\n${err}")
endif()
korvane_check_status(korvane "${status}" "${expectedStatus}" "${err}")
file(REMOVE_RECURSE "${WORK}")
korvane_checks_passed()
