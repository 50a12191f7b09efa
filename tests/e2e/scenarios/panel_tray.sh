# The panel and its tray icon: hiding into the tray and coming back, the output button's hint,
# recent files, and the settings menu's About box.

# The centre of the notification area's last icon: ours, the only one.
tray_icon_point() {
  local x y w h
  x=$(window_field Shell_TrayWnd x)
  y=$(window_field Shell_TrayWnd y)
  w=$(window_field Shell_TrayWnd w)
  h=$(window_field Shell_TrayWnd h)
  echo "$((x + w - h / 2 - 2)) $((y + h / 2))"
}

hover_child() {  # CLASS CONTROL: rests the pointer on a control (its hint then shows)
  local rect
  rect=$(inspect child "$1" "$2") || return 1
  read -r x y w h _ <<<"$rect"
  move_pointer $((x + w / 2 - 3)) $((y + h / 2))
  move_pointer $((x + w / 2)) $((y + h / 2))
}

scenario_panel_minimises_to_the_tray_and_comes_back() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdMinimize
  check "minimise hides the panel" inspect wait-hidden $PANEL 5000
  check "the program keeps running in the tray" inspect wait $PANEL 1000
  screenshot panel-in-tray
  local point
  point=$(tray_icon_point)
  # shellcheck disable=SC2086
  xdotool mousemove $point click 1
  check "a click on the tray icon brings it back" inspect wait-visible $PANEL 5000
  check_eq "where it was" "1003,150" "$(window_field $PANEL x),$(window_field $PANEL y)"
  # The tray menu's first item hides it again.
  # shellcheck disable=SC2086
  xdotool mousemove $point click 3
  wait_menu
  screenshot_still tray-menu
  xdotool key Down Return
  check "the tray menu's minimise hides it" inspect wait-hidden $PANEL 5000
  # shellcheck disable=SC2086
  xdotool mousemove $point click 1
  check "and the icon shows it again" inspect wait-visible $PANEL 5000
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  check_eq "the minimise tip is shown only once" true "$(settings_get "$(ROAMING_DIR)/cvc.db" ShowMinizeTip)"
}

scenario_panel_output_hint_follows_the_destination() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  hover_child $PANEL kCmdOutput
  check_eq "the output button's hint names the editor" "输出 -> 到编辑器" "$(inspect tooltip 5000)"
  screenshot output-hint
  pick_output_item 3
  move_pointer 640 600
  wait_shown 5 "the hint to go" '=0$' tooltips_class32
  hover_child $PANEL kCmdOutput
  check_eq "after choosing the clipboard it names the clipboard" "输出 -> 到剪贴板" "$(inspect tooltip 5000)"
}

scenario_panel_recent_files_reopen_the_last_file() {
  editor_pictures
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeFileOpen=true >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdOpenFile
  wait_menu
  xdotool key Down Return  # "打开文件 ..."
  check "the open dialog shows" inspect wait-visible '#32770' 10000
  wait_typing_in_dialog
  xdotool type --delay 20 "$(windows_path "$PICS/shot.gif")"
  xdotool key Return
  check "the file opens in the editor" inspect wait-visible CorvaneEditorWindow 10000
  focus_desktop 640 400
  wait_foreground CorvaneEditorWindow
  xdotool key Escape
  check "the editor closes" inspect wait-gone CorvaneEditorWindow 10000
  check "the panel comes back" inspect wait-visible $PANEL 10000
  click_child $PANEL kCmdOpenFile
  wait_menu
  screenshot_still open-file-menu-with-recent
  # Open file, paste from the clipboard, then the first recent file.
  xdotool key Down Down Down Return
  check "the recent file opens in the editor again" inspect wait-visible CorvaneEditorWindow 10000
  check "it is the file opened before" grep -q 'shot.gif' <<<"$(inspect info CorvaneEditorWindow)"
  focus_desktop 640 400
  wait_foreground CorvaneEditorWindow
  xdotool key Escape
  wait_window_gone CorvaneEditorWindow
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  check "and it is stored as the first recent file" grep -q 'shot.gif$' <<<"$(settings_get "$(ROAMING_DIR)/cvc.db" RecentFile1)"
}

scenario_panel_settings_menu_about_box() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdSettings
  wait_menu
  screenshot_still settings-menu
  xdotool key Up Up Return   # from the bottom: exit, about
  check "the About box opens" inspect wait-visible CorvaneAboutBox 5000
  screenshot_still about-box
  check "it names the program and its version" grep -q "关于 Corvane Capture" <<<"$(inspect info CorvaneAboutBox)"
  xdotool key Escape
  check "Esc closes it" inspect wait-gone CorvaneAboutBox 5000
  check "the panel stays" inspect wait-visible $PANEL 2000
}

# A file dragged from another program (devtools/dragsource, an OLE drag source like a folder
# window) and dropped on the panel.
scenario_panel_dropped_image_opens_in_the_editor() {
  editor_pictures
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  drop_file_on_panel "$PICS/shot.png"
  check "the dropped picture opens in the editor" inspect wait-visible CorvaneEditorWindow 10000
  check "it is the dropped file" grep -q 'title=shot.png' <<<"$(inspect info CorvaneEditorWindow)"
  screenshot dropped-in-editor
  focus_desktop 640 400
  xdotool key Escape
  check "the panel comes back after the editor" inspect wait-visible $PANEL 10000
}

# A capture hotkey while an editor is open captures into that editor.
scenario_panel_capture_goes_into_the_open_editor() {
  editor_pictures
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeFileOpen=true >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdOpenFile
  wait_menu
  xdotool key Down Return
  check "the open dialog shows" inspect wait-visible '#32770' 10000
  wait_typing_in_dialog
  xdotool type --delay 20 "$(windows_path "$PICS/shot.png")"
  xdotool key Return
  check "the picture opens in the editor" inspect wait-visible CorvaneEditorWindow 10000
  check "at its size" grep -q '^大小: 320 x 200 ' <<<"$(editor_status)"
  focus_desktop 640 400
  xdotool key Print
  check "the editor steps aside for the capture" inspect wait-hidden CorvaneEditorWindow 5000
  check "and comes back" inspect wait-visible CorvaneEditorWindow 10000
  wait_text_matches CorvaneEditorWindow IDC_EDITOR_STATUS '^大小: 1280 x 800 '
  check "holding the whole screen" grep -q '^大小: 1280 x 800 ' <<<"$(editor_status)"
  check "no longer as the opened file" test -z "$(inspect info CorvaneEditorWindow | grep 'title=shot.png')"
  screenshot capture-into-editor
  check "only one editor window" test "$(inspect count CorvaneEditorWindow)" = 1
  # The tray's recent files open in the open editor too (after the question about the capture).
  local point
  point=$(tray_icon_point)
  # shellcheck disable=SC2086
  xdotool mousemove $point click 3
  wait_menu
  # Busy with the editor: no minimise item; seven captures, repeat, output, then the open-file menu.
  local i
  for i in $(seq 1 10); do xdotool key Down; done
  xdotool key Right
  screenshot_still tray-open-file-menu
  # The submenu opens on "打开文件 ..."; then the import (disabled while busy) and the first recent file.
  xdotool key Down Down Return
  check "it asks about the unsaved capture" grep -q '保存' <<<"$(inspect message-text 5000)"
  xdotool key n
  wait_info CorvaneEditorWindow "the editor to show shot.png" 'title=shot\.png'
  check "the recent file opens in the same editor" grep -q 'title=shot.png' <<<"$(inspect info CorvaneEditorWindow)"
  check "still one editor window" test "$(inspect count CorvaneEditorWindow)" = 1
}
