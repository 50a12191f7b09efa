# The interactive capture overlays driven with the mouse and the keys; captures are auto-saved and
# compared with a screenshot taken before the overlay came up (helpers in capture.sh).

OVERLAY=CorvaneCaptureOverlay

# Polls the auto-save folder for NAME (quiet, for checks). A picture is written under another name
# and renamed when complete.
wait_for_shot() {  # NAME
  poll 15 test -e "$WINEPREFIX/drive_c/shots/$1"
}

pixel_of() {  # FILE X Y -> srgb(r,g,b)
  convert "$1" -format "%[pixel:p{$2,$3}]" info: 2>/dev/null
}

# A test pattern, shown and painted.
overlay_pattern() {  # X Y W H MS [round]
  e2e_start_helper pattern "$@"
  wait_pattern "$1" "$2" "$3" "$4"
}
# Ends this scenario's patterns.
overlay_patterns_end() {
  e2e_kill $E2E_HELPER pattern
  wait_window_gone CorvaneTestPattern 5
}

# Presses an arrow key, with which the overlay moves the pointer a pixel, and waits for the pointer
# at X,Y. Under Wine such a key is lost when it takes the pointer back the way the one before moved
# it and some time has passed; a move of the pointer there and back first keeps Wine up to date.
nudge_pointer_by_key() {  # KEY X Y
  local x y
  read -r x y <<<"$(xdotool getmouselocation --shell | sed -n 's/^[XY]=//p' | paste -sd' ')"
  move_pointer $((x + 1)) "$y"
  move_pointer "$x" "$y"
  xdotool key "$1"
  wait_pointer "$2" "$3"
}

start_overlay() {  # TOOLBAR-COMMAND
  wait_window $PANEL
  click_child $PANEL "$1"
  wait_window $OVERLAY
  wait_foreground $OVERLAY
  focus_desktop 640 600
}

# The screen's colour at X,Y is no longer the one in the screenshot NAME.
e2e_screen_changed() { [ "$(screen_colours "$2" "$3")" != "$(pixel_rgb "$E2E_OUT/$1.png" "$2" "$3")" ]; }
wait_screen_changed() {  # NAME X Y
  wait_until 5 "the screen at $2,$3 to change from $1" e2e_screen_changed "$@"
}
pixel_rgb() {  # FILE X Y -> R,G,B
  convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info: 2>/dev/null
}

scenario_overlay_rectangle() {
  # Ctrl+F12 repeats the last capture.
  autosave_settings 3 'rect_#' AutoSerial=1 HotkeyCtrl11=2 HotkeyCode11=123
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  overlay_pattern 100 100 400 300 90000
  screenshot_still rect-before

  # Dragged with the button held: exactly the pixels from one corner to the other, both included.
  start_overlay kCmdRectangle
  check "the overlay covers the screen" inspect wait-visible $OVERLAY 1000
  move_pointer 150 120
  xdotool mousedown 1
  move_pointer 250 200
  move_pointer 350 300
  screenshot_still rect-overlay-dragging
  xdotool mouseup 1
  check "the drag is captured" wait_for_shot rect_1.png
  local f="$WINEPREFIX/drive_c/shots/rect_1.png"
  check_eq "the size counts both corners" "201x181" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "exactly the dragged pixels" same_area "$f" "$E2E_OUT/rect-before.png" 201x181+0+0 201x181+150+120

  # Two clicks and the keys: a click sets the first corner, the arrows move the pointer (and the
  # band with it), Enter confirms the second corner.
  start_overlay kCmdRectangle
  move_pointer 120 130
  xdotool click 1
  move_pointer 300 250
  local step
  for step in "Right 301 250" "Right 302 250" "Down 302 251" "Left 301 251" "Right 302 251" "Right 303 251"; do
    # shellcheck disable=SC2086
    nudge_pointer_by_key $step
  done
  screenshot_still rect-overlay-keys
  xdotool key Return
  check "Enter finishes" wait_for_shot rect_2.png
  f="$WINEPREFIX/drive_c/shots/rect_2.png"
  check_eq "three columns right, one row down" "184x122" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "exactly those pixels" same_area "$f" "$E2E_OUT/rect-before.png" 184x122+0+0 184x122+120+130

  # Dragged up and to the left: the same rectangle, normalised. Started by its hotkey, Ctrl+PrtSc.
  xdotool mousemove 640 600
  wait_window $PANEL
  xdotool key ctrl+Print
  check "the hotkey brings the overlay" inspect wait-visible $OVERLAY 10000
  wait_foreground $OVERLAY
  move_pointer 420 380
  xdotool mousedown 1
  move_pointer 300 300
  move_pointer 200 210
  xdotool mouseup 1
  check "the upward drag is captured" wait_for_shot rect_3.png
  f="$WINEPREFIX/drive_c/shots/rect_3.png"
  check_eq "normalised size" "221x171" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "normalised pixels" same_area "$f" "$E2E_OUT/rect-before.png" 221x171+0+0 221x171+200+210

  # Esc in the middle of a drag, and a right click: no picture either time. A capture is delivered
  # before the panel comes back, so once it is back there is nothing more to wait for.
  start_overlay kCmdRectangle
  move_pointer 200 200
  xdotool mousedown 1
  move_pointer 300 300
  xdotool key Escape
  xdotool mouseup 1
  check "Esc closes the overlay" inspect wait-gone $OVERLAY 5000
  check "the panel is back after Esc" inspect wait-visible $PANEL 5000
  start_overlay kCmdRectangle
  xdotool mousemove 200 200 click 3
  check "a right click closes the overlay" inspect wait-gone $OVERLAY 5000
  wait_window $PANEL
  check_eq "neither left a file" 3 "$(shots | wc -l | tr -d ' ')"

  # Repeat takes the last rectangle again.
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
  check "panel appears" inspect wait-visible $PANEL 40000
  overlay_pattern 100 100 400 300 90000
  screenshot_still free-before

  # A triangle clicked corner by corner and closed by a click next to its first corner.
  start_overlay kCmdFreehand
  check "the overlay covers the screen" inspect wait-visible $OVERLAY 1000
  for p in "150 150" "450 150" "150 350"; do
    # shellcheck disable=SC2086
    move_pointer $p
    xdotool click 1
  done
  move_pointer 300 330
  screenshot_still free-overlay-outlining
  local elsewhere near
  elsewhere=$(inspect cursor | sed -n 's/.*cursor=\([^ ]*\).*/\1/p')
  move_pointer 152 152
  wait_inspect 5 "the pointer's shape to change near the first corner" "cursor=(?!$elsewhere )" cursor
  near=$(inspect cursor | sed -n 's/.*cursor=\([^ ]*\).*/\1/p')
  check "near the first corner the pointer shows that a click closes ($elsewhere, $near)" \
    test -n "$near" -a "$near" != "$elsewhere"
  screenshot_still free-overlay-closing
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
  wait_window $PANEL
  wait_enabled $PANEL kCmdRepeat
  click_child $PANEL kCmdRepeat
  check "repeat writes a second file" wait_for_shot free_2.png
  check "with the same outline" same_area "$WINEPREFIX/drive_c/shots/free_2.png" "$f" "${w}x${h}+0+0"

  # A loop dragged with the button held, released where it began. With edge effects on, the capture
  # fills the outside with the effects blue and the effects take it out again: the drop shadow
  # (shift 3, blur 3, reaching 6) follows the loop on white, 3 pixels more on the left and top and 9
  # on the right and bottom.
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  autosave_settings 3 'loop_#' AutoSerial=1 UseEffects=1 UseDropShadow=1
  e2e_start CVCapture.exe
  check "panel appears again" inspect wait-visible $PANEL 40000
  start_overlay kCmdFreehand
  move_pointer 200 160
  xdotool mousedown 1
  for p in "260 160" "320 170" "380 200" "400 260" "360 320" "280 340" "220 320" "190 260" "190 200" "199 162"; do
    # shellcheck disable=SC2086
    move_pointer $p
  done
  screenshot_still free-overlay-dragging
  xdotool mouseup 1
  check "releasing near the start finishes the loop" wait_for_shot loop_1.png
  f="$WINEPREFIX/drive_c/shots/loop_1.png"
  check "the loop's middle is the screen" same_area "$f" "$E2E_OUT/free-before.png" 80x80+63+53 80x80+250+210
  check_eq "its outside corner is white: the blue was taken out" "srgb(255,255,255)" "$(pixel_of "$f" 5 5)"

  # A double click closes an outline of three corners or more; Enter adds the pointer as a corner
  # and closes it too.
  start_overlay kCmdFreehand
  for p in "200 150" "400 150" "400 300"; do
    # shellcheck disable=SC2086
    move_pointer $p
    xdotool click 1
  done
  move_pointer 200 300
  xdotool click --repeat 2 --delay 80 1
  check "a double click closes the outline" wait_for_shot loop_2.png
  local w h
  read -r w h <<<"$(identify -format '%w %h' "$WINEPREFIX/drive_c/shots/loop_2.png" 2>/dev/null)"
  check "with the double-clicked corner in it (${w}x$h, the shadow's 12 included)" test "${w:-0}" -ge 211 -a "${w:-0}" -le 213 -a "${h:-0}" -ge 161 -a "${h:-0}" -le 163
  start_overlay kCmdFreehand
  for p in "150 120" "350 120"; do
    # shellcheck disable=SC2086
    move_pointer $p
    xdotool click 1
  done
  move_pointer 350 320
  xdotool key Return
  check "Enter closes the outline" wait_for_shot loop_3.png
  read -r w h <<<"$(identify -format '%w %h' "$WINEPREFIX/drive_c/shots/loop_3.png" 2>/dev/null)"
  check "with the pointer as its last corner (${w}x$h, the shadow's 12 included)" test "${w:-0}" -ge 211 -a "${w:-0}" -le 213 -a "${h:-0}" -ge 211 -a "${h:-0}" -le 213

  # Esc ends the overlay with no picture (the panel comes back after any delivery).
  start_overlay kCmdFreehand
  move_pointer 200 200
  xdotool click 1
  move_pointer 300 200
  xdotool click 1
  xdotool key Escape
  check "Esc closes the overlay" inspect wait-gone $OVERLAY 5000
  wait_window $PANEL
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
  check "panel appears" inspect wait-visible $PANEL 40000
  overlay_pattern 100 100 400 300 120000
  overlay_pattern 600 200 250 150 120000
  screenshot_still win-before

  # The window under the pointer is outlined; a click takes exactly that window.
  start_overlay kCmdWindowObject
  move_pointer 300 250
  wait_screen_colour 101 250 255,0,0
  screenshot win-overlay-outline
  check "the outline is drawn on the window's edge" test "$(pixel_of "$E2E_OUT/win-overlay-outline.png" 101 250)" = "srgb(255,0,0)"
  xdotool click 1
  check "a click takes the window" wait_for_shot win_1.png
  local f="$WINEPREFIX/drive_c/shots/win_1.png"
  check_eq "at the window's size" "400x300" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "with exactly its pixels" same_area "$f" "$E2E_OUT/win-before.png" 400x300+0+0 400x300+100+100

  # Ctrl-click marks the first window (shown inverted), a plain click on the second finishes: one
  # picture of both, the gap between them white. Shift shows the marked windows alone on white.
  start_overlay kCmdWindowObject
  move_pointer 300 250
  xdotool keydown ctrl click 1 keyup ctrl
  move_pointer 700 300
  wait_screen_changed win-before 300 250
  screenshot_still win-overlay-marked
  check "the marked window is shown inverted" test "$(pixel_of "$E2E_OUT/win-overlay-marked.png" 300 250)" != \
    "$(pixel_of "$E2E_OUT/win-before.png" 300 250)"
  xdotool keydown shift
  wait_screen_colour 565 45 255,255,255
  screenshot_still win-overlay-highlight
  xdotool keyup shift
  check "Shift: white around the marked window" all_white "$E2E_OUT/win-overlay-highlight.png" 90x90+520+0
  check "Shift: the marked window as it is" same_area "$E2E_OUT/win-overlay-highlight.png" "$E2E_OUT/win-before.png" 400x300+100+100
  move_pointer 710 300
  xdotool click 1
  check "the plain click finishes the selection" wait_for_shot win_2.png
  f="$WINEPREFIX/drive_c/shots/win_2.png"
  check_eq "as large as both windows' box" "750x300" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "the first window's pixels" same_area "$f" "$E2E_OUT/win-before.png" 400x300+0+0 400x300+100+100
  check "the second window's pixels" same_area "$f" "$E2E_OUT/win-before.png" 250x150+500+100 250x150+600+200
  check "the gap is white" all_white "$f" 90x90+410+10

  # Ctrl-click one window, then Enter over the other: only the marked one.
  start_overlay kCmdWindowObject
  move_pointer 700 300
  xdotool keydown ctrl click 1 keyup ctrl
  move_pointer 300 250
  xdotool key Return
  check "Enter finishes with the marked windows" wait_for_shot win_3.png
  f="$WINEPREFIX/drive_c/shots/win_3.png"
  check_eq "only the marked window" "250x150" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "with its pixels" same_area "$f" "$E2E_OUT/win-before.png" 250x150+0+0 250x150+600+200

  # Esc: no picture (the panel comes back after any delivery).
  start_overlay kCmdWindowObject
  move_pointer 300 250
  xdotool key Escape
  check "Esc closes the overlay" inspect wait-gone $OVERLAY 5000
  wait_window $PANEL
  check_eq "no file" 3 "$(shots | wc -l | tr -d ' ')"
  overlay_patterns_end

  # A control inside a window is picked on its own: the edit box of a notepad window.
  wait_window $PANEL
  wine explorer "/desktop=$E2E_DESKTOP,$E2E_SIZE" notepad >/dev/null 2>&1 &
  check "a notepad window appears" inspect wait-visible Notepad 15000
  # In front, with its caret in the edit box (which does not blink here), as the overlay finds it.
  wait_foreground Notepad
  local edit
  edit=$(inspect child Notepad class=Edit)
  local ex ey ew eh
  read -r ex ey ew eh _ <<<"$edit"
  screenshot_still win-notepad-before
  start_overlay kCmdWindowObject
  move_pointer $((ex + ew / 2)) $((ey + eh / 2))
  screenshot_still win-overlay-control
  xdotool click 1
  check "the control is taken" wait_for_shot win_4.png
  f="$WINEPREFIX/drive_c/shots/win_4.png"
  check_eq "at the control's size" "${ew}x$eh" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "with its pixels" same_area "$f" "$E2E_OUT/win-notepad-before.png" "${ew}x$eh+0+0" "${ew}x$eh+$ex+$ey"
  # Closed the way a user would.
  wait_window $PANEL
  xdotool mousemove $((ex + 100)) $((ey - 30)) click 1
  focus_desktop $((ex + 100)) $((ey - 30))
  wait_foreground Notepad
  xdotool key alt+F4
  wait_window_gone Notepad 5
}

scenario_overlay_window_with_its_own_shape() {
  autosave_settings 3 'round_#' AutoSerial=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  overlay_pattern 200 150 400 300 60000 round
  screenshot_still round-before
  start_overlay kCmdWindowObject
  move_pointer 400 300
  screenshot_still round-overlay
  xdotool click 1
  check "a click takes the shaped window" wait_for_shot round_1.png
  local f="$WINEPREFIX/drive_c/shots/round_1.png"
  check_eq "at its box's size" "400x300" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check_eq "outside its shape (a corner): white" "srgb(255,255,255)" "$(pixel_of "$f" 3 3)"
  check "inside its shape: its pixels" same_area "$f" "$E2E_OUT/round-before.png" 100x80+150+110 100x80+350+260
  check "the screen under the corner was not white" test "$(pixel_of "$E2E_OUT/round-before.png" 203 153)" != "srgb(255,255,255)"
  overlay_patterns_end
}
