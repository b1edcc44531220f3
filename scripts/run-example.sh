#!/usr/bin/env bash
# Builds the engine and runs it on the bundled example game.
#
#   scripts/run-example.sh [ENGINE OPTIONS...]
#   scripts/run-example.sh --headless [ENGINE OPTIONS...]
#
# The example's images and sounds are made by example/tools/makeAssets.py
# into example/assets/ whenever one is missing or older than the tool.
#
# With --headless the game plays itself: on the stepped clock with loopback
# sound, fed by the generated autoplay input script, it plays the level,
# prints its result line, saves a picture of the results screen as
# example-results.png in the user data directory (the one --userdata names,
# else the default) and quits. Extra arguments are passed to the engine.
#
# KORVANE_BUILD names the build folder (build/release) and KORVANE_JOBS the
# number of parallel build jobs (all processors).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
example="$root/example"
bash "$root/scripts/install-deps.sh"

tool="$example/tools/makeAssets.py"
stale=0
for name in notes.png dancer.png background.png floor.png dot.png pause.png meter.png logo.png \
            track.wav menu.wav tap.wav click.wav miss.caf beats.cs autoplay.input; do
  if [[ ! -f "$example/assets/$name" || "$example/assets/$name" -ot "$tool" ]]; then
    stale=1
  fi
done
if [[ $stale == 1 ]]; then
  echo "Making the example's assets..."
  python3 "$tool" "$example/assets"
fi

build="${KORVANE_BUILD:-$root/build/release}"
jobs="${KORVANE_JOBS:-$(nproc)}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs" --target korvane

headless=0
userdata="${KORVANE_USERDATA:-}"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[$i]}" in
    --headless) headless=1 ;;
    --userdata=*) userdata="${args[$i]#--userdata=}" ;;
    --userdata) userdata="${args[$((i + 1))]:-}" ;;
  esac
done

if [[ $headless == 0 ]]; then
  exec "$build/korvane" -project "$example" "$@"
fi

if [[ -z "$userdata" ]]; then
  if [[ "${XDG_DATA_HOME:-}" == /* ]]; then
    userdata="$XDG_DATA_HOME/korvane"
  else
    userdata="$HOME/.local/share/korvane"
  fi
fi
mkdir -p "$userdata"
# The engine works in the example's folder: the picture's path must not be
# relative to this one.
userdata="$(cd "$userdata" && pwd)"
# The level lasts about 20 s of virtual time; the bound leaves room for the
# menu, a pause and the results.
exec "$build/korvane" -project "$example" --clock=stepped --audio=loopback --max-virtual-ms=60000 \
  --input-script="$example/assets/autoplay.input" "$@" -autoplay -shot "$userdata/example-results.png"
