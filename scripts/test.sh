#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native core tests (with
# ASan/UBSan, fuzzers briefly), the Win32 tests under Wine, and the end-to-end scenarios that start
# the real program under Wine on a private X display.
set -uo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}
JOBS=${CORVANE_JOBS:-2}
export CORVANE_FUZZ_SECONDS=${CORVANE_FUZZ_SECONDS:-5}

bash "$REPO/scripts/build.sh" all || { echo "build failed"; echo "0 passed, 1 failed"; exit 1; }

total_passed=0
total_failed=0
count_ctest() {  # reads ctest output, adds its figures
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n1)
  if [ -z "$line" ]; then
    total_failed=$((total_failed + 1))
    return
  fi
  local failed all
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  all=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  total_passed=$((total_passed + all - failed))
  total_failed=$((total_failed + failed))
}

logs=$(mktemp -d)
echo "== native core tests ==" >&2
ctest --test-dir "$BUILD/native" --output-on-failure -j "$JOBS" 2>&1 | tee "$logs/native.txt"
count_ctest "$logs/native.txt"

source "$REPO/scripts/wine-env.sh" "$BUILD"
source "$REPO/scripts/xdisplay.sh"
xdisplay_start 1280x800
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  xdisplay_stop
}
trap cleanup EXIT
wine_prefix_init
wine_server_start

echo "== Win32 tests under Wine ==" >&2
ctest --test-dir "$BUILD/win32" --output-on-failure 2>&1 | tee "$logs/win32.txt"
count_ctest "$logs/win32.txt"

echo "== end-to-end scenarios ==" >&2
export E2E_BIN="$BUILD/win32/bin"
export CVSETTINGS="$BUILD/native/devtools/cvsettings/cvsettings"
export E2E_WORK="$BUILD/e2e"
export E2E_OUT="$BUILD/e2e/screenshots"
count_e2e() {
  local line
  line=$(grep -E '^e2e: [0-9]+ passed, [0-9]+ failed' "$1" | tail -n1)
  if [ -n "$line" ]; then
    total_passed=$((total_passed + $(sed -E 's/e2e: ([0-9]+) passed.*/\1/' <<<"$line")))
    total_failed=$((total_failed + $(sed -E 's/.* ([0-9]+) failed/\1/' <<<"$line")))
  else
    total_failed=$((total_failed + 1))
  fi
}
E2E_EXCLUDE=dual_ bash "$REPO/tests/e2e/run.sh" 2>&1 | tee "$logs/e2e.txt"
count_e2e "$logs/e2e.txt"

echo "== two-monitor scenarios ==" >&2
# Xorg's dummy driver gives a display with two monitors; Wine reads them when its server starts on it.
wineserver -k >/dev/null 2>&1 || true
xdisplay_stop
source "$REPO/scripts/xdual.sh"
xdual_start
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  xdual_stop
}
if xdpyinfo >/dev/null 2>&1; then
  wine_server_start
  E2E_DESKTOP= bash "$REPO/tests/e2e/run.sh" dual_ 2>&1 | tee "$logs/dual.txt"
  count_e2e "$logs/dual.txt"
else
  echo "the two-monitor display could not be started" >&2
  total_failed=$((total_failed + 1))
fi
rm -rf "$logs"

echo "$total_passed passed, $total_failed failed"
[ "$total_failed" = 0 ]
