#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the native core tests (with
# ASan/UBSan, fuzzers briefly), the Win32 tests and the end-to-end scenarios of the 64-bit programs
# under 64-bit Wine, and, where this machine can execute 32-bit programs, the 32-bit programs'
# Win32 tests and a short end-to-end smoke set under 32-bit Wine. Each part prints its time; the
# last line is `N passed, N failed`.
set -uo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}
JOBS=${CORVANE_JOBS:-2}
export CORVANE_FUZZ_SECONDS=${CORVANE_FUZZ_SECONDS:-5}
# The 32-bit part of a run: auto (where the machine can), yes (a failure where it cannot) or no.
RUN_WIN32=${CORVANE_TEST_WIN32:-auto}

total_passed=0
total_failed=0
timings=()
part_start=$SECONDS
part_begin() { part_start=$SECONDS; echo "== $1 ==" >&2; }
part_end() {
  local took=$((SECONDS - part_start))
  timings+=("$(printf '%-40s %4d s' "$1" "$took")")
  echo "== $1: $took s ==" >&2
}

# A check of the sources that counts as one test.
check_part() {  # NAME COMMAND...
  local name=$1
  shift
  part_begin "$name"
  if "$@"; then
    total_passed=$((total_passed + 1))
  else
    total_failed=$((total_failed + 1))
  fi
  part_end "$name"
}
check_part "layer check" bash "$REPO/scripts/check-layers.sh"
check_part "text check" python3 "$REPO/scripts/check-texts.py"

part_begin "build (native, 64-bit, 32-bit)"
bash "$REPO/scripts/build.sh" all || { echo "build failed"; echo "0 passed, 1 failed"; exit 1; }
part_end "build (native, 64-bit, 32-bit)"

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

logs=$(mktemp -d)
part_begin "native core tests"
ctest --test-dir "$BUILD/native" --output-on-failure -j "$JOBS" 2>&1 | tee "$logs/native.txt"
count_ctest "$logs/native.txt"
part_end "native core tests"

# Decide about the 32-bit part before anything runs, and say why.
source "$REPO/scripts/wine-env.sh" "$BUILD" win64
win32_reason=""
case "$RUN_WIN32" in
  no) win32_reason="skipped: CORVANE_TEST_WIN32=no" ;;
  *)
    if wine32_works; then
      win32_reason="run: this machine executes the 32-bit Wine loader"
    elif [ "$RUN_WIN32" = yes ]; then
      win32_reason="FAILED: CORVANE_TEST_WIN32=yes but this machine cannot execute 32-bit programs"
      total_failed=$((total_failed + 1))
    else
      win32_reason="skipped: this machine cannot execute 32-bit programs (the 32-bit Wine loader fails)"
    fi
    ;;
esac
echo "[test] 64-bit Win32 tests and every scenario under 64-bit Wine: run; 32-bit Win32 tests and smoke scenarios under 32-bit Wine: $win32_reason" >&2

source "$REPO/scripts/xdisplay.sh"
xdisplay_start 1280x800
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  xdisplay_stop
}
trap cleanup EXIT

export CVSETTINGS="$BUILD/native/devtools/cvsettings/cvsettings"

part_begin "64-bit Win32 tests"
wine_prefix_init
wine_server_start
ctest --test-dir "$BUILD/win64" --output-on-failure 2>&1 | tee "$logs/win64.txt"
count_ctest "$logs/win64.txt"
part_end "64-bit Win32 tests"

part_begin "64-bit end-to-end scenarios"
export E2E_BIN="$BUILD/win64/bin"
export E2E_WORK="$BUILD/e2e-win64"
export E2E_OUT="$BUILD/e2e-win64/screenshots"
E2E_EXCLUDE=dual_ bash "$REPO/tests/e2e/run.sh" 2>&1 | tee "$logs/e2e.txt"
count_e2e "$logs/e2e.txt"
part_end "64-bit end-to-end scenarios"

part_begin "64-bit two-monitor scenarios"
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
wineserver -k >/dev/null 2>&1 || true
xdual_stop
part_end "64-bit two-monitor scenarios"

if [[ "$win32_reason" == run:* ]]; then
  part_begin "32-bit Win32 tests and smoke scenarios"
  source "$REPO/scripts/wine-env.sh" "$BUILD" win32
  xdisplay_start 1280x800
  cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    xdisplay_stop
  }
  wine_prefix_init
  wine_server_start
  ctest --test-dir "$BUILD/win32" --output-on-failure 2>&1 | tee "$logs/win32.txt"
  count_ctest "$logs/win32.txt"
  export E2E_BIN="$BUILD/win32/bin"
  export E2E_WORK="$BUILD/e2e-win32"
  export E2E_OUT="$BUILD/e2e-win32/screenshots"
  E2E_ONLY="settings_first_start_writes_both_folders capture_full_screen_by_hotkey_to_png
            editor_opens_every_format_from_the_command_line crosshair_start_style_and_quit" \
    E2E_EXCLUDE=dual_ bash "$REPO/tests/e2e/run.sh" 2>&1 | tee "$logs/e2e32.txt"
  count_e2e "$logs/e2e32.txt"
  part_end "32-bit Win32 tests and smoke scenarios"
fi
rm -rf "$logs"

echo "[test] time of each part:" >&2
for t in "${timings[@]}"; do echo "[test]   $t" >&2; done
echo "[test] 32-bit part: $win32_reason" >&2
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" = 0 ]
