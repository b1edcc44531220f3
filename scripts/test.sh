#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test (GoogleTest cases and script tests) through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${KORVANE_TEST_BUILD:-$root/build/test}"
jobs="${KORVANE_JOBS:-$(nproc)}"
# Compiler cache hits for a checkout in another folder (a fresh clone): paths
# under the tree are hashed relative to it, and debug builds do not hash the
# build folder (their debug info may then name the folder first compiled in).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
# The leak checker does not follow __tls_get_addr: after a GL context is made
# again (Mesa's libraries unloaded and loaded), its exit-time tracer could
# read a stale dynamic-TLS range and crash, depending on the binary's layout.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
# Mesa, LLVM, EGL, fontconfig and FreeType keep allocations for the process's
# life; nothing of the engine's is suppressed.
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# Short fuzz runs (libFuzzer needs clang) on the checked-in seed corpora.
# They build the engine a second time, so they run only when asked:
#   KORVANE_FUZZ_RUNS=1 scripts/test.sh
if [[ "${KORVANE_FUZZ_RUNS:-0}" == 1 ]] && command -v clang++ >/dev/null 2>&1; then
  fuzz="${KORVANE_FUZZ_BUILD:-$root/build/fuzz}"
  CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON -DKORVANE_FUZZ=ON \
    -DKORVANE_BENCH=OFF >/dev/null
  targets=$(cd "$root/fuzz" && for f in *.cpp; do echo "fuzz_${f%.cpp}"; done)
  cmake --build "$fuzz" -j "$jobs" --target $targets
  (cd "$fuzz" && ctest --output-on-failure -R '^fuzz/' --timeout 120)
fi

bash "$root/scripts/ctest-once.sh" "$build" "$jobs"
