cmake_minimum_required(VERSION 3.24)

# Runs korvane headless twice in one scratch game folder: run1.cs fills,
# writes and copies font caches, run2.cs finds and loads what the first run
# wrote. The console lines between "--- begin" and "--- end" of each run
# must match runN.expected byte for byte ("@WORK@" stands for the scratch
# folder). Fonts come from the test fontconfig
# configuration, so face matching is the same on every machine.
#
#   cmake -DPROGRAM=korvane -DDIR=this-folder -DFONTCONF=fonts.conf -DWORK=scratch -P runFontCache.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../checks.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bundle" "${WORK}/userdata" "${WORK}/game")
file(COPY "${DIR}/run1.cs" "${DIR}/run2.cs" DESTINATION "${WORK}/game")

foreach(run run1 run2)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            KORVANE_BUNDLE_DIR=${WORK}/bundle KORVANE_USERDATA=${WORK}/userdata FONTCONFIG_FILE=${FONTCONF}
            ${PROGRAM} -project ${WORK}/game ${run}.cs --headless --clock=stepped --max-passes=1000
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  string(FIND "${out}" "--- begin\n" first)
  string(FIND "${out}" "--- end\n" last)
  if(first EQUAL -1 OR last EQUAL -1)
    message(FATAL_ERROR "${run}: no begin and end markers.\n--- got\n${out}--- standard error\n${err}")
  endif()
  math(EXPR first "${first} + 10")
  math(EXPR length "${last} - ${first}")
  string(SUBSTRING "${out}" ${first} ${length} lines)
  # Fonts found again by name report their full path.
  string(REPLACE "${WORK}" "@WORK@" lines "${lines}")
  file(READ "${DIR}/${run}.expected" expected)
  if(NOT lines STREQUAL expected)
    message(FATAL_ERROR "${run}: output differs.\n--- expected\n${expected}--- got\n${lines}--- standard error\n${err}")
  endif()
  korvane_check_status(${run} "${status}" 0 "${err}")
endforeach()

if(EXISTS "${WORK}/Escaped 12 (ansi).uft")
  message(FATAL_ERROR "a face name with \"..\" wrote outside the cache directory")
endif()
foreach(file "fonts/DejaVu Sans Mono 12 (ansi).uft" "fonts/Digits 12 (ansi).uft")
  if(NOT EXISTS "${WORK}/game/${file}")
    message(FATAL_ERROR "${file} was not written")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
korvane_checks_passed()
