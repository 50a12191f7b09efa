#!/usr/bin/env bash
# Builds the program and starts it under Wine on the current X display: the 64-bit program by
# default, the 32-bit one with --32 (where this machine can execute 32-bit programs). With no
# display it starts a virtual one, says so, and writes a screenshot of the running panel to a path
# it prints. Other arguments go to the program.
#   bash scripts/run.sh [--32] [program arguments...]
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}

target=win64
if [ "${1:-}" = --32 ]; then
  target=win32
  shift
fi

bash "$REPO/scripts/setup.sh"
source "$REPO/scripts/wine-env.sh" "$BUILD" "$target"
if [ "$target" = win32 ] && ! wine32_works; then
  echo "[run] this machine cannot execute 32-bit programs (the 32-bit Wine loader fails): run without --32 for the 64-bit program" >&2
  exit 1
fi
bash "$REPO/scripts/build.sh" "$target"
source "$REPO/scripts/xdisplay.sh"
if [ "$target" = win64 ]; then
  echo "[run] starting the 64-bit program under 64-bit Wine (bash scripts/run.sh --32 for the 32-bit one)" >&2
else
  echo "[run] starting the 32-bit program under 32-bit Wine" >&2
fi

headless=0
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  xdisplay_start 1280x800
  headless=1
  echo "[run] no X display: started a virtual one on $DISPLAY" >&2
  trap 'wineserver -k >/dev/null 2>&1 || true; xdisplay_stop' EXIT
fi
wine_prefix_init

BIN="$BUILD/$target/bin"
EXE="$BIN/CVCapture.exe"
if [ "$headless" = 1 ]; then
  # A Wine desktop gives the program a taskbar and a notification area to live in.
  export CORVANE_DESKTOP=corvane
  wine explorer /desktop=corvane,1280x800 "$EXE" "$@" &
  app=$!
  if wine "$BIN/wininspect.exe" wait-visible CorvaneScreenCapturePanel 30000; then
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
