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
# and the programs' logs in build/test/walk-failures. They mostly wait for the
# programs they drive, so the fuzz build below runs beside them (at a lower
# priority, so that the programs under test come first).
rm -rf "$build/walk-failures"
walk_log="$(mktemp)"
/usr/bin/python3 "$root/tests/walkthrough/run_walkthroughs.py" "$build" >"$walk_log" 2>&1 &
walks=$!

# A short fuzz run of the stored-form readers (clang and libFuzzer, its own
# build). Any input that crashes is kept under tests/fuzz/regressions/, which
# the scene tests replay from then on.
fuzz="$root/build/fuzz"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch" "$walk_log"' EXIT
fuzz_status=0
nice -n 10 cmake -S "$root/tests/fuzz" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null \
  && nice -n 10 cmake --build "$fuzz" -j "$(nproc)" >"$scratch.build" 2>&1 \
  || { cat "$scratch.build"; fuzz_status=2; }
if ((fuzz_status == 0)); then
  ASAN_OPTIONS=detect_leaks=0 "$fuzz/fuzz_readers" -max_total_time="${TAV_FUZZ_SECONDS:-20}" -rss_limit_mb=4096 \
    -artifact_prefix="$root/tests/fuzz/regressions/" -print_final_stats=0 "$scratch" "$root/tests/fuzz/corpus" \
    2>"$scratch.log" || { tail -40 "$scratch.log"; fuzz_status=1; }
fi
rm -f "$scratch.log" "$scratch.build"

walk_status=0
wait "$walks" || walk_status=$?
cat "$walk_log"
case $fuzz_status in
  0) echo "fuzz run: no crash" ;;
  1) echo "fuzz run failed; the input is in tests/fuzz/regressions/" ;;
  *) echo "fuzz build failed" ;;
esac
((walk_status == 0 && fuzz_status == 0))
