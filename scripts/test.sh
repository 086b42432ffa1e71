#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer test build and runs the whole suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTAV_SANITIZE=ON -DTAV_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"

# The walk-throughs: the real programs under Xvfb, driven through the X server
# as a person would (tests/walkthrough/). A failing step keeps its screenshot
# and the programs' logs in build/test/walk-failures.
rm -rf "$build/walk-failures"
/usr/bin/python3 "$root/tests/walkthrough/run_walkthroughs.py" "$build"

# A short fuzz run of the stored-form readers (clang and libFuzzer, its own
# build). Any input that crashes is kept under tests/fuzz/regressions/, which
# the scene tests replay from then on.
fuzz="$root/build/fuzz"
cmake -S "$root/tests/fuzz" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$fuzz" -j "$(nproc)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
ASAN_OPTIONS=detect_leaks=0 "$fuzz/fuzz_readers" -max_total_time="${TAV_FUZZ_SECONDS:-20}" -rss_limit_mb=4096 \
  -artifact_prefix="$root/tests/fuzz/regressions/" -print_final_stats=0 "$scratch" "$root/tests/fuzz/corpus" 2>"$scratch.log" \
  || { tail -40 "$scratch.log"; rm -f "$scratch.log"; echo "fuzz run failed; the input is in tests/fuzz/regressions/"; exit 1; }
rm -f "$scratch.log"
echo "fuzz run: no crash"
