#!/usr/bin/env bash
# Builds the tests of the code that runs on a worker thread with ThreadSanitizer and runs them.
#   scripts/tsan.sh        -> build/tsan
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}/tsan
JOBS=${CORVANE_JOBS:-2}
cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE=OFF -DCORVANE_TSAN=ON >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target core_adjust_tests
# The worker's own cases, and the colour pass it runs.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "$BUILD/tests/native/adjust/core_adjust_tests" --gtest_filter='BackgroundPass*:ColourAdjust*' --gtest_brief=1
