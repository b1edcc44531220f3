#!/bin/sh
# Runs the programs of bench/scripts in our script (the korvane program,
# headless), in Lua 5.4 and in Python 3, and prints each one's time and the
# ratios.
#   bench/scriptVsLua.sh [build directory]
# The default build directory is build/bench, a Release build:
#   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build/bench --target korvane korvane_bench
#
# Each language is timed alike: the processor time (user and system) of a
# whole process that loads the program and calls its run() N times, less
# that of the same process loading the program and calling nothing (its empty
# start-up: the engine's or interpreter's start and exit, compiling the
# program and whatever the program prepares when loaded), divided by N. N is
# found for each program and language so that the calls take about TARGET
# milliseconds, well above the noise of a start-up. The figures are
# milliseconds per run(), the median of ROUNDS rounds; the languages and the
# two processes of each take turns inside a round, so a busy machine
# disturbs them alike.
#   ROUNDS=5 TARGET=500 bench/scriptVsLua.sh    (the defaults)
#   PROGRAMS="fib fields" bench/scriptVsLua.sh  (some programs only)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/bench}
korvane=$build/korvane
bench=$build/korvane_bench
scripts=$here/scripts
rounds=${ROUNDS:-5}
target=${TARGET:-500}
[ -x "$korvane" ] || { echo "no $korvane; build korvane first" >&2; exit 1; }
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed (apt-get install lua5.4)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/korvane-scriptVsLua.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/game" "$work/bundle" "$work/userdata"

# The processor time of one command in milliseconds; its output is dropped
# (a failed command prints "fail").
cpuTime() {
   python3 -c '
import os, subprocess, sys
child = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
print("fail" if status else "%.3f" % ((usage.ru_utime + usage.ru_stime) * 1000))
' "$@"
}

# One run of the program NAME with COUNT calls of run(), per language.
scriptRun() {
   # The entry script loads the program from the game folder, calls run()
   # COUNT times and asks to quit; files the program writes go into the
   # game folder ($Bench::TempDir), where the engine may write.
   cat >"$work/game/main.cs" <<EOF
\$Bench::TempDir = "$work/game";
exec("$1.cs");
for (%r = 0; %r < $2; %r++)
   run();
quit();
EOF
   cpuTime env -u DISPLAY -u WAYLAND_DISPLAY KORVANE_BUNDLE_DIR="$work/bundle" \
      KORVANE_USERDATA="$work/userdata" "$korvane" -project "$work/game" main.cs --headless --clock=stepped
}
luaRun() {
   cpuTime env TMPDIR="$work" lua5.4 -e "dofile('$scripts/$1.lua') for r = 1, $2 do run() end"
}
pyRun() {
   cpuTime env TMPDIR="$work" python3 -c "import runpy
g = runpy.run_path('$scripts/$1.py')
for r in range($2):
    g['run']()"
}

# The time of one run() from one pair of processes: (whole - empty) / N,
# "fail" when a process failed.
perRun() {
   whole=$("$1" "$2" "$3")
   empty=$("$1" "$2" 0)
   if [ "$whole" = fail ] || [ "$empty" = fail ]; then
      echo fail
   else
      awk -v w="$whole" -v e="$empty" -v n="$3" 'BEGIN { printf "%.4f\n", (w - e) / n }'
   fi
}
# N for one language and program: calls are multiplied by ten until they
# take a tenth of the target, then scaled to the target.
calls() {
   n=1
   while :; do
      t=$(perRun "$1" "$2" "$n")
      [ "$t" = fail ] && { echo fail; return; }
      if awk -v t="$t" -v n="$n" -v g="$target" 'BEGIN { exit !(t * n >= g / 10 || n >= 100000) }'; then
         awk -v t="$t" -v g="$target" 'BEGIN { n = (t > 0) ? int(g / t + 0.5) : 1; print (n < 1) ? 1 : n }'
         return
      fi
      n=$((n * 10))
   done
}
median() {
   tr ' ' '\n' | grep -v '^$' | sort -g |
      awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

programs=${PROGRAMS:-$(ls "$scripts" | sed -n 's/\.cs$//p')}
echo "milliseconds of processor time per run(), median of $rounds rounds"
printf '%-13s %10s %10s %10s %9s %9s\n' program script_ms lua_ms python_ms vs_lua vs_python
for name in $programs; do
   [ -f "$scripts/$name.lua" ] && [ -f "$scripts/$name.py" ] || continue
   cp "$scripts/$name.cs" "$work/game/"
   nScript=$(calls scriptRun "$name"); nLua=$(calls luaRun "$name"); nPy=$(calls pyRun "$name")
   ms=""; lua=""; py=""; failed=""
   for n in "$nScript" "$nLua" "$nPy"; do [ "$n" = fail ] && failed=" calibration"; done
   for round in $(seq "$rounds"); do
      [ -n "$failed" ] && break
      t=$(perRun scriptRun "$name" "$nScript"); [ "$t" = fail ] && failed="$failed script"; ms="$ms $t"
      t=$(perRun luaRun "$name" "$nLua"); [ "$t" = fail ] && failed="$failed lua"; lua="$lua $t"
      t=$(perRun pyRun "$name" "$nPy"); [ "$t" = fail ] && failed="$failed python"; py="$py $t"
   done
   if [ -n "$failed" ]; then
      echo "$name: a run failed ($failed )" >&2
      continue
   fi
   ms=$(echo "$ms" | median); lua=$(echo "$lua" | median); py=$(echo "$py" | median)
   awk -v n="$name" -v s="$ms" -v l="$lua" -v p="$py" \
      'BEGIN { printf "%-13s %10.2f %10.2f %10.2f %8.2fx %8.2fx\n", n, s, l, p, s / l, s / p }'
done

# fib under the remote debugger (korvane_bench's ScriptDebugger/fib/N): N = 0
# no debugger, 1 created without a client (should stay within 2% of 0), 2 a
# logged-in client and no breakpoints (within 20%).
[ -x "$bench" ] || exit 0
debuggerTime() {
   "$bench" --benchmark_filter="^ScriptDebugger/fib/$1\$" --benchmark_format=csv --benchmark_repetitions=5 \
      2>/dev/null | awk -F, -v n="\"ScriptDebugger/fib/$1\"" '$1 == n { if (b == "" || $3 + 0 < b + 0) b = $3 } END { print b }'
}
off=$(debuggerTime 0)
created=$(debuggerTime 1)
connected=$(debuggerTime 2)
if [ -n "$off" ] && [ -n "$created" ] && [ -n "$connected" ]; then
   awk -v o="$off" -v c="$created" -v k="$connected" \
      'BEGIN { printf "fib debugger: off %.1f ms, created %.1f ms (%.3fx), connected %.1f ms (%.3fx)\n", o, c, c / o, k, k / o }'
fi
