#!/usr/bin/env bash
# Runs a build folder's tests through CTest, each once:
#   scripts/ctest-once.sh BUILD_DIR [JOBS]
# Prints the tests that failed, the tests run again and a closing count.
set -euo pipefail
cd "$1"
jobs="${2:-$(nproc)}"
# Every test runs once. The one failure that is not the test's own is the leak
# checker's exit-time tracer crashing ("Tracer caught signal 11") in a test
# process whose own checks all passed; only such a test is run again, and every
# rerun is named in the summary. Any other failure fails the run.
#
# A test shows that its own checks passed with a line starting "[  PASSED  ]"
# and none starting "[  FAILED  ]": GoogleTest's summary, which the program
# tests' scripts (tests/program/checks.cmake), the fuzz seeds' replays
# (fuzz/support/mutationDriver.cpp) and the suite's own tests print too. A
# test that stopped before its summary (a crash, a timeout, a check that
# failed) is never run again.
#
# A long output is cut in its middle, so the summary and the tracer's line at
# its end stay in the log.
#
# The first run's log stays beside the reruns' as
# Testing/Temporary/LastTest.firstRun.log (Testing/Temporary/LastTest.log then
# holds the reruns alone); a run with no rerun leaves no such file.
ctestArgs=(--output-on-failure --timeout 300 --test-output-truncation middle)
firstLog=Testing/Temporary/LastTest.firstRun.log
rm -f "$firstLog"
status=0
ctest "${ctestArgs[@]}" -j "$jobs" || status=$?
# The logs of this run, before a later ctest call writes its own.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cp Testing/Temporary/LastTest.log "$log"
failed=()
if [[ -f Testing/Temporary/LastTestsFailed.log ]] && ((status != 0)); then
  mapfile -t failed < <(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log)
fi
total=$(ctest -N | sed -n 's/^Total Tests: //p')
reruns=()
own=()
for name in "${failed[@]}"; do
  # The test's section of the log: its output and the result line after it.
  section=$(awk -v name="$name" '
    $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); inside = ($0 == name); next }
    inside' "$log")
  if grep -q "Tracer caught signal" <<<"$section" && grep -q '^\[  PASSED  \]' <<<"$section" &&
    ! grep -q '^\[  FAILED  \]' <<<"$section"; then
    reruns+=("$name")
  else
    own+=("$name")
  fi
done
rerunFailed=()
if ((${#reruns[@]})); then
  cp "$log" "$firstLog"
  # One ctest call for every rerun, so that LastTest.log holds them all.
  pattern=""
  for name in "${reruns[@]}"; do
    escaped=$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    pattern+="${pattern:+|}${escaped}"
  done
  if ! ctest "${ctestArgs[@]}" -j "$jobs" -R "^(${pattern})\$"; then
    if [[ -f Testing/Temporary/LastTestsFailed.log ]]; then
      mapfile -t rerunFailed < <(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log)
    fi
    # A rerun that failed without naming a test fails every rerun.
    ((${#rerunFailed[@]})) || rerunFailed=("${reruns[@]}")
  fi
fi
echo
if ((${#reruns[@]})); then
  echo "Run again after the leak checker's tracer crashed at exit:"
  for name in "${reruns[@]}"; do
    again=passed
    for bad in "${rerunFailed[@]}"; do
      if [[ "$bad" == "$name" ]]; then again="failed again"; fi
    done
    echo "  $name ($again)"
  done
  echo "Logs: the first run in $PWD/$firstLog, the reruns in $PWD/Testing/Temporary/LastTest.log"
fi
if ((${#own[@]})); then
  echo "Failed:"
  printf '  %s\n' "${own[@]}"
fi
if ((status != 0)) && ((${#failed[@]} == 0)); then
  echo "ctest failed (status $status) without naming a failed test"
  own+=("ctest")
fi
bad=$((${#own[@]} + ${#rerunFailed[@]}))
echo "tests: $((total - bad)) passed, $bad failed"
((bad == 0))
