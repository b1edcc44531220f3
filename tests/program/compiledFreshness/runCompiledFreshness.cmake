cmake_minimum_required(VERSION 3.24)

# A compiled file records the length and a hash of the script text it was
# compiled from, and exec uses it only while the script's present text is
# that text, whatever the file times say: a script rewritten within the
# second, a script restored from an older copy that keeps its old time (cp
# -p, tar, unzip, rsync -t), one put back with the very time the compiled
# file has, and a compiled file written after its script (as earlier
# versions wrote them) all run the script's own text; an unchanged script
# whose time was touched keeps its compiled file. A compiled file without
# its script still runs. Each run of korvane execs game/scripts/fresh.cs
# (scripts live in a folder below the game); between runs the script gets a
# new text and set times (the second 1700000000 and fractions of it).
#
#   cmake -DPROGRAM=korvane -DDIR=tests/program/compiledFreshness -DWORK=scratch -P runCompiledFreshness.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../checks.cmake)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bundle" "${WORK}/userdata" "${WORK}/backup")
file(COPY "${DIR}/game" DESTINATION "${WORK}")
file(MAKE_DIRECTORY "${WORK}/game/scripts")
set(game "${WORK}/game")
set(script "${game}/scripts/fresh.cs")
set(dso "${game}/scripts/fresh.cs.dso")
set(again "was not compiled from its script's present text, compiling again.")

# Runs the game; it must print "fresh: <expected>" and, as asked, compile
# the script again (one console line saying so) or not.
function(run_game expected compiles)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            KORVANE_BUNDLE_DIR=${WORK}/bundle KORVANE_USERDATA=${WORK}/userdata
            ${PROGRAM} -project ${game} main.cs --headless --clock=stepped --max-passes=100
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  if(NOT out MATCHES "\nfresh: ${expected}\n")
    message(FATAL_ERROR "expected \"fresh: ${expected}\"\n--- got (status ${status})\n${out}--- standard error\n${err}")
  endif()
  korvane_check_status("the run printing \"fresh: ${expected}\"" "${status}" 0 "${err}")
  string(REGEX MATCHALL "exec: [^\n]*${again}" lines "${out}")
  list(LENGTH lines count)
  if(NOT count EQUAL compiles)
    message(FATAL_ERROR "expected ${compiles} line(s) \"exec: ${dso} ${again}\"\n--- got\n${out}")
  endif()
endfunction()

# Sets a file's modification time to a point given in seconds since 1970.
function(set_time file when)
  execute_process(COMMAND touch -m -d "@${when}" "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "touch -d @${when} ${file} failed")
  endif()
endfunction()

# A file's modification time with its nanoseconds.
function(get_time file var)
  execute_process(COMMAND stat -c %.9Y "${file}" OUTPUT_VARIABLE when OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "stat ${file} failed")
  endif()
  set(${var} "${when}" PARENT_SCOPE)
endfunction()

function(copy_keeping_time from to)
  execute_process(COMMAND cp -p "${from}" "${to}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cp -p ${from} ${to} failed")
  endif()
endfunction()

# The first run compiles the script.
file(WRITE "${script}" "$fresh = \"first text\";\n")
set_time("${script}" 1700000000.2)
run_game("first text" 0)
if(NOT EXISTS "${dso}")
  message(FATAL_ERROR "no compiled file was written")
endif()
copy_keeping_time("${script}" "${WORK}/backup/fresh.cs")

# Rewritten half a second later, within the same second.
file(WRITE "${script}" "$fresh = \"other text\";\n")
set_time("${script}" 1700000000.7)
run_game("other text" 1)

# The older copy restored with its old time: older than the compiled file,
# yet it is the script that runs.
copy_keeping_time("${WORK}/backup/fresh.cs" "${script}")
run_game("first text" 1)

# A compiled file written after its script (as an older engine left it).
file(WRITE "${script}" "$fresh = \"fourth text\";\n")
set_time("${script}" 1700000002.1)
set_time("${dso}" 1700000002.6)
run_game("fourth text" 1)
run_game("fourth text" 0)

# Rewritten with the time it had, to the nanosecond, and with the compiled
# file's own time: the new text runs.
file(WRITE "${script}" "$fresh = \"fifth text\";\n")
set_time("${script}" 1700000002.1)
run_game("fifth text" 1)
get_time("${dso}" dsoTime)
file(WRITE "${script}" "$fresh = \"sixth text\";\n")
set_time("${script}" "${dsoTime}")
run_game("sixth text" 1)

# Only the time changed (touched, checked out again): the compiled file is
# kept.
set_time("${script}" 1800000000)
run_game("sixth text" 0)
set_time("${script}" 1600000000)
run_game("sixth text" 0)

# A version saved now and run, then another version put back dated two
# seconds before it (what the compiled file of a script saved within two
# seconds of its run was once dated): the version put back runs, in every
# later run.
execute_process(COMMAND date +%s OUTPUT_VARIABLE now OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT now MATCHES "^[0-9]+$")
  message(FATAL_ERROR "date +%s failed")
endif()
math(EXPR earlier "${now} - 2")
file(WRITE "${script}" "$fresh = \"version TWO\";\n")
set_time("${script}" ${now})
run_game("version TWO" 1)
file(WRITE "${script}" "$fresh = \"version ONE\";\n")
set_time("${script}" ${earlier})
run_game("version ONE" 1)
run_game("version ONE" 0)

# A compiled file without its script still runs.
file(REMOVE "${script}")
run_game("version ONE" 0)

file(REMOVE_RECURSE "${WORK}")
korvane_checks_passed()
