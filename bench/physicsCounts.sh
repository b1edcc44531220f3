#!/usr/bin/env bash
# Instructions per simulated second of 10 x 10 boxes in towers of 10 placed
# exactly on one floor body (k2dPhysicsCostFigures --count-towers), counted
# by callgrind on one core: unlike times, the counts do not depend on the
# machine's load, so two builds can be compared and the growth with the
# number of boxes read off. Each size runs its first SECONDS simulated
# seconds (3 unless told) in the scene's default container and in one whose
# bins the layout never wraps; only the ticks are counted (callgrind
# collects inside runTowerTicks alone).
#
#   bench/physicsCounts.sh BUILD [BOXES ...]     (1000 10000 when none given)
#
# BUILD is a Release build with KORVANE_BENCH=ON. Needs valgrind.
set -euo pipefail
if [[ $# -lt 1 ]]; then
  echo "usage: $0 BUILD [BOXES ...]" >&2
  exit 2
fi
build=$1
shift
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1000 10000)
seconds="${SECONDS_RUN:-3}"
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
cmake --build "$build" --target k2dPhysicsCostFigures >&2
program="$build/k2dPhysicsCostFigures"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# The ticks the program runs for the seconds (32 ms each, the last one may end a little past).
ticks=$(python3 -c "import math; print(math.ceil($seconds / 0.032 - 1e-4))")
printf '%-8s %-12s %18s\n' boxes container instr/simulated-s
for boxes in "${sizes[@]}"; do
  for container in default unwrapped; do
    flag=
    [[ $container == unwrapped ]] && flag=--unwrapped
    file="$out/$boxes-$container.cg"
    taskset -c "${KORVANE_CORE:-0}" valgrind --tool=callgrind --toggle-collect='*runTowerTicks*' \
      --callgrind-out-file="$file" "$program" --count-towers="$boxes" --seconds="$seconds" $flag >/dev/null 2>&1
    total=$(callgrind_annotate "$file" 2>/dev/null | sed -n 's/^ *\([0-9,]*\) .*PROGRAM TOTALS.*/\1/p' | tr -d ,)
    python3 -c "print('%-8s %-12s %18.0f' % ('$boxes', '$container', $total / ($ticks * 0.032)))"
  done
done
