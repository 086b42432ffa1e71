#!/usr/bin/env bash
# Installs what is missing, builds the release build with the benchmarks and
# runs every benchmark program; the scene benchmark ends with its ratios line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAV_BENCH=ON >/dev/null
cmake --build "$build" -j "${TAV_BUILD_JOBS:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
if [ $# -gt 0 ]; then
  for program in "$@"; do "./$program"; done
else
  for source in "$root"/bench/*.cpp; do
    program="$(basename "$source" .cpp)"
    [ "$program" = scene_bench ] || "./$program"
  done
  # Last, so that its ratios line ends the output.
  ./scene_bench
fi
