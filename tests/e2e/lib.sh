#!/usr/bin/env bash
# The end-to-end harness: starts the real programs under Wine inside a Wine desktop on a private
# X display, drives them with xdotool and looks at windows with wininspect.
#
# Scenarios are shell functions named scenario_* in scenarios/*.sh. Each one gets a fresh copy of
# the program folder in $APP and fresh per-user settings; it calls the check helpers below.
# A scenario never sleeps to let the program catch up: it waits for what it needs to see (the
# wait_* helpers), and a wait that runs out of time fails the step like a check. Controls and
# commands are named as their headers name them (kCmdFullScreen, kEdPageNext, IDC_EXT_LIST...);
# wininspect knows the names.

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

# The Windows path of a Linux path, as `winepath -w` gives it but without starting Wine: the
# prefix's drive_c is C:, everything else is on Z: (the root).
windows_path() {  # PATH
  local path=$1
  [[ "$path" == /* ]] || path="$PWD/$path"
  if [[ "$path" == "$WINEPREFIX/drive_c/"* ]]; then
    path="C:/${path#"$WINEPREFIX/drive_c/"}"
  else
    path="Z:$path"
  fi
  printf '%s\n' "${path//\//\\}"
}

# Starts a program of $APP inside the Wine desktop, in the background.
e2e_start() {
  local exe=$1
  shift
  if [ -n "$E2E_DESKTOP" ]; then
    wine explorer "/desktop=$E2E_DESKTOP,$E2E_SIZE" "$(windows_path "$APP/$exe")" "$@" >/dev/null 2>&1 &
  else
    wine "$APP/$exe" "$@" >/dev/null 2>&1 &
  fi
}

inspect() { wine "$APP/wininspect.exe" "$@" 2>/dev/null | tr -d '\r'; }

# wininspect's long-running jobs (a test pattern, a held hotkey or file, a picture for the clipboard)
# run under a name of their own, which other test runs on the machine do not end by name.
E2E_HELPER=inspect-helper.exe
e2e_start_helper() { e2e_start $E2E_HELPER "$@"; }  # VERB ARGS...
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
  [ -n "$window" ] || return 0
  xdotool windowfocus "$window" 2>/dev/null
  wait_until 10 "the X focus on the Wine desktop" e2e_x_focus_is "$window"
}
e2e_x_focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Clicks the centre of child control CONTROL (its name, see wininspect) of the first window of CLASS.
click_child() {  # CLASS CONTROL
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
# A screenshot once the screen is drawn (still for a moment); for a picture to look at, so a
# screen that keeps changing (a blinking caret) is taken after 3 s anyway.
screenshot_still() {  # NAME
  poll 3 e2e_screen_still || e2e_log "(the screen kept changing; $1 taken anyway)"
  screenshot "$1"
}

# ---- waiting ----
# Each wait polls its condition every 0.1 s (conditions on windows are polled inside wininspect) and,
# when its time limit (whole seconds) passes first, fails the step as a failed check does, saying
# what it waited for. Waits print nothing on success; they return 1 on failure, so that a scenario
# can stop a step that cannot go on. A wait inside $(...) cannot count its failure: call it alone.

e2e_wait_failed() {  # WHAT LIMIT [SEEN]
  e2e_log "FAILED: waited $2 s for $1${3:+ (last seen: $3)}"
  E2E_FAILS=$((E2E_FAILS + 1))
  return 1
}

# Polls COMMAND until it succeeds or LIMIT seconds have passed; quiet, for a check that waits.
poll() {  # LIMIT COMMAND...
  local limit=$1 now end
  shift
  now=${EPOCHREALTIME/[.,]/}
  end=$((now + limit * 1000000))
  until "$@"; do
    now=${EPOCHREALTIME/[.,]/}
    [ "$now" -lt "$end" ] || return 1
    sleep 0.1
  done
}

wait_until() {  # LIMIT WHAT COMMAND...
  local limit=$1 what=$2
  shift 2
  poll "$limit" "$@" || e2e_wait_failed "$what" "$limit"
}

# Waits until the line of a wininspect query (info, child, descendant, count, foreground, focus,
# clipboard) matches PATTERN, an ECMAScript regular expression.
wait_inspect() {  # LIMIT WHAT PATTERN QUERY...
  local limit=$1 what=$2 pattern=$3 seen end=$((SECONDS + $1))
  shift 3
  seen=$(inspect watch $((limit * 1000)) "$pattern" "$@") && return 0
  # A watch prints what it saw last; one that printed nothing never ran (Wine did not start it
  # under load): it gets one more go, for the time left but at least two seconds.
  if [ -z "$seen" ]; then
    local left=$((end - SECONDS))
    [ $left -ge 2 ] || left=2
    seen=$(inspect watch $((left * 1000)) "$pattern" "$@") && return 0
  fi
  e2e_wait_failed "$what" "$limit" "$* -> ${seen:-nothing}"
}

# Windows, by class: shown, there at all (shown or not), hidden, gone.
wait_window() { inspect wait-visible "$1" $((${2:-10} * 1000)) || e2e_wait_failed "a window $1 to show" "${2:-10}"; }
wait_window_exists() { inspect wait "$1" $((${2:-10} * 1000)) || e2e_wait_failed "a window $1" "${2:-10}"; }
wait_window_hidden() { inspect wait-hidden "$1" $((${2:-10} * 1000)) || e2e_wait_failed "the window $1 to hide" "${2:-10}"; }
wait_window_gone() { inspect wait-gone "$1" $((${2:-10} * 1000)) || e2e_wait_failed "the window $1 to go" "${2:-10}"; }
# The popup menu that a click or a key opened, and its end.
wait_menu() { wait_window '#32768' "${1:-5}"; }
wait_menu_gone() { wait_window_gone '#32768' "${1:-5}"; }

# Whichever comes first of windows of several classes showing or not ("CLASS=1", "CLASS=0").
wait_shown() {  # LIMIT WHAT PATTERN CLASS...
  local limit=$1 what=$2 pattern=$3
  shift 3
  wait_inspect "$limit" "$what" "$pattern" shown "$@"
}

# Returns once the thread of CLASS's window is done with what it was handling (back in its message
# loop): what a command or an answer to a question does has been done by then.
wait_idle() {  # CLASS [LIMIT]
  inspect sync "$1" $((${2:-10} * 1000)) || e2e_wait_failed "$1 to be done with what it was handling" "${2:-10}"
}

wait_count() {  # CLASS N [LIMIT]: that many top-level windows of CLASS
  wait_inspect "${3:-10}" "$2 window(s) $1" "^$2\$" count "$1"
}

# The window's `wininspect info` line (visible= x= y= w= h= style= ... title=) matches PATTERN.
wait_info() {  # CLASS WHAT PATTERN [LIMIT]
  wait_inspect "${4:-10}" "$2" "$3" info "$1"
}

# A regular expression that matches TEXT literally.
regex_quote() { sed 's/[][\\^$.|?*+(){}]/\\&/g' <<<"$1"; }

# A control's text (status bars: their parts joined by " | "), the whole of it or by a pattern
# (ECMAScript; a leading ^ anchors it at the text's start).
wait_text() {  # CLASS CONTROL TEXT [LIMIT]
  wait_inspect "${4:-10}" "$2 of $1 to read '$3'" "^([^ ]+ ){6}$(regex_quote "$3")\$" descendant "$1" "$2"
}
wait_text_matches() {  # CLASS CONTROL PATTERN [LIMIT]
  wait_inspect "${4:-10}" "$2 of $1 to match '$3'" "^([^ ]+ ){6}(?:${3#^})" descendant "$1" "$2"
}
wait_enabled() {  # CLASS CONTROL [LIMIT]
  wait_inspect "${3:-10}" "$2 of $1 to be enabled" '^([^ ]+ ){4}1 ' descendant "$1" "$2"
}

wait_foreground() {  # CLASS [LIMIT]
  wait_inspect "${2:-10}" "$1 to be the foreground window" "^$(regex_quote "$1")\$" foreground
}

# A dialog of the system (#32770: a file dialog, a message box) in front, with the keyboard in an
# edit box: ready to be typed into.
wait_typing_in_dialog() {  # [LIMIT]
  wait_inspect "${1:-10}" "a dialog in front, ready for typing" '^foreground=#32770 focus=Edit ' focus
}

# The system has the pointer at X,Y (xdotool moved it; the program gets the move in order).
wait_pointer() {  # X Y [LIMIT]
  wait_inspect "${3:-5}" "the pointer at $1,$2" " at=$1,$2 " cursor
}
# Moves the pointer and waits until the system has it there: a drag's points are not merged.
move_pointer() {  # X Y
  xdotool mousemove "$1" "$2" && wait_pointer "$1" "$2"
}

# The number of a control name, asked of wininspect once per run.
declare -A E2E_CONTROL_IDS=()
control_id() {  # NAME
  [ -n "${E2E_CONTROL_IDS[$1]:-}" ] || E2E_CONTROL_IDS[$1]=$(inspect id "$1")
  echo "${E2E_CONTROL_IDS[$1]}"
}

# The control CONTROL of the foreground window has the keyboard.
wait_focus() {  # CONTROL [LIMIT]
  wait_inspect "${2:-5}" "$1 to have the keyboard" " id=$(control_id "$1")\$" focus
}

# The clipboard's change counter now, and a wait for a new picture (CF_DIB) on it since then.
clipboard_seq() {  # (read once no other program has the clipboard open)
  inspect watch 5000 '^seq=' clipboard | sed -n 's/^seq=\([0-9]*\).*/\1/p'
}
wait_clipboard_change() {  # SEQ [LIMIT]
  wait_inspect "${2:-10}" "a new picture on the clipboard" "^seq=(?!$1 )[0-9]+ formats=(.*,)?8(,|\$)" clipboard
}

# After a key that closes an editor (CLASS): answers No when it asks about its changes first.
answer_no_if_asked() {  # CLASS
  wait_shown 10 "$1 to close or to ask" "^$(regex_quote "$1")=0|#32770=1\$" "$1" '#32770' || return 1
  if inspect message-text 0 >/dev/null; then xdotool key n; fi
}

# Files: there and not empty; holding at least N lines.
wait_file() {  # PATH [LIMIT]
  wait_until "${2:-10}" "the file $1" test -s "$1"
}
e2e_has_lines() { [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]; }
wait_lines() {  # PATH N [LIMIT]
  wait_until "${3:-10}" "$2 lines in $1" e2e_has_lines "$1" "$2"
}

# A line of the peer programs' log matches PATTERN (grep).
wait_peer_log() {  # PATTERN [LIMIT]
  wait_until "${2:-10}" "'$1' in the peer log" grep -q -- "$1" "$CORVANE_PEER_LOG_LINUX"
}

e2e_setting_is() { [ "$(settings_get "$1" "$2")" = "$3" ]; }
wait_setting() {  # FILE KEY VALUE [LIMIT]
  wait_until "${4:-10}" "$2=$3 in $1" e2e_setting_is "$1" "$2" "$3"
}

# The screen's colours at points, "R,G,B" each, one line per point, from one grab of the screen.
screen_colours() {  # X Y [X Y...]
  local format="" grab="$E2E_WORK/screen-grab.ppm"
  while [ $# -ge 2 ]; do
    format+="%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]\n"
    shift 2
  done
  import -window root "$grab" 2>/dev/null && convert "$grab" -format "$format" info: 2>/dev/null
}
e2e_screen_shows() { [ "$(screen_colours "$1" "$2")" = "$3" ]; }
wait_screen_colour() {  # X Y R,G,B [LIMIT]
  wait_until "${4:-10}" "the colour $3 on the screen at $1,$2" e2e_screen_shows "$@"
}

# The screen stays the same for a moment: what was being drawn is drawn.
e2e_screen_still() {
  local a="$E2E_WORK/still-a.ppm" b="$E2E_WORK/still-b.ppm"
  import -window root "$a" 2>/dev/null && sleep 0.1 && import -window root "$b" 2>/dev/null && cmp -s "$a" "$b"
}
wait_screen_still() {  # [LIMIT]
  wait_until "${1:-5}" "the screen to be still" e2e_screen_still
}

# The colours wininspect's test pattern paints at a point of its window: bands of red across, of
# green down, blue in a 16-pixel grid, in cells four pixels wide.
pattern_colour() {  # W H X Y (X, Y inside the window)
  local cell=$(($3 - $3 % 4))
  echo "$((cell * 255 / $1)),$(($4 * 255 / $2)),$(((cell / 16 + $4 / 16) % 2 ? 230 : 40))"
}
e2e_pattern_shown() {
  local x=$1 y=$2 w=$3 h=$4
  [ "$(screen_colours $((x + w / 2)) $((y + h / 2)) $((x + w / 4)) $((y + h / 4)))" = \
    "$(pattern_colour "$w" "$h" $((w / 2)) $((h / 2)))
$(pattern_colour "$w" "$h" $((w / 4)) $((h / 4)))" ]
}
# A test pattern started with `wininspect pattern X Y W H` is on the screen, painted.
wait_pattern() {  # X Y W H [LIMIT]
  wait_until "${5:-15}" "the test pattern at $1,$2 on the screen" e2e_pattern_shown "$1" "$2" "$3" "$4" && return 0
  e2e_log "(its window: $(inspect info CorvaneTestPattern || echo none); the screen at its middle: $(screen_colours $(($1 + $3 / 2)) $(($2 + $4 / 2))))"
  return 1
}

# ---- checks ----
E2E_FAILS=0
# Drags a file from the drag-source helper onto the panel's full-screen button and lets go there.
drop_file_on_panel() {  # FILE
  e2e_start dragsource.exe "$(windows_path "$1")"
  check "the drag source is up" inspect wait-visible CorvaneDragSource 10000
  local rect x y w h i
  rect=$(inspect child $PANEL kCmdFullScreen)
  read -r x y w h _ <<<"$rect"
  move_pointer 50 50
  xdotool mousedown 1
  # The drag source runs the drag from its button press; the drag is on once the pointer shows it.
  local before
  before=$(inspect cursor | sed -n 's/.*cursor=\([^ ]*\).*/\1/p')
  for i in 1 2 3 4 5 6; do
    move_pointer $((50 + (x + w / 2 - 50) * i / 6)) $((50 + (y + h / 2 - 50) * i / 6))
  done
  wait_inspect 5 "the pointer to show the drag over the panel" "cursor=(?!$before )" cursor
  xdotool mouseup 1
}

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
# A text that should hold a pattern; what was there instead is logged.
check_has() {  # DESCRIPTION PATTERN TEXT
  if grep -q -- "$2" <<<"$3"; then
    e2e_log "ok: $1"
  else
    e2e_log "FAILED: $1 (no '$2' in '$(tr '\r\n' '  ' <<<"$3")')"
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

# ---- set-up of the Wine prefix, per run ----
# The caret does not blink: a picture of the screen taken now is the same as one taken a moment later.
e2e_prefix_setup() {
  wine reg add 'HKCU\Control Panel\Desktop' /v CursorBlinkRate /t REG_SZ /d -1 /f >/dev/null 2>&1
}

# ---- per-scenario set-up and clean-up ----
e2e_fresh() {
  APP="$E2E_WORK/$1/app"
  rm -rf "$E2E_WORK/$1"
  mkdir -p "$APP"
  cp "$E2E_BIN"/*.exe "$APP/"
  cp "$APP/wininspect.exe" "$APP/$E2E_HELPER"
  rm -rf "$(e2e_user_dir)/AppData/Roaming/Corvane" "$(e2e_user_dir)/AppData/Local/Corvane"
  export CORVANE_PEER_LOG_LINUX="$E2E_WORK/$1/peer.log"
  : >"$CORVANE_PEER_LOG_LINUX"
  CORVANE_PEER_LOG=$(windows_path "$CORVANE_PEER_LOG_LINUX")
  export CORVANE_PEER_LOG
}

# This run's processes of the program EXE whose command line matches PATTERN (pgrep's): those of
# this Wine prefix (their environment names it) whose command line starts with the program's path.
# Another run on the machine, in another prefix, keeps its own.
e2e_pids() {  # EXE [PATTERN]
  local pid first
  for pid in $(pgrep -f -- "${2:-$1}"); do
    first=""
    { IFS= read -r -d '' first <"/proc/$pid/cmdline"; } 2>/dev/null
    [[ "$first" == *"\\$1" ]] || continue
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
  return 0
}
# Ends them.
e2e_kill() {  # EXE [PATTERN]
  local pids
  pids=$(e2e_pids "$@")
  # shellcheck disable=SC2086
  [ -z "$pids" ] || kill $pids 2>/dev/null
  return 0
}

# Starts EXE like e2e_start and keeps track of that instance, for wait_started_ended: a second
# start that hands over to the running program and exits, an uninstall run.
e2e_start_tracked() {  # EXE ARGS...
  local exe=$1 before
  before=" $(e2e_pids "$exe" | tr '\n' ' ') "
  E2E_TRACKED="$APP/../started-$EPOCHREALTIME"
  e2e_start "$@"
  (
    local pid="" p end=$((SECONDS + 30))
    while [ -z "$pid" ] && [ $SECONDS -lt $end ]; do
      for p in $(e2e_pids "$exe"); do [[ "$before" == *" $p "* ]] || pid=$p; done
      [ -n "$pid" ] || sleep 0.05
    done
    while [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.05; done
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then echo ended >"$E2E_TRACKED"; fi
  ) &
}
wait_started_ended() {  # [LIMIT]
  wait_until "${1:-20}" "the program started last to end" test -s "$E2E_TRACKED"
}

# Ends every program of ours still running, politely first.
e2e_stop_all() {
  local left
  left=$(inspect_now quit 5000 $CROSSHAIR $RECORDER $PANEL)
  if [ -n "$left" ]; then
    # Still there (an editor asked about its changes): the next scenario must start clean.
    grep -qx $PANEL <<<"$left" && e2e_kill CVCapture.exe
    grep -qx $RECORDER <<<"$left" && e2e_kill CVRecorder.exe
    grep -qx $CROSSHAIR <<<"$left" && e2e_kill CVCrossHair.exe
    inspect_now wait-gone $PANEL 5000 >/dev/null || true
  fi
  # Helpers a scenario left running (a held hotkey or file, a test pattern) end with it.
  e2e_kill $E2E_HELPER
  # A copy whose windows are gone may still be closing down; the next scenario starts afresh.
  wait_program_ended
}

# Until no copy of our programs runs any more (their windows go before their processes end).
wait_program_ended() {  # [LIMIT]
  local end=$((SECONDS + ${1:-10}))
  while [ -n "$(e2e_pids CVCapture.exe)$(e2e_pids CVRecorder.exe)" ] && [ $SECONDS -lt $end ]; do sleep 0.05; done
}
