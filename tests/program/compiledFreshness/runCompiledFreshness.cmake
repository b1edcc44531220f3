cmake_minimum_required(VERSION 3.24)

# A script rewritten within the second its compiled file was written runs
# its new text: the compiled file is used only when its modification time is
# later than the script's, compared at the file system's full precision, and
# equal times compile again. Each run of korvane execs game/scripts/fresh.cs
# (scripts live in a folder below the game); between runs the script gets a
# new text and both files get set times (the second 1700000000 and fractions
# of it).
#
#   cmake -DPROGRAM=korvane -DDIR=tests/program/compiledFreshness -DWORK=scratch -P runCompiledFreshness.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bundle" "${WORK}/userdata")
file(COPY "${DIR}/game" DESTINATION "${WORK}")
file(MAKE_DIRECTORY "${WORK}/game/scripts")
set(game "${WORK}/game")

function(run_game expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            KORVANE_BUNDLE_DIR=${WORK}/bundle KORVANE_USERDATA=${WORK}/userdata
            ${PROGRAM} -project ${game} main.cs --headless --clock=stepped --max-passes=100
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out MATCHES "\nfresh: ${expected}\n")
    message(FATAL_ERROR "expected \"fresh: ${expected}\", exit status 0\n--- got (status ${status})\n${out}--- standard error\n${err}")
  endif()
endfunction()

# Sets a file's modification time to a point given in seconds since 1970.
function(set_time file when)
  execute_process(COMMAND touch -m -d "@${when}" "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "touch -d @${when} ${file} failed")
  endif()
endfunction()

# The first run compiles the script.
file(WRITE "${game}/scripts/fresh.cs" "$fresh = \"first text\";\n")
run_game("first text")
if(NOT EXISTS "${game}/scripts/fresh.cs.dso")
  message(FATAL_ERROR "no compiled file was written")
endif()

# Rewritten half a second after the compiled file was written, in the same
# second.
file(WRITE "${game}/scripts/fresh.cs" "$fresh = \"second text\";\n")
set_time("${game}/scripts/fresh.cs.dso" 1700000000.2)
set_time("${game}/scripts/fresh.cs" 1700000000.7)
run_game("second text")

# Equal times cannot tell which was written last: compiled again.
file(WRITE "${game}/scripts/fresh.cs" "$fresh = \"third text\";\n")
set_time("${game}/scripts/fresh.cs.dso" 1700000001.5)
set_time("${game}/scripts/fresh.cs" 1700000001.5)
run_game("third text")

# A compiled file written after its script (within the same second too) is
# used as it is.
file(WRITE "${game}/scripts/fresh.cs" "$fresh = \"fourth text\";\n")
set_time("${game}/scripts/fresh.cs" 1700000002.1)
set_time("${game}/scripts/fresh.cs.dso" 1700000002.6)
run_game("third text")

file(REMOVE_RECURSE "${WORK}")
