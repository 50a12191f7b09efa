# Ending the program, and new captures, while an editor holds unsaved work: nothing is dropped
# without the editor's question.

# Opens PICTURE in the panel's editor through the open-file button (the panel keeps running).
open_in_panel_editor() {
  click_child $PANEL 101
  sleep 1
  xdotool key Down Return
  inspect wait-visible '#32770' 10000 || return 1
  sleep 1
  xdotool type --delay 20 "$(winepath -w "$1")"
  xdotool key Return
  inspect wait-visible CorvaneEditorWindow 10000
}

EDITOR_UNDO=5101

# Flips the editor's picture with KEY (h or v) so that it has a change, and waits until the undo
# button says so; the key is pressed again when the first press went elsewhere.
editor_make_change() {
  local i
  for i in 1 2 3; do
    focus_desktop 640 600
    editor_focus_view
    xdotool key "$1"
    local n
    for n in $(seq 1 10); do
      [ "$(editor_enabled $EDITOR_UNDO)" = 1 ] && return 0
      sleep 0.2
    done
  done
  return 1
}

tray_menu_choose_exit() {
  local point
  point=$(tray_icon_point)
  local i
  for i in 1 2 3; do
    # shellcheck disable=SC2086
    xdotool mousemove $point click 3
    inspect wait-visible '#32768' 3000 >/dev/null && break
  done
  sleep 0.3
  # The last item, "退出", clicked: with the panel hidden behind the editor the menu has no keyboard.
  local x y h
  x=$(window_field '#32768' x)
  y=$(window_field '#32768' y)
  h=$(window_field '#32768' h)
  xdotool mousemove $((x + 40)) $((y + h - 12))
  sleep 0.3
  xdotool click 1
}

# The panel with its editor open on a picture that has a change (flipped with KEY).
panel_with_a_changed_picture() {
  editor_pictures
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeFileOpen=true >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  check "the picture opens in the editor" open_in_panel_editor "$PICS/shot.png"
  check "the picture has a change" editor_make_change "$1"
}

scenario_exit_from_the_tray_asks_the_open_editor_first() {
  panel_with_a_changed_picture h
  tray_menu_choose_exit
  check "exit asks about the editor's changes" grep -q "关闭编辑器前" <<<"$(inspect message-text 10000)"
  screenshot exit-asks-the-editor
  xdotool key Escape
  sleep 1
  check "Cancel keeps the editor" inspect wait-visible CorvaneEditorWindow 3000
  check "and the program" inspect wait $PANEL 1000
  tray_menu_choose_exit
  check "asks again" grep -q "关闭编辑器前" <<<"$(inspect message-text 10000)"
  xdotool key n
  check "No ends the program" inspect wait-gone $PANEL 10000
  check "with the editor" inspect_now wait-gone CorvaneEditorWindow 1000
  check "whose placement was saved" test "$(settings_get "$(ROAMING_DIR)/cvc.db" lastWidth)" -gt 0
}

scenario_exit_by_quit_word_asks_the_open_editor_first() {
  # CVQuitNow (an uninstaller, a second start with -Unstall) goes the same way as the tray's exit.
  panel_with_a_changed_picture v
  inspect send $PANEL CVQuitNow >/dev/null
  check "the quit word asks about the editor's changes" grep -q "关闭编辑器前" <<<"$(inspect message-text 10000)"
  xdotool key n
  check "No ends the program" inspect wait-gone $PANEL 10000
}

scenario_exit_new_capture_after_a_prompted_save_stays_in_the_editor() {
  # Print Screen into an editor with changes: Yes saves, and the editor then shows the new capture
  # rather than closing it away (AutoCloseEditor is on by default).
  rm -f "$E2E_WORK/pictures/kept.png"
  panel_with_a_changed_picture h
  focus_desktop 640 400
  xdotool key Print
  check "the new capture asks about the changes" grep -q "新图像" <<<"$(inspect message-text 15000)"
  xdotool key y
  check "Yes opens the save dialog" inspect wait-visible '#32770' 10000
  sleep 1
  xdotool type --delay 20 "$(winepath -w "$PICS/kept.png")"
  xdotool key Return
  local i
  for i in $(seq 1 40); do [ -f "$PICS/kept.png" ] && break; sleep 0.25; done
  check "the changed picture is saved" test -f "$PICS/kept.png"
  for i in $(seq 1 20); do
    grep -q '^大小: 1280 x 800 ' <<<"$(editor_status)" && break
    sleep 0.25
  done
  check "the editor holds the new capture" grep -q '^大小: 1280 x 800 ' <<<"$(editor_status)"
  sleep 2
  check "and stays open" inspect wait-visible CorvaneEditorWindow 1000
  screenshot new-capture-kept
}
