#!/bin/sh
# Runs the programs of bench/scripts in our script (korvane_bench), Lua 5.4 and
# Python 3, and prints each time and the ratios.
#   bench/scriptVsLua.sh [build directory]   (default: build-rel, a Release
#   build without sanitizers: cmake -B build-rel -DCMAKE_BUILD_TYPE=Release
#   -DKORVANE_SANITIZE=OFF && cmake --build build-rel --target korvane_bench)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-rel}
bench=$build/korvane_bench
scripts=$here/scripts
[ -x "$bench" ] || { echo "no $bench; build korvane_bench first" >&2; exit 1; }
command -v lua5.4 >/dev/null || { echo "lua5.4 is not installed (apt-get install lua5.4)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "python3 is not installed" >&2; exit 1; }

# Best of three runs, in milliseconds.
best() {
   b=""
   for run in 1 2 3; do
      t=$("$@")
      b=$(awk -v a="$t" -v b="$b" 'BEGIN { if (b == "" || a < b) print a; else print b }')
   done
   echo "$b"
}
luaTime() {
   lua5.4 -e "dofile('$scripts/$1.lua'); local t = os.clock(); run(); io.write((os.clock() - t) * 1000)"
}
pyTime() {
   python3 -c "import runpy, time; g = runpy.run_path('$scripts/$1.py'); t = time.perf_counter(); g['run'](); print((time.perf_counter() - t) * 1000)"
}

ours=$(KORVANE_BENCH_SCRIPTS=$scripts "$bench" --benchmark_filter='^ScriptVsLua/' --benchmark_format=csv \
       --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | grep '_median')

printf '%-10s %10s %10s %10s %9s %9s\n' program script_ms lua_ms python_ms vs_lua vs_python
for name in $(ls "$scripts" | sed -n 's/\.cs$//p'); do
   [ -f "$scripts/$name.lua" ] || continue
   ms=$(echo "$ours" | awk -F, -v n="\"ScriptVsLua/${name}_median\"" '$1 == n { print $3 }')
   [ -n "$ms" ] || continue
   lua=$(best luaTime "$name")
   py=$(best pyTime "$name")
   awk -v n="$name" -v s="$ms" -v l="$lua" -v p="$py" \
      'BEGIN { printf "%-10s %10.1f %10.1f %10.1f %8.2fx %8.2fx\n", n, s, l, p, s / l, s / p }'
done
