#!/usr/bin/env bash
# Times the magnifier inside a Wine desktop at 1920x1080, at 2x and 4x:
#   prepare   the worker's enlargement of the monitor (magnifier-preparing until
#             magnifier-monitor-prepared in the stage log)
#   move      the pointer moved (xdotool) until the lens is painted again (lens-painted), median
#             of RUNS moves; also the program's own part (lens-move until lens-painted)
#   bench/capture/magnifier.sh [RUNS]        (after scripts/build.sh win64 and native)
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}
RUNS=${1:-15}
source "$REPO/scripts/wine-env.sh" "$BUILD" win64
source "$REPO/scripts/xdisplay.sh"
export E2E_BIN="$BUILD/win64/bin" E2E_WORK="$BUILD/bench-magnifier" E2E_OUT="$BUILD/bench-magnifier/screenshots"
export CVSETTINGS="$BUILD/native/devtools/cvsettings/cvsettings"
mkdir -p "$E2E_WORK"
source "$REPO/tests/e2e/lib.sh"

now_us() { date +%s%6N; }
median() { sort -n | awk '{v[NR] = $1} END {if (NR) print v[int((NR + 1) / 2)]; else print "-"}'; }
LOG="$E2E_WORK/stages.log"
stage() { awk -v s="$1" '$1 == s {t = $2} END {print t}' "$LOG"; }
wait_stage() {
  local i=0
  until grep -q "^$1 " "$LOG" 2>/dev/null; do
    sleep 0.005
    i=$((i + 1))
    [ $i -lt 6000 ] || return 1
  done
}
ms() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "") print "-"; else printf "%.1f", (b - a) / 1000}'; }

E2E_SIZE=1920x1080
wineserver -k >/dev/null 2>&1 || true
xdisplay_start 1920x1080
wine_prefix_init
wine_server_start
printf '%-6s %-12s %-12s %-12s\n' ratio prepare_ms move_ms program_ms
for ratio in 1 4; do
  e2e_fresh "magnifier-$ratio"
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeMagnifier=true MagnifierSize=4 MagnifierShape=0 \
    "MagnifierRatio=$ratio" SmoothMagnifier=true >/dev/null
  export CORVANE_STAGE_LOG
  CORVANE_STAGE_LOG=$(winepath -w "$LOG" 2>/dev/null)
  : >"$LOG"
  e2e_start CVCapture.exe
  inspect wait-visible $PANEL 60000 >/dev/null
  sleep 2
  : >"$LOG"
  click_child $PANEL kCmdMagnifier
  inspect wait-visible CorvaneCaptureOverlay 20000 >/dev/null
  wait_stage magnifier-monitor-prepared
  prepare=$(ms "$(stage magnifier-preparing)" "$(stage magnifier-monitor-prepared)")
  move_pointer 900 500
  xdotool click 1
  wait_stage lens-painted
  sleep 0.5
  declare -a moves=() own=()
  x=900
  for i in $(seq "$RUNS"); do
    : >"$LOG"
    x=$((x + 7))
    t0=$(now_us)
    xdotool mousemove "$x" 500
    wait_stage lens-painted || break
    moves+=("$(ms "$t0" "$(stage lens-painted)")")
    own+=("$(ms "$(stage lens-move)" "$(stage lens-painted)")")
    sleep 0.1
  done
  printf '%-6s %-12s %-12s %-12s\n' "$([ "$ratio" = 1 ] && echo 2x || echo 4x)" "$prepare" \
    "$(printf '%s\n' "${moves[@]}" | median)" "$(printf '%s\n' "${own[@]}" | median)"
  xdotool key Escape
  e2e_stop_all 2>/dev/null || wineserver -k >/dev/null 2>&1 || true
  sleep 1
done
xdisplay_stop
