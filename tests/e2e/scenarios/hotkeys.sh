# Global hotkeys: registration conflicts and a hotkey that starts, pauses and stops the crosshair.

scenario_hotkey_conflict_is_reported() {
  # Another program holds Print Screen (the full-screen capture's default) before we start.
  e2e_start_helper hold-hotkey 0 44 30000
  check "another program holds Print Screen" inspect wait CorvaneHotkeyHolder 20000
  e2e_start CVCapture.exe
  check "panel appears" inspect wait $PANEL 40000
  local text
  text=$(inspect message-text 10000)
  check "the conflict message names the program" grep -q 'Corvane Capture 无法注册如下快捷键' <<<"$text"
  check "and lists Print Screen for the full-screen capture" grep -qF 'Print Screen  -->  "捕捉整个屏幕"' <<<"$text"
  check "and nothing else" test "$(grep -c -- '-->' <<<"$text")" = 1
  screenshot hotkey-conflict
}

scenario_hotkey_crosshair_pause_and_stop() {
  mkdir -p "$(ROAMING_DIR)"
  # Ctrl+F9 for the crosshair, pausing rather than closing while style 2 is on.
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" HotkeyCtrl13=2 HotkeyCode13=120 CHHotkeyPause=true CHStyle=2 >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  # Hotkeys reach the Wine desktop while it has the X focus.
  focus_desktop 640 400
  xdotool key ctrl+F9
  check "the hotkey starts the crosshair" inspect wait $CROSSHAIR 10000
  # Up, it gives the keyboard back to the panel, and hotkeys go through again.
  wait_peer_log 'focus back to'
  wait_idle $CROSSHAIR
  check "its command line carries the pause hotkey" grep -q '\[Ctrl+F9\]$' "$CORVANE_PEER_LOG_LINUX"
  xdotool key ctrl+F9
  wait_peer_log 'recv CVPauCont'
  check "the second press pauses it" grep -q 'recv CVPauCont' "$CORVANE_PEER_LOG_LINUX"
  check_eq "and it keeps running" 1 "$(inspect count $CROSSHAIR)"
  # With style 3 the crosshair has nothing to pause: the hotkey closes it.
  inspect send $PANEL CVCH_3
  xdotool key ctrl+F9
  check "with style 3 the hotkey closes it" inspect wait-gone $CROSSHAIR 5000
  check "it was told to quit" grep -q 'recv CVQuitNow' "$CORVANE_PEER_LOG_LINUX"
}

scenario_hotkey_paste_opens_the_clipboard_picture() {
  mkdir -p "$(ROAMING_DIR)"
  # Ctrl+F10 for "paste from the clipboard".
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" HotkeyCtrl12=2 HotkeyCode12=121 >/dev/null
  convert -size 123x45 gradient:red-blue "BMP3:$APP/clip.bmp"
  convert -size 60x30 xc:'#30a040' "BMP3:$APP/clip2.bmp"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  local seq
  seq=$(clipboard_seq)
  e2e_start_helper clipboard-bmp "$(windows_path "$APP/clip.bmp")"
  wait_clipboard_change "$seq"
  focus_desktop 640 400
  xdotool key ctrl+F10
  check "the hotkey opens the clipboard's picture in the editor" inspect wait-visible CorvaneEditorWindow 10000
  wait_text_matches $EDITOR IDC_EDITOR_STATUS '^大小: 123 x 45 '
  check "at its size" grep -q '^大小: 123 x 45 ' <<<"$(editor_status)"
  # With the editor open the hotkey still works: the new picture goes into it.
  seq=$(clipboard_seq)
  e2e_start_helper clipboard-bmp "$(windows_path "$APP/clip2.bmp")"
  wait_clipboard_change "$seq"
  focus_desktop 640 400
  xdotool key ctrl+F10
  wait_text_matches $EDITOR IDC_EDITOR_STATUS '^大小: 60 x 30 '
  screenshot hotkey-paste-again
  check "pressed again, the open editor takes the new picture" grep -q '^大小: 60 x 30 ' <<<"$(editor_status)"
  check "in the same window" test "$(inspect count CorvaneEditorWindow)" = 1
}
