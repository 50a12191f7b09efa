# Ending the program, and new captures, while an editor holds unsaved work: nothing is dropped
# without the editor's question.

# Opens PICTURE in the panel's editor through the open-file button (the panel keeps running).
open_in_panel_editor() {
  click_child $PANEL kCmdOpenFile
  wait_menu || return 1
  xdotool key Down Return
  inspect wait-visible '#32770' 10000 || return 1
  wait_typing_in_dialog || return 1
  xdotool type --delay 20 "$(windows_path "$1")"
  xdotool key Return
  inspect wait-visible CorvaneEditorWindow 10000
}

# Flips the editor's picture with KEY (h or v) so that it has a change, and waits until the undo
# button says so.
editor_make_change() {
  focus_desktop 640 600
  editor_focus_view || return 1
  xdotool key "$1"
  inspect watch 5000 '^([^ ]+ ){4}1 ' descendant $EDITOR kEdUndo >/dev/null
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
  # The last item, "退出", clicked: with the panel hidden behind the editor the menu has no keyboard.
  local x y h
  x=$(window_field '#32768' x)
  y=$(window_field '#32768' y)
  h=$(window_field '#32768' h)
  move_pointer $((x + 40)) $((y + h - 12))
  xdotool click 1
}

# The panel with its editor open on a picture that has a change (flipped with KEY).
panel_with_a_changed_picture() {
  editor_pictures
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeFileOpen=true >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check "the picture opens in the editor" open_in_panel_editor "$PICS/shot.png"
  check "the picture has a change" editor_make_change "$1"
}

scenario_exit_from_the_tray_asks_the_open_editor_first() {
  panel_with_a_changed_picture h
  tray_menu_choose_exit
  check "exit asks about the editor's changes" grep -q "关闭编辑器前" <<<"$(inspect message-text 10000)"
  screenshot exit-asks-the-editor
  xdotool key Escape
  wait_window_gone '#32770'
  wait_idle CorvaneEditorWindow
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
  wait_typing_in_dialog
  xdotool type --delay 20 "$(windows_path "$PICS/kept.png")"
  xdotool key Return
  wait_file "$PICS/kept.png"
  check "the changed picture is saved" test -f "$PICS/kept.png"
  wait_text_matches $EDITOR IDC_EDITOR_STATUS '^大小: 1280 x 800 '
  check "the editor holds the new capture" grep -q '^大小: 1280 x 800 ' <<<"$(editor_status)"
  # Nothing marks the moment a wrongly closing editor would go: give it the time it would take.
  sleep 2
  check "and stays open" inspect wait-visible CorvaneEditorWindow 1000
  screenshot new-capture-kept
}
