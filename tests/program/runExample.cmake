cmake_minimum_required(VERSION 3.24)

# The example game end to end: the example is copied into a scratch folder,
# its assets are generated there, and korvane plays it headless on the
# stepped clock with loopback sound, fed by an input script, in a fresh user
# data directory. Standard output must hold the game's milestones in order,
# its result line and its floor line, and no warning or error outside the
# allow-list below; the social stand-in's outbox must hold the shared score;
# the results screenshot and the sound capture are checked by
# example/examplePictures.py.
#
#   cmake -DPROGRAM=korvane -DEXAMPLE=<source>/example -DWORK=scratch-dir
#         -DMODE=autoplay|replay -P runExample.cmake
#
# autoplay: the generated autoplay.input, run twice; both runs must print
#           the same result line and save the same picture.
# replay:   example/pauseAndReplay.input pauses the level with Escape,
#           leaves through the pause dialog's "Menu" and plays the level
#           again to its results, with a jolt of the device for the combo
#           bonus and a trip out of the foreground that pauses it.
# click:    only the autoplay's press of "Play", twice: once with the
#           example's click reporting its sound handle, once with the click
#           left out; the handle is not 0 and the two captures differ right
#           after the press, and only there.

set(checks "${CMAKE_CURRENT_LIST_DIR}/example")
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

# The result of the autoplay presses, worked out from the level's settings
# (scripts/level1.cs) and the song (tools/makeAssets.py): 20 notes, quality
# from 5 to 10 in 5 good taps, combo phases after more than 2 and 6 good
# taps at full quality (a tap then scores x2, in the last phase x3), 250
# points a tap. Notes 0-4 raise the quality (1250); notes 5-6 at full
# quality (500); note 7 enters phase 1, it and notes 8-10 score double
# (2000): 3750, a run of 11. Note 11 is missed (-3 in a phase: quality 7,
# phase 0); notes 12-13 raise it to 9 (4250). The early press on note 14 is
# a bad tap (-2: quality 7). Notes 14-16 raise it to 10 (5000), notes 17-18
# score 250 each (5500) and note 19 enters phase 1 again (500): score 6000,
# score level 3 (5000 to 7000), longest run 11, 18 good of 20 judged taps
# (0.9: tap quality 4), dance level 4 (a combo phase below the last).
set(expectedResult "Result: score 6000 level 3 run 11 tapQuality 4 dance 4")

# Warnings and errors the run may print (regular expressions matching the
# whole line), each with its reason.
set(allowed
  # The example runs from its source folder with compiled scripts kept in
  # memory: exec looks for a compiled file first and names the one missing.
  "No DSO found! " " /.*\\.cs\\.dso"
  # The GL driver's report lists what OpenGL ES 1.1 lacks.
  "OpenGL Init: Disabled Extensions" "  [A-Z0-9(|)]+_[A-Za-z0-9_]+"
  # A fresh user data directory has no font cache yet: each font is made
  # from the system's DejaVu through fontconfig and cached.
  "Could not load font: /[A-Za-z ]+ [0-9]+ \\(ansi\\)\\.uft"
  "iPhoneFont::getCharInfo\\(\\) is being used to get char info, .*"
  # Profiles without a bitmap of their own.
  "Failed to load profile bitmap \\(\\)"
  # The social stand-in has no deployment settings in a fresh user data
  # directory: it says so and works with its defaults.
  "social\\.cfg: apiKey is missing.*"
  # The scoring object reports the level's best score as a warning.
  "max possible score = [0-9]+"
)

find_program(PYTHON python3 REQUIRED)

# Plays the copied example with the input script; an optional third
# argument bounds the virtual time (90000 ms).
function(run_game name input)
  set(maxMs 90000)
  if(ARGC GREATER 2)
    set(maxMs ${ARGV2})
  endif()
  set(dir "${WORK}/${name}")
  file(MAKE_DIRECTORY "${dir}/bundle" "${dir}/userdata")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            KORVANE_BUNDLE_DIR=${dir}/bundle KORVANE_USERDATA=${dir}/userdata
            ${PROGRAM} -project ${WORK}/example --headless --clock=stepped
            --audio=wave:${dir}/capture.wav --max-virtual-ms=${maxMs} --input-script=${input}
            -autoplay -shot ${dir}/userdata/example-results.png -warnings ${dir}/userdata/warnings.log
    WORKING_DIRECTORY ${WORK}
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err
    RESULT_VARIABLE status)
  file(WRITE "${dir}/out.txt" "${out}")
  korvane_check_status(${name} "${status}" 0 "${err}" "--- standard output\n${out}")
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# Fails unless every line of `lines` is found in `text` in this order.
function(expect_in_order name text)
  set(rest "${text}")
  foreach(line ${ARGN})
    string(FIND "${rest}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name}: \"${line}\" missing or out of order\n--- standard output\n${text}")
    endif()
    string(LENGTH "${line}" length)
    math(EXPR at "${at} + ${length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
endfunction()

function(count_of text needle result)
  string(REPLACE "${needle}" "" stripped "${text}")
  string(LENGTH "${text}" a)
  string(LENGTH "${stripped}" b)
  string(LENGTH "${needle}" n)
  math(EXPR c "(${a} - ${b}) / ${n}")
  set(${result} ${c} PARENT_SCOPE)
endfunction()

function(check_clean name out)
  foreach(bad "error loading file" "could not load Sound File" "Unable to locate" "could not transform string"
              "not found" "Unknown command" "Error" "Warning")
    string(FIND "${out}" "${bad}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${name}: the output holds \"${bad}\"\n--- standard output\n${out}")
    endif()
  endforeach()
  set(log "${WORK}/${name}/userdata/warnings.log")
  if(EXISTS "${log}")
    file(STRINGS "${log}" warnings)
    foreach(line ${warnings})
      set(ok FALSE)
      foreach(allow ${allowed})
        if(line MATCHES "^${allow}$")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok AND NOT line STREQUAL "")
        message(FATAL_ERROR "${name}: console warning or error \"${line}\"\n--- standard output\n${out}")
      endif()
    endforeach()
  endif()
endfunction()

function(check_results name out)
  if(NOT out MATCHES "\nFloor: layers 1 tiles 15 2\n")
    message(FATAL_ERROR "${name}: no floor line\n${out}")
  endif()
  expect_in_order(${name} "${out}" ${ARGN})
  count_of("${out}" "Pause dialog opened." opened)
  if(NOT opened EQUAL 1)
    message(FATAL_ERROR "${name}: the pause dialog opened ${opened} times")
  endif()
  count_of("${out}" "\nResult: " results)
  set(dir "${WORK}/${name}")
  # One post, its caption carrying the score.
  file(STRINGS "${dir}/userdata/socialOutbox.jsonl" posts)
  list(LENGTH posts count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${name}: ${count} posts in the outbox, expected 1")
  endif()
  string(REGEX MATCH "score ([0-9]+) " _ "${expectedResult}")
  set(score ${CMAKE_MATCH_1})
  if(NOT posts MATCHES "caption[^,]*I scored ${score} in")
    message(FATAL_ERROR "${name}: the post does not carry the score ${score}: ${posts}")
  endif()
  execute_process(COMMAND ${PYTHON} ${checks}/examplePictures.py shot ${dir}/userdata/example-results.png 480 480
                  RESULT_VARIABLE status OUTPUT_VARIABLE problems)
  if(NOT status STREQUAL 0)
    message(FATAL_ERROR "${name}: the results screenshot: ${problems}")
  endif()
endfunction()

# The example, with freshly generated assets.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/example")
file(COPY "${EXAMPLE}/main.cs" "${EXAMPLE}/consoleDlg.cs" "${EXAMPLE}/scripts" "${EXAMPLE}/tools" DESTINATION "${WORK}/example")
execute_process(COMMAND ${PYTHON} ${WORK}/example/tools/makeAssets.py RESULT_VARIABLE status)
if(NOT status STREQUAL 0)
  message(FATAL_ERROR "makeAssets.py failed (${status})")
endif()

set(pause "-----MiniGameController--Pause/Stop CALLED----" "Pause dialog opened."
          "=============MINIGAME RESUME CALLED===========")
set(stop "-----MiniGameController--Stop EXECUTED----")

if(MODE STREQUAL "autoplay")
  foreach(run first second)
    run_game(${run} "${WORK}/example/assets/autoplay.input")
    check_clean(${run} "${out}")
    check_results(${run} "${out}" "startMiniGame()" "max possible score = " ${pause} ${stop}
                  "${expectedResult}\n" "Shared the score")
    count_of("${out}" "\nResult: " results)
    if(NOT results EQUAL 1)
      message(FATAL_ERROR "${run}: ${results} result lines")
    endif()
  endforeach()
  execute_process(COMMAND ${PYTHON} ${checks}/examplePictures.py same ${WORK}/first/userdata/example-results.png
                          ${WORK}/second/userdata/example-results.png
                  RESULT_VARIABLE status OUTPUT_VARIABLE problems)
  if(NOT status STREQUAL 0)
    message(FATAL_ERROR "the two runs' screenshots: ${problems}")
  endif()
  # The music and the taps reach the capture while the level plays.
  execute_process(COMMAND ${PYTHON} ${checks}/examplePictures.py loud ${WORK}/first/capture.wav 3000 10000
                  RESULT_VARIABLE status OUTPUT_VARIABLE problems)
  if(NOT status STREQUAL 0)
    message(FATAL_ERROR "the sound capture: ${problems}")
  endif()
elseif(MODE STREQUAL "replay")
  run_game(replay "${checks}/pauseAndReplay.input")
  check_clean(replay "${out}")
  # The first level is left from the pause dialog; the second plays to its
  # results.
  expect_in_order(replay "${out}" "startMiniGame()" "-----MiniGameController--Pause/Stop CALLED----"
                  "Pause dialog opened." "Menu shown" "startMiniGame()"
                  "-----MiniGameController--Pause/Stop CALLED----" "Pause dialog opened."
                  "(the application left the foreground)" "(the application is back)"
                  "=============MINIGAME RESUME CALLED===========" "\nResult: ")
  # The jolt shook the level into its last combo phase.
  if(NOT out MATCHES "\nResult: score [0-9]+ level [0-9]+ run 20 tapQuality 5 dance 5\n")
    message(FATAL_ERROR "replay: the second level's result shows no shake\n${out}")
  endif()
elseif(MODE STREQUAL "click")
  # The press of "Play": the first two timed lines of the autoplay input.
  file(STRINGS "${WORK}/example/assets/autoplay.input" lines REGEX "^t=")
  list(SUBLIST lines 0 2 press)
  list(GET press 0 down)
  string(REGEX MATCH "^t=([0-9]+) " _ "${down}")
  set(pressMs ${CMAKE_MATCH_1})
  list(JOIN press "\n" pressText)
  file(WRITE "${WORK}/play.input" "${pressText}\n")
  math(EXPR endMs "${pressMs} + 1500")
  # A package over the example's own playClick: it reports what the click
  # returned, or leaves the click out.
  file(READ "${WORK}/example/scripts/profiles.cs" profiles)
  set(report "package ClickProbe { function playClick() { %h = Parent::playClick(); echo(\"Click handle \" @ %h); return %h; } };")
  set(leaveOut "package ClickProbe { function playClick() { echo(\"Click left out\"); return 0; } };")
  foreach(run heard silent)
    if(run STREQUAL "heard")
      set(probe "${report}")
    else()
      set(probe "${leaveOut}")
    endif()
    file(WRITE "${WORK}/example/scripts/profiles.cs" "${profiles}\n${probe}\nactivatePackage(ClickProbe);\n")
    run_game(${run} "${WORK}/play.input" ${endMs})
    check_clean(${run} "${out}")
    # The driver is started: nothing on standard error says otherwise.
    string(FIND "${err}" "sound driver is not started" notStarted)
    if(NOT notStarted EQUAL -1)
      message(FATAL_ERROR "${run}: the sound driver was not started\n--- standard error\n${err}")
    endif()
    set(${run}Out "${out}")
  endforeach()
  if(NOT heardOut MATCHES "\nClick handle ([0-9]+)\n")
    message(FATAL_ERROR "heard: no click handle\n--- standard output\n${heardOut}")
  endif()
  if(CMAKE_MATCH_1 EQUAL 0)
    message(FATAL_ERROR "heard: the click's handle is 0\n--- standard output\n${heardOut}")
  endif()
  if(NOT silentOut MATCHES "\nClick left out\n")
    message(FATAL_ERROR "silent: the click was not left out\n--- standard output\n${silentOut}")
  endif()
  execute_process(COMMAND ${PYTHON} ${checks}/examplePictures.py differs ${WORK}/heard/capture.wav
                          ${WORK}/silent/capture.wav ${pressMs} 100
                  RESULT_VARIABLE status OUTPUT_VARIABLE problems)
  if(NOT status STREQUAL 0)
    message(FATAL_ERROR "the click in the sound capture: ${problems}")
  endif()
else()
  message(FATAL_ERROR "MODE must be autoplay, replay or click")
endif()
file(REMOVE_RECURSE "${WORK}")
korvane_checks_passed()
