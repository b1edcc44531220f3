#!/usr/bin/env bash
# Builds the engine and runs it on the bundled example application.
# Extra arguments are passed to the engine (e.g. --headless).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="${KORVANE_BUILD:-$root/build/release}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target korvane
exec "$build/korvane" -project "$root/example" "$@"
