#!/usr/bin/env bash
# The end-to-end harness: starts the real programs under Wine inside a Wine desktop on a private
# X display, drives them with xdotool and looks at windows with wininspect.
#
# Scenarios are shell functions named scenario_* in scenarios/*.sh. Each one gets a fresh copy of
# the program folder in $APP and fresh per-user settings; it calls the check helpers below.

# Scenarios run inside a Wine desktop (it has a taskbar and a notification area, and hotkeys always
# reach it). With E2E_DESKTOP set empty they run on the bare X display, where Wine reports the
# display's real monitors (the two-monitor scenarios).
E2E_DESKTOP=${E2E_DESKTOP-corvane-e2e}
E2E_SIZE=${E2E_SIZE:-1280x800}
if [ -n "$E2E_DESKTOP" ]; then export CORVANE_DESKTOP=$E2E_DESKTOP; else unset CORVANE_DESKTOP; fi

e2e_log() { printf '  %s\n' "$*" >&2; }

# Paths of the per-user settings folders inside the Wine prefix (Linux side).
e2e_user_dir() { echo "$WINEPREFIX/drive_c/users/$(whoami)"; }
ROAMING_DIR() { echo "$(e2e_user_dir)/AppData/Roaming/Corvane/CVC"; }
LOCAL_DIR() { echo "$(e2e_user_dir)/AppData/Local/Corvane/CVC"; }
STARTUP_DIR() { echo "$(e2e_user_dir)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/StartUp"; }

# Starts a program of $APP inside the Wine desktop, in the background.
e2e_start() {
  local exe=$1
  shift
  if [ -n "$E2E_DESKTOP" ]; then
    wine explorer "/desktop=$E2E_DESKTOP,$E2E_SIZE" "$(winepath -w "$APP/$exe")" "$@" >/dev/null 2>&1 &
  else
    wine "$APP/$exe" "$@" >/dev/null 2>&1 &
  fi
}

inspect() { wine "$APP/wininspect.exe" "$@" 2>/dev/null | tr -d '\r'; }
# For looking at a desktop that may not exist (nothing was started, or everything has ended).
inspect_now() { CORVANE_DESKTOP_WAIT_MS=0 inspect "$@"; }

PANEL=CorvaneScreenCapturePanel
RECORDER=CorvaneScreenRecorder
CROSSHAIR=CorvaneScreenCrossHairPanel

# Gives the keyboard to the Wine desktop: with no window manager on the X display, clicks do not
# move the X focus, and keys would go to whichever window had it last.
focus_desktop() {
  xdotool mousemove "${1:-640}" "${2:-600}"
  local window
  window=$(xdotool search --name "^$E2E_DESKTOP - Wine desktop\$" 2>/dev/null | head -n1)
  [ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null
  sleep 0.3
}

# Clicks the centre of child control ID of the first window of CLASS.
click_child() {
  local rect
  rect=$(inspect child "$1" "$2") || return 1
  read -r x y w h _ <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# A field of `wininspect info` (visible, x, y, w, h, alpha, pid, ...).
window_field() {
  inspect info "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"
}

settings_get() {  # FILE KEY
  "$CVSETTINGS" get "$1" "$2" 2>/dev/null
}

screenshot() {
  mkdir -p "$E2E_OUT"
  import -window root "$E2E_OUT/$1.png" 2>/dev/null || true
}

# ---- checks ----
E2E_FAILS=0
check() {  # DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    e2e_log "ok: $what"
  else
    e2e_log "FAILED: $what"
    E2E_FAILS=$((E2E_FAILS + 1))
  fi
}
check_eq() {  # DESCRIPTION EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then
    e2e_log "ok: $1"
  else
    e2e_log "FAILED: $1 (expected '$2', got '$3')"
    E2E_FAILS=$((E2E_FAILS + 1))
  fi
}

# ---- per-scenario set-up and clean-up ----
e2e_fresh() {
  APP="$E2E_WORK/$1/app"
  rm -rf "$E2E_WORK/$1"
  mkdir -p "$APP"
  cp "$E2E_BIN"/*.exe "$APP/"
  rm -rf "$(e2e_user_dir)/AppData/Roaming/Corvane" "$(e2e_user_dir)/AppData/Local/Corvane"
  export CORVANE_PEER_LOG_LINUX="$E2E_WORK/$1/peer.log"
  : >"$CORVANE_PEER_LOG_LINUX"
  CORVANE_PEER_LOG=$(winepath -w "$CORVANE_PEER_LOG_LINUX" 2>/dev/null)
  export CORVANE_PEER_LOG
}

# Ends every program of ours still running, politely first.
e2e_stop_all() {
  for cls in $CROSSHAIR $RECORDER $PANEL; do
    inspect_now send "$cls" CVQuitNow >/dev/null 2>&1 || true
  done
  if ! inspect_now wait-gone $PANEL 5000 >/dev/null; then
    # Still there: an editor asked about its changes. The next scenario must start clean.
    pkill -f 'CVCapture.exe' >/dev/null 2>&1 || true
    inspect_now wait-gone $PANEL 5000 >/dev/null || true
  fi
  inspect_now wait-gone $RECORDER 2000 >/dev/null || true
  inspect_now wait-gone $CROSSHAIR 2000 >/dev/null || true
  # Helpers a scenario left running (a held hotkey, a test pattern) end with it.
  pkill -f 'wininspect.exe (hold-hotkey|hold-file|pattern)' >/dev/null 2>&1 || true
}
