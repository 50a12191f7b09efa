#!/usr/bin/env bash
# Builds the program and starts it under Wine on the current X display. With no display it starts a
# virtual one, says so, and writes a screenshot of the running panel to a path it prints.
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}

bash "$REPO/scripts/build.sh" win32
source "$REPO/scripts/wine-env.sh" "$BUILD"
source "$REPO/scripts/xdisplay.sh"

headless=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  xdisplay_start 1280x800
  headless=1
  echo "[run] no X display: started a virtual one on $DISPLAY" >&2
  trap 'wineserver -k >/dev/null 2>&1 || true; xdisplay_stop' EXIT
fi
wine_prefix_init

EXE="$BUILD/win32/bin/CVCapture.exe"
if [ "$headless" = 1 ]; then
  # A Wine desktop gives the program a taskbar and a notification area to live in.
  export CORVANE_DESKTOP=corvane
  wine explorer /desktop=corvane,1280x800 "$EXE" "$@" &
  app=$!
  if wine "$BUILD/win32/bin/wininspect.exe" wait-visible CorvaneScreenCapturePanel 30000; then
    sleep 1
    mkdir -p "$BUILD/screenshots"
    shot="$BUILD/screenshots/panel.png"
    import -window root "$shot"
    echo "[run] the capture panel is running; screenshot: $shot" >&2
    echo "$shot"
  else
    echo "[run] the capture panel did not appear" >&2
  fi
  echo "[run] press Ctrl+C to stop" >&2
  wait "$app" || true
else
  exec wine "$EXE" "$@"
fi
