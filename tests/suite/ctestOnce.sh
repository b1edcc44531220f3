#!/usr/bin/env bash
# The suite's runner runs each test once: a test that fails once fails the
# run, and only a test whose cases passed before the leak checker's tracer
# crashed at exit is run again, and named.
#   ctestOnce.sh RUNNER TOY_SOURCE WORK
set -uo pipefail
runner="$1" toy="$2" work="$3"
rm -rf "$work" && mkdir -p "$work"
cmake -S "$toy" -B "$work/build" >/dev/null || exit 1
bash "$runner" "$work/build" 2 >"$work/out.txt" 2>&1
status=$?
fail=0
expect() { grep -qxF -- "$1" "$work/out.txt" || { echo "missing line: $1"; fail=1; }; }
refuse() { if grep -qF -- "$1" "$work/out.txt"; then echo "unexpected: $1"; fail=1; fi; }
((status != 0)) || { echo "the runner passed a run with failed tests"; fail=1; }
expect "Run again after the leak checker's tracer crashed at exit:"
expect "  toy/tracerAtExit (passed)"
expect "Failed:"
expect "  toy/failsAndTracer"
expect "  toy/failsOnce"
refuse "  toy/passes"
refuse "toy/failsOnce (passed)"
expect "tests: 2 passed, 2 failed"
# A run whose only failure is the tracer's passes, and says so.
rm -f "$work/build/ranBefore".*
sed -i '/failsAndTracer\|failsOnce/d' "$work/build/CTestTestfile.cmake"
bash "$runner" "$work/build" 2 >"$work/out.txt" 2>&1 || { echo "the tracer alone failed the run"; fail=1; }
expect "  toy/tracerAtExit (passed)"
expect "tests: 2 passed, 0 failed"
if ((fail)); then cat "$work/out.txt"; fi
exit $fail
