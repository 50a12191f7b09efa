# The interactive capture overlays driven with the mouse and the keys; captures are auto-saved and
# compared with a screenshot taken before the overlay came up (helpers in capture.sh).

OVERLAY=CorvaneCaptureOverlay

# Waits for the auto-save folder to hold NAME.
wait_for_shot() {  # NAME
  local i=0
  while [ ! -e "$WINEPREFIX/drive_c/shots/$1" ] && [ $i -lt 60 ]; do sleep 0.25; i=$((i + 1)); done
  sleep 0.3
  [ -e "$WINEPREFIX/drive_c/shots/$1" ]
}

pixel_of() {  # FILE X Y -> srgb(r,g,b)
  convert "$1" -format "%[pixel:p{$2,$3}]" info: 2>/dev/null
}

# A test pattern under a name of its own: the harness ends every "wininspect.exe pattern" on the
# machine after each scenario, and scenarios run side by side must not lose their patterns that way.
overlay_pattern() {  # X Y W H MS
  [ -e "$APP/ovlpattern.exe" ] || cp "$APP/wininspect.exe" "$APP/ovlpattern.exe"
  e2e_start ovlpattern.exe pattern "$@"
}
# Ends this scenario's patterns (their command lines name this scenario's folder).
overlay_patterns_end() {
  local pids
  pids=$(pgrep -f -- "$(winepath -w "$APP/ovlpattern.exe" 2>/dev/null | sed 's/\\/\\\\/g') pattern")
  [ -n "$pids" ] && kill $pids 2>/dev/null
  inspect wait-gone CorvaneTestPattern 5000 >/dev/null || true
}

start_overlay() {  # TOOLBAR-ID
  inspect wait-visible $PANEL 10000 >/dev/null
  click_child $PANEL "$1"
  inspect wait-visible $OVERLAY 10000 >/dev/null
  sleep 0.5
  focus_desktop 640 600
}

scenario_overlay_rectangle() {
  # Ctrl+F12 repeats the last capture.
  autosave_settings 3 'rect_#' AutoSerial=1 HotkeyCtrl11=2 HotkeyCode11=123
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  overlay_pattern 100 100 400 300 90000
  sleep 2
  screenshot rect-before

  # Dragged with the button held: exactly the pixels from one corner to the other, both included.
  start_overlay 104
  check "the overlay covers the screen" inspect wait-visible $OVERLAY 1000
  xdotool mousemove 150 120 mousedown 1
  sleep 0.2
  xdotool mousemove 250 200
  sleep 0.2
  xdotool mousemove 350 300
  sleep 0.6
  screenshot rect-overlay-dragging
  xdotool mouseup 1
  check "the drag is captured" wait_for_shot rect_1.png
  local f="$WINEPREFIX/drive_c/shots/rect_1.png"
  check_eq "the size counts both corners" "201x181" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "exactly the dragged pixels" same_area "$f" "$E2E_OUT/rect-before.png" 201x181+0+0 201x181+150+120

  # Two clicks and the keys: a click sets the first corner, the arrows move the pointer (and the
  # band with it), Enter confirms the second corner.
  start_overlay 104
  xdotool mousemove 120 130 click 1
  sleep 0.3
  xdotool mousemove 300 250
  sleep 0.3
  for k in Right Right Down Left Right Right; do xdotool key $k; sleep 0.15; done
  sleep 0.4
  screenshot rect-overlay-keys
  xdotool key Return
  check "Enter finishes" wait_for_shot rect_2.png
  f="$WINEPREFIX/drive_c/shots/rect_2.png"
  check_eq "three columns right, one row down" "184x122" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "exactly those pixels" same_area "$f" "$E2E_OUT/rect-before.png" 184x122+0+0 184x122+120+130

  # Dragged up and to the left: the same rectangle, normalised. Started by its hotkey, Ctrl+PrtSc.
  xdotool mousemove 640 600
  inspect wait-visible $PANEL 10000 >/dev/null
  xdotool key ctrl+Print
  check "the hotkey brings the overlay" inspect wait-visible $OVERLAY 10000
  sleep 0.7
  xdotool mousemove 420 380 mousedown 1
  sleep 0.2
  xdotool mousemove 300 300
  sleep 0.2
  xdotool mousemove 200 210
  sleep 0.3
  xdotool mouseup 1
  check "the upward drag is captured" wait_for_shot rect_3.png
  f="$WINEPREFIX/drive_c/shots/rect_3.png"
  check_eq "normalised size" "221x171" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "normalised pixels" same_area "$f" "$E2E_OUT/rect-before.png" 221x171+0+0 221x171+200+210

  # Esc in the middle of a drag, and a right click: no picture either time.
  start_overlay 104
  xdotool mousemove 200 200 mousedown 1 mousemove 300 300
  sleep 0.3
  xdotool key Escape
  xdotool mouseup 1
  check "Esc closes the overlay" inspect wait-gone $OVERLAY 5000
  check "the panel is back after Esc" inspect wait-visible $PANEL 5000
  start_overlay 104
  xdotool mousemove 200 200 click 3
  check "a right click closes the overlay" inspect wait-gone $OVERLAY 5000
  sleep 1
  check_eq "neither left a file" 3 "$(shots | wc -l | tr -d ' ')"

  # Repeat takes the last rectangle again.
  inspect wait-visible $PANEL 5000 >/dev/null
  xdotool key ctrl+F12
  check "repeat saves a picture" wait_for_shot rect_4.png
  f="$WINEPREFIX/drive_c/shots/rect_4.png"
  check_eq "of the last rectangle's size" "221x171" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "and place" same_area "$f" "$E2E_OUT/rect-before.png" 221x171+0+0 221x171+200+210
  overlay_patterns_end
}

scenario_overlay_freehand() {
  autosave_settings 3 'free_#' AutoSerial=1 IncludeRepeatLast=true
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  overlay_pattern 100 100 400 300 90000
  sleep 2
  screenshot free-before

  # A triangle clicked corner by corner and closed by a click next to its first corner.
  start_overlay 105
  check "the overlay covers the screen" inspect wait-visible $OVERLAY 1000
  for p in "150 150" "450 150" "150 350"; do
    xdotool mousemove $p click 1
    sleep 0.25
  done
  xdotool mousemove 300 330
  sleep 0.5
  screenshot free-overlay-outlining
  local elsewhere near
  elsewhere=$(inspect cursor | sed -n 's/.*cursor=\([^ ]*\).*/\1/p')
  xdotool mousemove 152 152
  sleep 0.4
  near=$(inspect cursor | sed -n 's/.*cursor=\([^ ]*\).*/\1/p')
  check "near the first corner the pointer shows that a click closes ($elsewhere, $near)" \
    test -n "$near" -a "$near" != "$elsewhere"
  screenshot free-overlay-closing
  xdotool click 1
  check "clicking near the first corner closes the outline" wait_for_shot free_1.png
  local f="$WINEPREFIX/drive_c/shots/free_1.png"
  local w h
  read -r w h <<<"$(identify -format '%w %h' "$f" 2>/dev/null)"
  # The box of the pixels whose centres are inside the outline: 300 x 200 give or take an edge pixel.
  check "as large as the outline's box (got ${w}x$h)" test "${w:-0}" -ge 298 -a "${w:-0}" -le 301 -a "${h:-0}" -ge 198 -a "${h:-0}" -le 201
  check "inside the outline: the screen's pixels" same_area "$f" "$E2E_OUT/free-before.png" 120x80+10+10 120x80+160+160
  check_eq "outside the outline: white" "white" \
    "$(convert "$f" -crop 60x40+235+155 +repage -format '%[fx:minima.r==1 && minima.g==1 && minima.b==1 ? 1 : 0]' info: 2>/dev/null | sed 's/^1$/white/')"
  check "the pattern under the outside corner was not white" test "$(pixel_of "$E2E_OUT/free-before.png" 420 330)" != "white"

  # Repeat takes the same outline again.
  inspect wait-visible $PANEL 10000
  sleep 0.5
  click_child $PANEL 114
  check "repeat writes a second file" wait_for_shot free_2.png
  check "with the same outline" same_area "$WINEPREFIX/drive_c/shots/free_2.png" "$f" "${w}x${h}+0+0"

  # A loop dragged with the button held, released where it began; with edge effects on, the outside
  # is the effects blue.
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  autosave_settings 3 'loop_#' AutoSerial=1 UseEffects=1 UseDropShadow=1
  e2e_start CVCapture.exe
  check "panel appears again" inspect wait-visible $PANEL 20000
  sleep 1
  start_overlay 105
  xdotool mousemove 200 160 mousedown 1
  for p in "260 160" "320 170" "380 200" "400 260" "360 320" "280 340" "220 320" "190 260" "190 200" "199 162"; do
    xdotool mousemove $p
    sleep 0.08
  done
  sleep 0.3
  screenshot free-overlay-dragging
  xdotool mouseup 1
  check "releasing near the start finishes the loop" wait_for_shot loop_1.png
  f="$WINEPREFIX/drive_c/shots/loop_1.png"
  check "the loop's middle is the screen" same_area "$f" "$E2E_OUT/free-before.png" 80x80+60+50 80x80+250+210
  check_eq "its outside corner is the effects blue" "srgb(17,77,177)" "$(pixel_of "$f" 2 2)"

  # A double click closes an outline of three corners or more; Enter adds the pointer as a corner
  # and closes it too.
  start_overlay 105
  for p in "200 150" "400 150" "400 300"; do
    xdotool mousemove $p click 1
    sleep 0.6
  done
  xdotool mousemove 200 300 click --repeat 2 --delay 80 1
  check "a double click closes the outline" wait_for_shot loop_2.png
  local w h
  read -r w h <<<"$(identify -format '%w %h' "$WINEPREFIX/drive_c/shots/loop_2.png" 2>/dev/null)"
  check "with the double-clicked corner in it (${w}x$h)" test "${w:-0}" -ge 199 -a "${w:-0}" -le 201 -a "${h:-0}" -ge 149 -a "${h:-0}" -le 151
  start_overlay 105
  for p in "150 120" "350 120"; do
    xdotool mousemove $p click 1
    sleep 0.6
  done
  xdotool mousemove 350 320
  sleep 0.3
  xdotool key Return
  check "Enter closes the outline" wait_for_shot loop_3.png
  read -r w h <<<"$(identify -format '%w %h' "$WINEPREFIX/drive_c/shots/loop_3.png" 2>/dev/null)"
  check "with the pointer as its last corner (${w}x$h)" test "${w:-0}" -ge 199 -a "${w:-0}" -le 201 -a "${h:-0}" -ge 199 -a "${h:-0}" -le 201

  # Esc ends the overlay with no picture.
  start_overlay 105
  xdotool mousemove 200 200 click 1 mousemove 300 200 click 1
  sleep 0.2
  xdotool key Escape
  check "Esc closes the overlay" inspect wait-gone $OVERLAY 5000
  sleep 1
  check_eq "no file" 3 "$(shots | wc -l | tr -d ' ')"
  check "the panel is back" inspect wait-visible $PANEL 5000
  overlay_patterns_end
}

all_white() {  # FILE GEOMETRY
  [ "$(convert "$1" -crop "$2" +repage -format '%[fx:minima.r==1 && minima.g==1 && minima.b==1 ? 1 : 0]' info: 2>/dev/null)" = 1 ]
}

scenario_overlay_window() {
  autosave_settings 3 'win_#' AutoSerial=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  overlay_pattern 100 100 400 300 120000
  overlay_pattern 600 200 250 150 120000
  sleep 2.5
  screenshot win-before

  # The window under the pointer is outlined; a click takes exactly that window.
  start_overlay 103
  xdotool mousemove 300 250
  sleep 0.6
  screenshot win-overlay-outline
  check "the outline is drawn on the window's edge" test "$(pixel_of "$E2E_OUT/win-overlay-outline.png" 101 250)" = "srgb(255,0,0)"
  xdotool click 1
  check "a click takes the window" wait_for_shot win_1.png
  local f="$WINEPREFIX/drive_c/shots/win_1.png"
  check_eq "at the window's size" "400x300" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "with exactly its pixels" same_area "$f" "$E2E_OUT/win-before.png" 400x300+0+0 400x300+100+100

  # Ctrl-click marks the first window (shown inverted), a plain click on the second finishes: one
  # picture of both, the gap between them white. Shift shows the marked windows alone on white.
  start_overlay 103
  xdotool mousemove 300 250 keydown ctrl click 1 keyup ctrl
  sleep 0.3
  xdotool mousemove 700 300
  sleep 0.6
  screenshot win-overlay-marked
  check "the marked window is shown inverted" test "$(pixel_of "$E2E_OUT/win-overlay-marked.png" 300 250)" != \
    "$(pixel_of "$E2E_OUT/win-before.png" 300 250)"
  xdotool keydown shift
  sleep 0.6
  screenshot win-overlay-highlight
  xdotool keyup shift
  check "Shift: white around the marked window" all_white "$E2E_OUT/win-overlay-highlight.png" 90x90+520+0
  check "Shift: the marked window as it is" same_area "$E2E_OUT/win-overlay-highlight.png" "$E2E_OUT/win-before.png" 400x300+100+100
  sleep 0.4
  xdotool mousemove 710 300 click 1
  check "the plain click finishes the selection" wait_for_shot win_2.png
  f="$WINEPREFIX/drive_c/shots/win_2.png"
  check_eq "as large as both windows' box" "750x300" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "the first window's pixels" same_area "$f" "$E2E_OUT/win-before.png" 400x300+0+0 400x300+100+100
  check "the second window's pixels" same_area "$f" "$E2E_OUT/win-before.png" 250x150+500+100 250x150+600+200
  check "the gap is white" all_white "$f" 90x90+410+10

  # Ctrl-click one window, then Enter over the other: only the marked one.
  start_overlay 103
  xdotool mousemove 700 300 keydown ctrl click 1 keyup ctrl
  sleep 0.3
  xdotool mousemove 300 250
  sleep 0.3
  xdotool key Return
  check "Enter finishes with the marked windows" wait_for_shot win_3.png
  f="$WINEPREFIX/drive_c/shots/win_3.png"
  check_eq "only the marked window" "250x150" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "with its pixels" same_area "$f" "$E2E_OUT/win-before.png" 250x150+0+0 250x150+600+200

  # Esc: no picture.
  start_overlay 103
  xdotool mousemove 300 250
  sleep 0.3
  xdotool key Escape
  check "Esc closes the overlay" inspect wait-gone $OVERLAY 5000
  sleep 1
  check_eq "no file" 3 "$(shots | wc -l | tr -d ' ')"
  overlay_patterns_end

  # A control inside a window is picked on its own: the edit box of a notepad window.
  inspect wait-visible $PANEL 5000 >/dev/null
  wine explorer "/desktop=$E2E_DESKTOP,$E2E_SIZE" notepad >/dev/null 2>&1 &
  check "a notepad window appears" inspect wait-visible Notepad 15000
  sleep 1
  local edit
  edit=$(inspect child Notepad 0)
  local ex ey ew eh
  read -r ex ey ew eh _ <<<"$edit"
  screenshot win-notepad-before
  start_overlay 103
  xdotool mousemove $((ex + ew / 2)) $((ey + eh / 2))
  sleep 0.6
  screenshot win-overlay-control
  xdotool click 1
  check "the control is taken" wait_for_shot win_4.png
  f="$WINEPREFIX/drive_c/shots/win_4.png"
  check_eq "at the control's size" "${ew}x$eh" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "with its pixels" same_area "$f" "$E2E_OUT/win-notepad-before.png" "${ew}x$eh+0+0" "${ew}x$eh+$ex+$ey"
  # Closed the way a user would.
  inspect wait-visible $PANEL 5000 >/dev/null
  xdotool mousemove $((ex + 100)) $((ey - 30)) click 1
  focus_desktop $((ex + 100)) $((ey - 30))
  xdotool key alt+F4
  inspect wait-gone Notepad 5000 >/dev/null
}

scenario_overlay_window_with_its_own_shape() {
  autosave_settings 3 'round_#' AutoSerial=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  overlay_pattern 200 150 400 300 60000 round
  sleep 2.5
  screenshot round-before
  start_overlay 103
  xdotool mousemove 400 300
  sleep 0.6
  screenshot round-overlay
  xdotool click 1
  check "a click takes the shaped window" wait_for_shot round_1.png
  local f="$WINEPREFIX/drive_c/shots/round_1.png"
  check_eq "at its box's size" "400x300" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check_eq "outside its shape (a corner): white" "srgb(255,255,255)" "$(pixel_of "$f" 3 3)"
  check "inside its shape: its pixels" same_area "$f" "$E2E_OUT/round-before.png" 100x80+150+110 100x80+350+260
  check "the screen under the corner was not white" test "$(pixel_of "$E2E_OUT/round-before.png" 203 153)" != "srgb(255,255,255)"
  overlay_patterns_end
}
