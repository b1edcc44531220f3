#!/bin/sh
# Runs the programs of bench/scripts in our script (korvane_bench), Lua 5.4 and
# Python 3, and prints each time and the ratios.
#   bench/scriptVsLua.sh [build directory]
# The default build directory is build/bench, a Release build without
# sanitizers:
#   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_SANITIZE=OFF
#   cmake --build build/bench --target korvane_bench
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/bench}
bench=$build/korvane_bench
scripts=$here/scripts
[ -x "$bench" ] || { echo "no $bench; build korvane_bench first" >&2; exit 1; }
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed (apt-get install lua5.4)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 1; }

# The best of several runs of each, interleaved per program, so a busy machine
# disturbs the three alike. Milliseconds.
best() {
   runs=$1
   shift
   b=""
   for run in $(seq "$runs"); do
      t=$("$@")
      b=$(awk -v a="$t" -v b="$b" 'BEGIN { if (b == "" || a + 0 < b + 0) print a; else print b }')
   done
   echo "$b"
}
scriptTime() {
   KORVANE_BENCH_SCRIPTS=$scripts "$bench" --benchmark_filter="^ScriptVsLua/$1\$" --benchmark_format=csv \
      --benchmark_repetitions=3 2>/dev/null |
      awk -F, -v n="\"ScriptVsLua/$1\"" '$1 == n { if (b == "" || $3 + 0 < b + 0) b = $3 } END { print b }'
}
luaTime() {
   lua5.4 -e "dofile('$scripts/$1.lua'); local t = os.clock(); run(); io.write((os.clock() - t) * 1000)"
}
pyTime() {
   python3 -c "import runpy, time; g = runpy.run_path('$scripts/$1.py'); t = time.perf_counter(); g['run'](); print((time.perf_counter() - t) * 1000)"
}

printf '%-10s %10s %10s %10s %9s %9s\n' program script_ms lua_ms python_ms vs_lua vs_python
for name in $(ls "$scripts" | sed -n 's/\.cs$//p'); do
   [ -f "$scripts/$name.lua" ] && [ -f "$scripts/$name.py" ] || continue
   ms=""; lua=""; py=""
   for round in 1 2 3; do
      ms=$(best 1 scriptTime "$name" | awk -v b="$ms" '{ if (b == "" || $1 + 0 < b + 0) print $1; else print b }')
      lua=$(best 3 luaTime "$name" | awk -v b="$lua" '{ if (b == "" || $1 + 0 < b + 0) print $1; else print b }')
      py=$(best 2 pyTime "$name" | awk -v b="$py" '{ if (b == "" || $1 + 0 < b + 0) print $1; else print b }')
   done
   [ -n "$ms" ] || { echo "$name: no result from korvane_bench" >&2; continue; }
   awk -v n="$name" -v s="$ms" -v l="$lua" -v p="$py" \
      'BEGIN { printf "%-10s %10.1f %10.1f %10.1f %8.2fx %8.2fx\n", n, s, l, p, s / l, s / p }'
done

# fib under the remote debugger (korvane_bench's ScriptDebugger/fib/N): N = 0
# no debugger, 1 created without a client (should stay within 2% of 0), 2 a
# logged-in client and no breakpoints (within 20%).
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
