#!/usr/bin/env bash
# Times what a user feels, inside a Wine desktop at 1920x1080 and 3840x2160:
#   key to overlay   Ctrl+Print (rectangle) until the frozen screen's first paint is done
#   key to file      Print (full screen, auto-save to PNG at the settings' compression) until the
#                    file is complete on disk
# beside `import -window root` of the same screen in the same run, as ratios. The program notes the
# stages of the path in a log (CORVANE_STAGE_LOG: hotkey, capture-start, panel-hidden, grabbed,
# overlay-painted, encode-start, written, on the wall clock), so each figure is broken down.
#   bench/capture/keypath.sh [RUNS]        (after scripts/build.sh win64 and native; median of RUNS)
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}
RUNS=${1:-7}
source "$REPO/scripts/wine-env.sh" "$BUILD" win64
source "$REPO/scripts/xdisplay.sh"
export E2E_BIN="$BUILD/win64/bin" E2E_WORK="$BUILD/bench-keypath" E2E_OUT="$BUILD/bench-keypath/screenshots"
export CVSETTINGS="$BUILD/native/devtools/cvsettings/cvsettings"
mkdir -p "$E2E_WORK"
source "$REPO/tests/e2e/lib.sh"
source "$REPO/tests/e2e/scenarios/capture.sh"  # autosave_settings, shots

now_us() { date +%s%6N; }
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }
LOG="$E2E_WORK/stages.log"
stage() { awk -v s="$1" '$1 == s {t = $2} END {print t}' "$LOG"; }
# Waits until the log holds stage $1 (at most 30 s).
wait_stage() {
  local i=0
  until grep -q "^$1 " "$LOG" 2>/dev/null; do
    sleep 0.01
    i=$((i + 1))
    [ $i -lt 3000 ] || return 1
  done
}
ms() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "") print "-"; else printf "%.1f", (b - a) / 1000}'; }

for size in 1920x1080 3840x2160; do
  E2E_SIZE=$size
  wineserver -k >/dev/null 2>&1 || true
  xdisplay_start "$size"
  wine_prefix_init
  wine_server_start
  e2e_fresh keypath
  autosave_settings 3 'bench_#' AutoSerial=1
  export CORVANE_STAGE_LOG
  CORVANE_STAGE_LOG=$(winepath -w "$LOG" 2>/dev/null)
  : >"$LOG"
  e2e_start CVCapture.exe
  inspect wait-visible $PANEL 60000 >/dev/null
  sleep 2  # the start-up work settles before anything is timed
  focus_desktop 200 200

  declare -a to_file=() to_overlay=() parts=()
  for i in $(seq "$RUNS"); do
    rm -f "$WINEPREFIX/drive_c/shots"/*
    : >"$LOG"
    t0=$(now_us)
    xdotool key Print
    wait_stage written || { echo "no file after Print" >&2; break; }
    to_file+=("$(ms "$t0" "$(stage written)")")
    parts+=("$(ms "$t0" "$(stage hotkey)") $(ms "$(stage hotkey)" "$(stage capture-start)") $(ms "$(stage capture-start)" "$(stage panel-hidden)") $(ms "$(stage panel-hidden)" "$(stage grabbed)") $(ms "$(stage grabbed)" "$(stage encode-start)") $(ms "$(stage encode-start)" "$(stage written)")")
    inspect wait-visible $PANEL 20000 >/dev/null
    sleep 0.5
  done
  declare -a o_parts=()
  for i in $(seq "$RUNS"); do
    : >"$LOG"
    t0=$(now_us)
    xdotool key ctrl+Print
    wait_stage overlay-painted || { echo "no overlay after Ctrl+Print" >&2; break; }
    to_overlay+=("$(ms "$t0" "$(stage overlay-painted)")")
    o_parts+=("$(ms "$t0" "$(stage hotkey)") $(ms "$(stage hotkey)" "$(stage capture-start)") $(ms "$(stage capture-start)" "$(stage panel-hidden)") $(ms "$(stage panel-hidden)" "$(stage grabbed)") $(ms "$(stage grabbed)" "$(stage overlay-painted)")")
    sleep 0.3
    xdotool key Escape
    inspect wait-visible $PANEL 20000 >/dev/null
    sleep 0.5
  done

  declare -a imports=()
  for i in $(seq "$RUNS"); do
    t0=$(now_us)
    import -window root "$E2E_WORK/import.png"
    imports+=("$(ms "$t0" "$(now_us)")")
  done
  e2e_stop_all

  col() { local n=$1; shift; printf '%s\n' "$@" | awk -v n="$n" '{print $n}' | median; }
  imp=$(printf '%s\n' "${imports[@]}" | median)
  file=$(printf '%s\n' "${to_file[@]}" | median)
  over=$(printf '%s\n' "${to_overlay[@]}" | median)
  echo "== $size (median of $RUNS, ms)"
  echo "import -window root (PNG):  $imp"
  printf 'key to overlay painted:     %s  (%.2f x import)\n' "$over" "$(echo "$over / $imp" | bc -l)"
  echo "   key->hotkey $(col 1 "${o_parts[@]}")  hotkey->capture $(col 2 "${o_parts[@]}")  hide panel $(col 3 "${o_parts[@]}")  grab $(col 4 "${o_parts[@]}")  grab->painted $(col 5 "${o_parts[@]}")"
  printf 'key to PNG on disk:         %s  (%.2f x import)\n' "$file" "$(echo "$file / $imp" | bc -l)"
  echo "   key->hotkey $(col 1 "${parts[@]}")  hotkey->capture $(col 2 "${parts[@]}")  hide panel $(col 3 "${parts[@]}")  grab $(col 4 "${parts[@]}")  grab->encode $(col 5 "${parts[@]}")  encode+write $(col 6 "${parts[@]}")"
  unset to_file to_overlay parts o_parts imports
  wineserver -k >/dev/null 2>&1 || true
  xdisplay_stop
done
