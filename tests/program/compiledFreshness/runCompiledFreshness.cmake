cmake_minimum_required(VERSION 3.24)

# A compiled file carries its script's modification time, and exec uses it
# only while the script still has that time (to the nanosecond); any other
# time compiles again: a script rewritten within the second, a script
# restored from an older copy that keeps its old time (cp -p, tar, unzip),
# and a compiled file written after its script (as earlier versions wrote
# them). A compiled file without its script still runs. Each run of korvane
# execs game/scripts/fresh.cs (scripts live in a folder below the game);
# between runs the script gets a new text and set times (the second
# 1700000000 and fractions of it).
#
#   cmake -DPROGRAM=korvane -DDIR=tests/program/compiledFreshness -DWORK=scratch -P runCompiledFreshness.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bundle" "${WORK}/userdata" "${WORK}/backup")
file(COPY "${DIR}/game" DESTINATION "${WORK}")
file(MAKE_DIRECTORY "${WORK}/game/scripts")
set(game "${WORK}/game")
set(script "${game}/scripts/fresh.cs")
set(dso "${game}/scripts/fresh.cs.dso")
set(again "is not newer than its script, compiling again.")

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
  if(NOT status EQUAL 0 OR NOT out MATCHES "\nfresh: ${expected}\n")
    message(FATAL_ERROR "expected \"fresh: ${expected}\", exit status 0\n--- got (status ${status})\n${out}--- standard error\n${err}")
  endif()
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

# The compiled file has the script's time, to the nanosecond.
function(expect_script_time)
  get_time("${script}" scriptTime)
  get_time("${dso}" dsoTime)
  if(NOT scriptTime STREQUAL dsoTime)
    message(FATAL_ERROR "the compiled file's time ${dsoTime} is not the script's ${scriptTime}")
  endif()
endfunction()

# The first run compiles the script; the compiled file gets its time.
file(WRITE "${script}" "$fresh = \"first text\";\n")
set_time("${script}" 1700000000.2)
run_game("first text" 0)
if(NOT EXISTS "${dso}")
  message(FATAL_ERROR "no compiled file was written")
endif()
expect_script_time()
execute_process(COMMAND cp -p "${script}" "${WORK}/backup/fresh.cs" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cp -p failed")
endif()

# Rewritten half a second later, within the same second.
file(WRITE "${script}" "$fresh = \"second text\";\n")
set_time("${script}" 1700000000.7)
run_game("second text" 1)
expect_script_time()

# The older copy restored with its old time: older than the compiled file,
# yet it is the script that runs.
execute_process(COMMAND cp -p "${WORK}/backup/fresh.cs" "${script}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cp -p failed")
endif()
run_game("first text" 1)
expect_script_time()

# A compiled file written after its script (as an older engine left it) is
# compiled again once, then used.
file(WRITE "${script}" "$fresh = \"fourth text\";\n")
set_time("${script}" 1700000002.1)
set_time("${dso}" 1700000002.6)
run_game("fourth text" 1)
expect_script_time()
run_game("fourth text" 0)

# The same time, to the nanosecond, is what tells the compiled file of this
# script: given it, a rewritten script (here made to look unchanged) runs
# from the compiled file.
file(WRITE "${script}" "$fresh = \"fifth text\";\n")
set_time("${script}" 1700000002.1)
run_game("fourth text" 0)

# A compiled file without its script still runs.
file(REMOVE "${script}")
run_game("fourth text" 0)

file(REMOVE_RECURSE "${WORK}")
