#!/usr/bin/env bash
# Instructions per item of the growth benchmarks (bench/growthBench.cpp and
# bench/orderedLookupBench.cpp) at each size, counted by callgrind: unlike
# times, the counts do not depend on the machine's load or on how much of a
# table the caches hold, so they show whether the work per item grows with
# the size.
#
#   bench/growthCounts.sh [build dir] [benchmark name regex]
#
# Each benchmark and size runs alone, one pass, under callgrind; the count is
# the inclusive instructions of the benchmark's timed... function divided by
# the items of the pass. Needs valgrind.
set -euo pipefail
build="${1:-build/release}"
only="${2:-.}"
bench="$build/korvane_bench"
[[ -x "$bench" ]] || { echo "no $bench: build the Release benchmarks first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is needed" >&2; exit 1; }
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# benchmark/arguments, timed function, items per pass
cases=(
  "BM_SceneAddObjects/1000 timedSceneAdds 1000"
  "BM_SceneAddObjects/10000 timedSceneAdds 10000"
  "BM_SceneAddObjects/100000 timedSceneAdds 100000"
  "BM_SceneRemoveObjects/1000/0 timedSceneRemovals 1000"
  "BM_SceneRemoveObjects/10000/0 timedSceneRemovals 10000"
  "BM_SceneRemoveObjects/100000/0 timedSceneRemovals 100000"
  "BM_SceneAddObjectsScript/1000 timedScriptSceneAdds 1000"
  "BM_SceneAddObjectsScript/10000 timedScriptSceneAdds 10000"
  "BM_SceneAddObjectsScript/100000 timedScriptSceneAdds 100000"
  "BM_SetAddMembers/1000 timedSetAdds 1000"
  "BM_SetAddMembers/10000 timedSetAdds 10000"
  "BM_SetAddMembers/100000 timedSetAdds 100000"
  "BM_SetRemoveMembers/1000/0 timedSetRemovals 1000"
  "BM_SetRemoveMembers/10000/0 timedSetRemovals 10000"
  "BM_SetRemoveMembers/100000/0 timedSetRemovals 100000"
  "BM_SetRemoveMembers/1000/1 timedSetRemovals 1000"
  "BM_SetRemoveMembers/10000/1 timedSetRemovals 10000"
  "BM_SetRemoveMembers/100000/1 timedSetRemovals 100000"
  "BM_GlobalArrayRead/1000 timedArrayReads 1000000"
  "BM_GlobalArrayRead/10000 timedArrayReads 1000000"
  "BM_GlobalArrayRead/100000 timedArrayReads 1000000"
  "BM_GlobalArrayRead/1000000 timedArrayReads 1000000"
  "BM_DeleteGlobalArray/1000 timedDeleteVariables 1000"
  "BM_DeleteGlobalArray/10000 timedDeleteVariables 10000"
  "BM_DeleteGlobalArray/100000 timedDeleteVariables 100000"
  "BM_StringTableArrayNames/1000 timedNameLookups 1000000"
  "BM_StringTableArrayNames/10000 timedNameLookups 1000000"
  "BM_StringTableArrayNames/100000 timedNameLookups 1000000"
  "BM_StringTableArrayNames/1000000 timedNameLookups 1000000"
  "BM_TextListRefreshById/2000 timedTextListRefresh 2000"
  "BM_TextListRefreshById/8000 timedTextListRefresh 8000"
  "BM_TextListRefreshById/32000 timedTextListRefresh 32000"
  "BM_ControlBringToFront/2000 timedBringToFront 2000"
  "BM_ControlBringToFront/8000 timedBringToFront 8000"
  "BM_ControlBringToFront/32000 timedBringToFront 32000"
  "BM_EventManagerRemoveOldestFirst/2000 timedEventRemovals 2000"
  "BM_EventManagerRemoveOldestFirst/8000 timedEventRemovals 8000"
  "BM_EventManagerRemoveOldestFirst/32000 timedEventRemovals 32000"
)

printf '%-34s %14s\n' benchmark instr/item
for c in "${cases[@]}"; do
  read -r name fn items <<<"$c"
  [[ "$name" =~ $only ]] || continue
  file="$out/$(echo "$name" | tr / _).cg"
  valgrind --tool=callgrind --callgrind-out-file="$file" "$bench" \
    --benchmark_filter="^${name}\$" --benchmark_min_time=0 >/dev/null 2>&1
  # The timed function's inclusive count and the calls the benchmark made.
  callgrind_annotate --tree=caller --inclusive=yes --threshold=100 "$file" 2>/dev/null | python3 -c '
import re, sys
fn, items, name = sys.argv[1], int(sys.argv[2]), sys.argv[3]
lines = sys.stdin.read().splitlines()
total = calls = None
for i, line in enumerate(lines):
    m = re.match(r"\s*([\d,]+) \([^)]*\)\s+\*\s+.*\b" + fn + r"\(", line)
    if not m:
        continue
    total = int(m.group(1).replace(",", ""))
    calls = 0
    for back in reversed(lines[:i]):
        c = re.match(r"\s*[\d,]+ \([^)]*\)\s+<.*\((\d[\d,]*)x\)", back)
        if not c:
            break
        if "BM_" in back:
            calls += int(c.group(1).replace(",", ""))
    break
if total is None or not calls:
    print("%-34s %14s" % (name, "not found"))
else:
    print("%-34s %14.0f" % (name, total / calls / items))
' "$fn" "$items" "$name"
done
