cmake_minimum_required(VERSION 3.24)

# Starts korvane headless in one of the ways a user starts a game folder and
# checks that the game's main.cs ran (or, with no entry script anywhere, the
# error naming the places looked in and exit status 1).
#
# MODE console runs mygame/console.cs, which turns the standard-input console
# on in a headless run (debug output on too): each line must appear once.
#
#   cmake -DPROGRAM=korvane -DGAME=dir/mygame -DWORK=scratch -DMODE=inside|script|folder|project|none|console
#         -P runLaunch.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../checks.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bundle" "${WORK}/userdata" "${WORK}/elsewhere")
file(COPY "${GAME}" DESTINATION "${WORK}")
set(cwd "${WORK}")
set(expectedStatus 0)
set(expected "mygame main.cs ran with [0-9]+ arguments\n.*other.cs ran from its folder\n")
if(MODE STREQUAL "inside")
  set(cwd "${WORK}/mygame")
  set(args "")
elseif(MODE STREQUAL "script")
  set(args "mygame/main.cs")
elseif(MODE STREQUAL "folder")
  set(args "mygame")
elseif(MODE STREQUAL "project")
  set(args "-project" "mygame")
elseif(MODE STREQUAL "console")
  set(args "mygame/console.cs")
  set(expected "% printed once\n")
elseif(MODE STREQUAL "none")
  set(cwd "${WORK}/elsewhere")
  set(args "")
  set(expectedStatus 1)
  set(expected "runEntryScript: no \"main.cs\" in \"${WORK}/elsewhere\" \\(the working directory\\) nor in \"${WORK}/bundle\" \\(beside the program\\)\\.\n")
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
          KORVANE_BUNDLE_DIR=${WORK}/bundle KORVANE_USERDATA=${WORK}/userdata
          ${PROGRAM} ${args} --headless --clock=stepped --max-passes=1000
  WORKING_DIRECTORY "${cwd}"
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)

if(NOT out MATCHES "${expected}")
  message(FATAL_ERROR "standard output lacks\n${expected}\n--- got\n${out}--- standard error\n${err}")
endif()
string(REGEX MATCHALL "printed once" copies "${out}")
list(LENGTH copies copyCount)
if(MODE STREQUAL "console" AND NOT copyCount EQUAL 1)
  message(FATAL_ERROR "\"printed once\" appears ${copyCount} times\n--- got\n${out}")
endif()
korvane_check_status(korvane "${status}" "${expectedStatus}" "${err}" "--- output\n${out}")
file(REMOVE_RECURSE "${WORK}")
korvane_checks_passed()
