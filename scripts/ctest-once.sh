#!/usr/bin/env bash
# Runs a build folder's tests through CTest, each once:
#   scripts/ctest-once.sh BUILD_DIR [JOBS]
# Prints the tests that failed, the tests run again and a closing count.
set -euo pipefail
cd "$1"
jobs="${2:-$(nproc)}"
# Every test runs once. The one failure that is not the test's own is the leak
# checker's exit-time tracer crashing ("Tracer caught signal 11") in a GL test
# process whose cases all passed; only such a test is run again, and every
# rerun is named in the summary. Any other failure fails the run.
status=0
ctest --output-on-failure -j "$jobs" --timeout 300 || status=$?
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
  if grep -q "Tracer caught signal" <<<"$section" && ! grep -q '^\[  FAILED  \]' <<<"$section"; then
    reruns+=("$name")
  else
    own+=("$name")
  fi
done
rerunFailed=()
for name in "${reruns[@]}"; do
  escaped=$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|]/\\&/g')
  ctest --output-on-failure --timeout 300 -R "^${escaped}\$" || rerunFailed+=("$name")
done
echo
if ((${#reruns[@]})); then
  echo "Run again after the leak checker's tracer crashed at exit:"
  for name in "${reruns[@]}"; do
    if [[ " ${rerunFailed[*]} " == *" $name "* ]]; then echo "  $name (failed again)"; else echo "  $name (passed)"; fi
  done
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
