#!/usr/bin/env bash
# Sourced: starts a private Xvfb and exports DISPLAY (and CORVANE_XVFB_PID for xdisplay_stop).
#   xdisplay_start WIDTHxHEIGHT
xdisplay_start() {
  local size=${1:-1280x800}
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp +extension RANDR >"$fdfile" 2>/dev/null &
  CORVANE_XVFB_PID=$!
  local n=0
  while [ ! -s "$fdfile" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
  export CORVANE_XVFB_PID
}

xdisplay_stop() {
  if [ -n "${CORVANE_XVFB_PID:-}" ]; then kill "$CORVANE_XVFB_PID" 2>/dev/null || true; fi
}
