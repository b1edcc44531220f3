#!/bin/sh
# Prints the 2D physics cost figures of one Release build with benchmarks
# (cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
# -DKORVANE_BENCH=ON): processor time per simulated second of colliding
# bodies in a closed box and of boxes resting in a grid, bodies made at one
# point against the same bodies spread out, the fastest body of a settling
# pile, boxes in towers on one floor body in the default container and in one
# the layout never wraps, and the same towers asleep against awake
# (k2dPhysicsCostFigures), then the digest of a pile run in several
# processes one after the other and at once (k2dPhysicsFigures
# determinism). bench/physicsCounts.sh counts the towers' instructions. The programs are one thread each, so they run on one core;
# KORVANE_CORE=N pins them to core N.
#
#   bench/physicsFigures.sh BUILD [--runs=N] [section ...]
#
# Sections: box grid crowd settled towers sleep determinism (all when none is
# named).
set -eu
if [ $# -lt 1 ]; then
   echo "usage: $0 BUILD [--runs=N] [section ...]" >&2
   exit 2
fi
build=$1
shift
cmake --build "$build" --target k2dPhysicsCostFigures k2dPhysicsFigures >&2

run() {
   if [ -n "${KORVANE_CORE:-}" ]; then
      taskset -c "$KORVANE_CORE" "$@"
   else
      "$@"
   fi
}

runs=
sections=
determinism=no
for arg in "$@"; do
   case $arg in
   --runs=*) runs=$arg ;;
   determinism) determinism=yes ;;
   *) sections="$sections $arg" ;;
   esac
done
# No section named: all of them.
all=no
if [ -z "$sections" ] && [ $determinism = no ]; then
   all=yes
   determinism=yes
fi
if [ $all = yes ] || [ -n "$sections" ]; then
   # shellcheck disable=SC2086
   run "$build/k2dPhysicsCostFigures" $runs $sections
fi
if [ $determinism = yes ]; then
   run "$build/k2dPhysicsFigures" determinism
fi
