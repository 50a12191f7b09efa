# The editor window: opening files from the command line (the editor-only instance), zoom keys,
# multi-page TIFF stepping and the save prompts.

EDITOR=CorvaneEditorWindow

# Test pictures, made with ImageMagick into the scenario's folder.
editor_pictures() {
  PICS="$E2E_WORK/pictures"
  mkdir -p "$PICS"
  [ -f "$PICS/shot.png" ] && return 0
  convert -size 320x200 gradient:'#2050a0'-'#f0e8d0' -fill white -draw "rectangle 40,40 200,120" \
    -fill '#c03020' -draw "circle 260,150 260,120" "$PICS/shot.png"
  for ext in jpg bmp gif tif pcx tga; do convert "$PICS/shot.png" "$PICS/shot.$ext"; done
  convert -size 2400x1600 gradient:'#305080'-'#e0d0b0' -fill white -draw "rectangle 100,100 900,500" "$PICS/large.png"
  convert -size 200x150 xc:'#d04040' "$PICS/p1.png"
  convert -size 300x120 xc:'#40a040' "$PICS/p2.png"
  convert -size 160x160 xc:'#4040d0' "$PICS/p3.png"
  convert "$PICS/p1.png" "$PICS/p2.png" "$PICS/p3.png" "$PICS/three.tif"
  head -c 5000 /dev/urandom >"$PICS/noise.png"
}

# Starts the editor-only instance on FILE and waits for its window.
editor_open() {
  e2e_start CVCapture.exe "$(windows_path "$1")"
  inspect wait-visible $EDITOR 40000
}

editor_status() {  # the four status panels, " | " between them
  inspect descendant $EDITOR IDC_EDITOR_STATUS | cut -d' ' -f7-
}

editor_zoom() { editor_status | awk -F' [|] ' '{print $2}'; }

editor_label() { inspect descendant $EDITOR IDC_EDITOR_VIEW | cut -d' ' -f7-; }

editor_enabled() { inspect descendant $EDITOR "$1" | cut -d' ' -f5; }

editor_click() {  # CONTROL
  local rect
  rect=$(inspect descendant $EDITOR "$1") || return 1
  read -r x y w h _ <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

# Puts the pointer over the picture so keys reach the view, and waits until the view has them.
editor_focus_view() {
  local rect
  rect=$(inspect descendant $EDITOR IDC_EDITOR_VIEW) || return 1
  read -r x y w h _ <<<"$rect"
  move_pointer $((x + w / 2)) $((y + h / 2))
  move_pointer $((x + w / 2 + 5)) $((y + h / 2 + 5))
  wait_focus IDC_EDITOR_VIEW
}

# The status bar's zoom (its second part) is EXPECTED: polled for a moment, quietly (for checks).
editor_wait_zoom() {  # EXPECTED
  inspect watch 4000 "^([^ ]+ ){6}[^|]* \\| $(regex_quote "$1")( \\||\$)" descendant $EDITOR IDC_EDITOR_STATUS >/dev/null
}
# The zoom matches PATTERN (ECMAScript), as a wait.
wait_zoom_matches() {  # PATTERN
  wait_inspect 5 "the editor's zoom to match $1" "^([^ ]+ ){6}[^|]* \\| (?:$1)( \\||\$)" descendant $EDITOR IDC_EDITOR_STATUS
}

# A change made in the editor shows in its undo button; undoing the last one turns it off.
wait_undo_possible() { wait_inspect 5 "the editor to have a change to undo" '^([^ ]+ ){4}1 ' descendant $EDITOR kEdUndo; }
wait_nothing_to_undo() { wait_inspect 5 "the editor to have nothing to undo" '^([^ ]+ ){4}0 ' descendant $EDITOR kEdUndo; }

scenario_editor_opens_every_format_from_the_command_line() {
  editor_pictures
  for ext in png jpg bmp gif tif pcx tga; do
    if ! editor_open "$PICS/shot.$ext"; then
      check "shot.$ext opens in the editor" false
      continue
    fi
    local title status
    title=$(inspect info $EDITOR | sed -n 's/.* title=//p')
    status=$(editor_status)
    check_eq "shot.$ext: title names the file" "shot.$ext - Corvane 编辑器" "$title"
    check "shot.$ext: status shows the size" grep -q "^大小: 320 x 200 " <<<"$status"
    check "shot.$ext: status shows the file size" grep -q " KB |" <<<"$status"
    check_eq "shot.$ext: opens at 100 %" "缩放：100%" "$(editor_zoom)"
    [ "$ext" = png ] && screenshot editor-small-png
    editor_focus_view
    xdotool key Escape
    check "shot.$ext: Esc closes the editor and the instance" inspect wait-gone $PANEL 10000
  done
}

scenario_editor_unrecognised_file_says_so() {
  editor_pictures
  e2e_start CVCapture.exe "$(windows_path "$PICS/noise.png")"
  check_eq "the message names the problem" "无法识别的格式！" "$(inspect message-text 20000)"
  check "no editor window is shown" test "$(window_field $EDITOR visible)" != 1
  screenshot editor-unrecognised
  xdotool key Return
  check "the instance ends" inspect wait-gone $PANEL 10000
}

scenario_editor_zoom_keys_change_the_status_bar() {
  editor_pictures
  check "large picture opens" editor_open "$PICS/large.png"
  check_eq "starts at 100 %" "缩放：100%" "$(editor_zoom)"
  editor_focus_view
  screenshot editor-large-100
  xdotool key 0
  wait_zoom_matches '缩放：[0-9]{1,2}%'
  check "0 fits the window (below 100 %)" grep -qE '^缩放：[0-9]{1,2}%$' <<<"$(editor_zoom)"
  screenshot editor-large-fit
  xdotool key 3
  check "3 gives 300 %" editor_wait_zoom "缩放：300%"
  xdotool key minus
  check "minus steps down to 200 %" editor_wait_zoom "缩放：200%"
  xdotool key minus
  check "minus again: 100 %" editor_wait_zoom "缩放：100%"
  xdotool key KP_Add
  check "numeric plus steps up to 200 %" editor_wait_zoom "缩放：200%"
  xdotool key a
  check "A is actual size" editor_wait_zoom "缩放：100%"
  xdotool key space
  wait_zoom_matches '缩放：[0-9]{1,2}%'
  check "Space at 100 % takes the fit value" grep -qE '^缩放：[0-9]{1,2}%$' <<<"$(editor_zoom)"
  xdotool key space
  check "Space again: 100 %" editor_wait_zoom "缩放：100%"
  xdotool key KP_Multiply
  wait_zoom_matches '缩放：[0-9]{1,2}%'
  check "* takes the fit value" grep -qE '^缩放：[0-9]{1,2}%$' <<<"$(editor_zoom)"
  xdotool key Escape
  check "closes without asking" inspect wait-gone $EDITOR 10000
}

scenario_editor_steps_through_a_three_page_tiff() {
  editor_pictures
  check "three-page TIFF opens" editor_open "$PICS/three.tif"
  check_eq "page label on page 1" "页码：1 / 3" "$(editor_label)"
  check_eq "previous is off on page 1" 0 "$(editor_enabled kEdPagePrevious)"
  check_eq "next is on" 1 "$(editor_enabled kEdPageNext)"
  check "page 1 is 200 x 150" grep -q "^大小: 200 x 150 " <<<"$(editor_status)"
  editor_click kEdPageNext
  wait_text $EDITOR IDC_EDITOR_VIEW "页码：2 / 3"
  check_eq "page label on page 2" "页码：2 / 3" "$(editor_label)"
  check "page 2 is 300 x 120" grep -q "^大小: 300 x 120 " <<<"$(editor_status)"
  screenshot editor-tiff-page2
  editor_click kEdPageNext
  wait_text $EDITOR IDC_EDITOR_VIEW "页码：3 / 3"
  check_eq "page label on page 3" "页码：3 / 3" "$(editor_label)"
  check_eq "next is off on the last page" 0 "$(editor_enabled kEdPageNext)"
  editor_click kEdPagePrevious
  wait_text $EDITOR IDC_EDITOR_VIEW "页码：2 / 3"
  check_eq "back to page 2" "页码：2 / 3" "$(editor_label)"
  # An edit on this page: stepping away asks first, and Cancel stays.
  editor_focus_view
  xdotool key r
  wait_text_matches $EDITOR IDC_EDITOR_STATUS "^大小: 120 x 300 "
  check "the turned page is 120 x 300" grep -q "^大小: 120 x 300 " <<<"$(editor_status)"
  editor_click kEdPageNext
  check "stepping away from an edited page asks" grep -q "切换到其他页前" <<<"$(inspect message-text 10000)"
  xdotool key Escape
  wait_window_gone '#32770'
  wait_idle $EDITOR
  check_eq "Cancel keeps the page" "页码：2 / 3" "$(editor_label)"
  editor_click kEdPageNext
  check "asked again" grep -q "切换到其他页前" <<<"$(inspect message-text 10000)"
  xdotool key n
  wait_text $EDITOR IDC_EDITOR_VIEW "页码：3 / 3"
  check_eq "No steps on" "页码：3 / 3" "$(editor_label)"
  editor_focus_view
  xdotool key Escape
  check "closing after the edits were dropped does not ask" inspect wait-gone $EDITOR 10000
}

scenario_editor_close_asks_only_with_changes() {
  editor_pictures
  check "picture opens" editor_open "$PICS/shot.png"
  editor_focus_view
  xdotool key h
  wait_undo_possible
  xdotool key Escape
  check "closing with a change asks" grep -q "关闭编辑器前" <<<"$(inspect message-text 10000)"
  screenshot_still editor-close-prompt
  xdotool key Escape
  wait_window_gone '#32770'
  wait_idle $EDITOR
  check "Cancel keeps the editor open" inspect wait-visible $EDITOR 3000
  editor_focus_view
  xdotool key ctrl+z
  wait_nothing_to_undo
  xdotool key Escape
  check "after undoing the change it closes without asking" inspect wait-gone $EDITOR 10000
  check "no message was left behind" test "$(CORVANE_DESKTOP_WAIT_MS=0 inspect message-text 500 | wc -c)" -le 1
  # The next copy starts once this one has ended: one that is still going could take the front.
  check "the instance ends with its editor" inspect wait-gone $PANEL 10000
  check "picture opens again" editor_open "$PICS/shot.png"
  editor_focus_view
  xdotool key v
  wait_undo_possible
  xdotool key Escape
  check "asks again" grep -q "关闭编辑器前" <<<"$(inspect message-text 10000)"
  xdotool key n
  check "No closes without saving" inspect wait-gone $EDITOR 10000
}

scenario_editor_save_as_writes_and_closes() {
  editor_pictures
  rm -f "$PICS/saved.bmp"
  check "picture opens" editor_open "$PICS/shot.png"
  editor_focus_view
  xdotool key r
  wait_undo_possible
  xdotool key ctrl+s
  wait_typing_in_dialog
  screenshot_still editor-save-as-dialog
  xdotool type --delay 20 "$(windows_path "$PICS/saved.bmp")"
  xdotool key Return
  # AutoCloseEditor is on by default: a successful save closes the editor, without asking.
  check "the editor closes after saving" inspect wait-gone $EDITOR 10000
  check "the file was written" test -s "$PICS/saved.bmp"
  check_eq "with the turned picture" "200x320" "$(identify -format '%wx%h' "$PICS/saved.bmp" 2>/dev/null)"
}

scenario_editor_keeps_its_place() {
  editor_pictures
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" Maximized=0 lastX=120 lastY=60 lastWidth=700 lastHeight=500 \
    lastScreenWidth=1280 lastScreenHeight=800 >/dev/null
  check "picture opens" editor_open "$PICS/shot.png"
  check_eq "placed where it was left" "120 60 700 500" \
    "$(window_field $EDITOR x) $(window_field $EDITOR y) $(window_field $EDITOR w) $(window_field $EDITOR h)"
  screenshot editor-restored
  editor_focus_view
  xdotool key Escape
  check "closes" inspect wait-gone $PANEL 10000
  check_eq "still restored" false "$(settings_get "$(ROAMING_DIR)/cvc.db" Maximized)"
  local stored="" key
  for key in lastX lastY lastWidth lastHeight; do stored="$stored $(settings_get "$(ROAMING_DIR)/cvc.db" $key)"; done
  check_eq "same place stored" " 120 60 700 500" "$stored"

  # A desktop of another size: the saved place is not used, the default size is, maximized.
  local db
  for db in "$(ROAMING_DIR)/cvc.db" "$(LOCAL_DIR)/cvc.db"; do
    [ -f "$db" ] && "$CVSETTINGS" set "$db" Maximized=1 lastScreenWidth=1920 lastScreenHeight=1080 >/dev/null
  done
  check "picture opens again" editor_open "$PICS/shot.png"
  check_eq "maximized" 1 "$(( ($(window_field $EDITOR style) & 0x01000000) != 0 ))"
  editor_focus_view
  xdotool key Escape
  check "closes again" inspect wait-gone $PANEL 10000
}
