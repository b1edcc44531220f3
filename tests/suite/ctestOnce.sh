#!/usr/bin/env bash
# The suite's runner runs each test once: a test that fails once fails the
# run, and only a test whose own checks passed before the leak checker's
# tracer crashed at exit is run again, and named; the first run's log is kept
# beside the reruns'.
#   ctestOnce.sh RUNNER TOY_SOURCE WORK
set -uo pipefail
runner="$1" toy="$2" work="$3"
rm -rf "$work" && mkdir -p "$work"
cmake -S "$toy" -B "$work/build" >/dev/null || exit 1
logs="$work/build/Testing/Temporary"
fail=0
runs=0
# Runs the runner; its output is kept in out.txt, and every run's in all.txt.
run() {
  local status=0
  bash "$runner" "$work/build" 2 >"$work/out.txt" 2>&1 || status=$?
  runs=$((runs + 1))
  { echo "--- run $runs"; cat "$work/out.txt"; } >>"$work/all.txt"
  return $status
}
expect() { grep -qxF -- "$1" "$work/out.txt" || { echo "missing line: $1"; fail=1; }; }
refuse() { if grep -qF -- "$1" "$work/out.txt"; then echo "unexpected: $1"; fail=1; fi; }
# The log FILE holds a line matching LINE (a whole line, the logged command
# lines aside); with "!" before LINE, it does not.
inLog() {
  local file="$1" text="$2"
  if [[ "$text" == "!"* ]]; then
    if grep -qx -- "${text:1}" "$file" 2>/dev/null; then echo "$file holds \"${text:1}\""; fail=1; fi
  elif ! grep -qx -- "$text" "$file" 2>/dev/null; then
    echo "$file lacks \"$text\""
    fail=1
  fi
}

run && { echo "the runner passed a run with failed tests"; fail=1; }
expect "Run again after the leak checker's tracer crashed at exit:"
expect "  toy/tracerAtExit (passed)"
expect "  toy/programTracerAtExit (passed)"
expect "Failed:"
expect "  toy/failsAndTracer"
expect "  toy/failsOnce"
expect "  toy/crashedMidRun"
expect "  toy/outputDiffersAndTracer"
expect "  toy/programDiffersAndTracer"
refuse "  toy/passes"
refuse "toy/failsOnce (passed)"
refuse "toy/crashedMidRun (passed)"
refuse "toy/outputDiffersAndTracer (passed)"
refuse "toy/programDiffersAndTracer (passed)"
expect "tests: 3 passed, 5 failed"
# Both logs: the first run's beside the reruns'.
expect "Logs: the first run in $logs/LastTest.firstRun.log, the reruns in $logs/LastTest.log"
inLog "$logs/LastTest.firstRun.log" "tracerAtExit: first run"
inLog "$logs/LastTest.firstRun.log" "failsOnce: first run"
inLog "$logs/LastTest.firstRun.log" "  standard output differs."
inLog "$logs/LastTest.firstRun.log" "!tracerAtExit: run again"
inLog "$logs/LastTest.log" "tracerAtExit: run again"
inLog "$logs/LastTest.log" "[0-9]*/[0-9]* Test: toy/programTracerAtExit"
inLog "$logs/LastTest.log" "!tracerAtExit: first run"
inLog "$logs/LastTest.log" "![0-9]*/[0-9]* Test: toy/failsOnce"

# A run whose only failures are the tracer's passes, and says so.
rm -f "$work/build/ranBefore".*
sed -i '/failsAndTracer\|failsOnce\|crashedMidRun\|outputDiffersAndTracer\|programDiffersAndTracer/d' \
  "$work/build/CTestTestfile.cmake"
run || { echo "the tracer alone failed the run"; fail=1; }
expect "  toy/tracerAtExit (passed)"
expect "  toy/programTracerAtExit (passed)"
expect "tests: 3 passed, 0 failed"
inLog "$logs/LastTest.firstRun.log" "tracerAtExit: first run"
# A run with no rerun leaves no first-run log of an earlier one.
run || { echo "a run with every test passing failed"; fail=1; }
expect "tests: 3 passed, 0 failed"
refuse "Run again"
[[ ! -e "$logs/LastTest.firstRun.log" ]] || { echo "a first-run log was left from an earlier run"; fail=1; }
# What the runner printed, indented so that its lines are not taken for this
# test's own.
if ((fail)); then sed 's/^/    | /' "$work/all.txt"; exit 1; fi
echo "[  PASSED  ] the suite's runner"
