# The settings dialog: its tabs, its checks, Cancel and OK, the start-up shortcut, hotkeys changed
# in it, and the auto-save folder it is opened for.

SETTINGS=IDC_SET_TABS
SETTINGS_TABS="工具栏 | 捕捉 | 快捷键 | 文件名 | 自动保存 | FTP | 打印 | 编辑器 | 其它选项"

# The tab control's captions, the selected one marked with "*".
settings_tabs() { inspect descendant '#32770' $SETTINGS | cut -d' ' -f7-; }
# The captions with the N-th (from 0) marked, as settings_tabs prints them.
settings_tabs_marked() {  # N
  awk -v n="$1" 'BEGIN { FS = " \\| "; OFS = " | " } { $(n + 1) = "*" $(n + 1); print }' <<<"$SETTINGS_TABS"
}
wait_settings_tab() {  # N
  wait_inspect 5 "the settings tab $1" "^([^ ]+ ){6}$(regex_quote "$(settings_tabs_marked "$1")")\$" \
    descendant '#32770' $SETTINGS
}

# Clicks the centre of a control of the settings dialog (any page).
click_setting() {  # CONTROL
  local rect
  rect=$(inspect descendant '#32770' "$1") || return 1
  read -r x y w h _ <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
# Replaces the text of an edit box of the dialog by typing.
type_setting() {  # CONTROL TEXT
  click_setting "$1" || return 1
  xdotool key ctrl+a
  xdotool type --delay 30 "$2"
}

# F12 on the panel; the dialog opens with its tab control holding the keyboard.
press_f12_on_panel() {
  wait_idle $PANEL
  focus_desktop 640 600
  # A click on the title strip gives the panel the keyboard (a panel still settling after its
  # start may miss the first one).
  for attempt in 1 2 3; do
    xdotool mousemove $(($(window_field $PANEL x) + 100)) $(($(window_field $PANEL y) + 10)) click 1
    xdotool key F12
    inspect wait-visible '#32770' 4000 && return 0
  done
  return 1
}
# Starts the panel and opens the dialog with F12 (the first start after a change of the DPI can
# take Wine a good while longer).
open_settings_by_f12() {  # [PANEL_LIMIT_S]
  e2e_start CVCapture.exe
  inspect wait-visible $PANEL $((${1:-20} * 1000)) || return 1
  press_f12_on_panel
}
no_editor_within_3s() { ! inspect wait-visible CorvaneEditorWindow 3000; }

# Shows every tab in turn (the arrow keys on the tab control) and keeps a picture of the dialog.
settings_pictures() {  # TAG
  local rect x y w h
  for i in 0 1 2 3 4 5 6 7 8; do
    wait_settings_tab $i || return 1
    screenshot_still "settings-$1-tab$i"
    rect=$(inspect info '#32770')
    x=$(sed -n 's/.* x=\(-\?[0-9]*\) .*/\1/p' <<<"$rect"); y=$(sed -n 's/.* y=\(-\?[0-9]*\) .*/\1/p' <<<"$rect")
    w=$(sed -n 's/.* w=\([0-9]*\) .*/\1/p' <<<"$rect"); h=$(sed -n 's/.* h=\([0-9]*\) .*/\1/p' <<<"$rect")
    convert "$E2E_OUT/settings-$1-tab$i.png" -crop "${w}x${h}+${x}+${y}" +repage "$E2E_OUT/settings-$1-tab$i-dialog.png" 2>/dev/null
    xdotool key Right
  done
}

scenario_settings_dialog_tabs_at_96_and_144_dpi() {
  local saved
  saved=$(dpi_stored)
  trap "dpi_store '$saved'" EXIT
  trap "exit 1" TERM
  for dpi in 96 144; do
    dpi_store $dpi
    rm -f "$(ROAMING_DIR)/cvc.db" "$(LOCAL_DIR)/cvc.db"
    # Settings that show the rows which are hidden by default: every row gets its picture.
    mkdir -p "$(ROAMING_DIR)"
    "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" AutoPrint=true MagnifierCrossHair=true AutoToExE=true FTPCopyURL=true \
      AutoOutputFormat=2 'AutoOutputFolder=C:\\Shots\\' HotkeyCtrl13=2 HotkeyCode13=120 'FilenameTemplate=Shot_$D_###' \
      AutoSerial=7 >/dev/null
    check "F12 opens the settings dialog at $dpi DPI" open_settings_by_f12 60
    check_eq "with its nine tabs, the first one shown" "$(settings_tabs_marked 0)" "$(settings_tabs)"
    check_eq "titled 设置" "设置" "$(inspect info '#32770' | sed -n 's/.* title=//p')"
    check "every tab shown in turn" settings_pictures "$dpi"
    xdotool key Escape
    check "Esc closes it" inspect wait-gone '#32770' 5000
    inspect send $PANEL CVQuitNow
    inspect wait-gone $PANEL 10000
  done
  dpi_store "$saved"
  trap - EXIT TERM
}

scenario_settings_dialog_refuses_a_template_with_a_slash() {
  check "F12 opens the settings dialog" open_settings_by_f12
  xdotool key Right Right Right
  wait_settings_tab 3
  type_setting IDC_SET_TEMPLATE 'a/b'
  xdotool key Return
  local text
  text=$(inspect message-text 5000)
  check_eq "OK says the template is invalid" "文件名称模板为空或无效！" "$text"
  screenshot_still settings-template-invalid
  xdotool key Return
  check "the dialog stays open" inspect wait-visible '#32770' 3000
  wait_settings_tab 3
  check_eq "on the file-name tab" "$(settings_tabs_marked 3)" "$(settings_tabs)"
  # The keyboard is in the template box's edit part, which has the system's id 1001.
  check_eq "with the template box focused" " id=1001" "$(inspect focus | grep -o ' id=[0-9]*$')"
  xdotool key Escape
  check "Esc closes it" inspect wait-gone '#32770' 5000
}

scenario_settings_dialog_cancel_leaves_the_file_alone() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" FixedSizeW=321 'FilenameTemplate=shot_$Y' >/dev/null
  check "F12 opens the settings dialog" open_settings_by_f12
  inspect send $PANEL CVShowMe >/dev/null 2>&1 || true
  local before
  before=$(md5sum <"$(ROAMING_DIR)/cvc.db")
  xdotool key Right
  wait_settings_tab 1
  click_setting IDC_SET_MOUSE
  type_setting IDC_SET_FIXED_W 999
  click_setting IDCANCEL
  check "取消 closes it" inspect wait-gone '#32770' 5000
  check_eq "the settings file is byte for byte as it was" "$before" "$(md5sum <"$(ROAMING_DIR)/cvc.db")"
  check_eq "and the fixed width is the old one" 321 "$(settings_get "$(ROAMING_DIR)/cvc.db" FixedSizeW)"
}

scenario_settings_dialog_fixed_size_is_stored_limited() {
  check "F12 opens the settings dialog" open_settings_by_f12
  xdotool key Right
  wait_settings_tab 1
  type_setting IDC_SET_FIXED_W 2
  type_setting IDC_SET_FIXED_H 3
  click_setting IDOK
  check "OK closes it" inspect wait-gone '#32770' 5000
  wait_setting "$(ROAMING_DIR)/cvc.db" FixedSizeW 5
  check_eq "a width of 2 is stored as 5" 5 "$(settings_get "$(ROAMING_DIR)/cvc.db" FixedSizeW)"
  check_eq "a height of 3 as 5" 5 "$(settings_get "$(ROAMING_DIR)/cvc.db" FixedSizeH)"
}

scenario_settings_dialog_startup_shortcut() {
  rm -f "$(STARTUP_DIR)/Corvane Capture.lnk"
  check "F12 opens the settings dialog" open_settings_by_f12
  click_setting IDC_SET_STARTUP
  click_setting IDOK
  check "OK closes it" inspect wait-gone '#32770' 5000
  check "the start-up shortcut is made" wait_file "$(STARTUP_DIR)/Corvane Capture.lnk"
  check "it starts the program silently" grep -qa -- '-Silent' <(tr -d '\0' <"$(STARTUP_DIR)/Corvane Capture.lnk")
  check "F12 opens it again" press_f12_on_panel
  wait_settings_tab 0
  click_setting IDC_SET_STARTUP
  click_setting IDOK
  check "OK closes it" inspect wait-gone '#32770' 5000
  check "the shortcut is removed" wait_until 5 "the shortcut to go" test ! -e "$(STARTUP_DIR)/Corvane Capture.lnk"
}

scenario_settings_dialog_hotkey_change_works_at_once() {
  check "F12 opens the settings dialog" open_settings_by_f12
  xdotool key Right Right
  wait_settings_tab 2
  # The full-screen capture (hotkey 5, Print Screen) becomes Ctrl+F8.
  click_setting $(($(control_id IDC_SET_KEY_FIRST) + 4))
  check "the hotkey entry dialog opens" wait_info '#32770' "title" 'title=快捷键 \(整个屏幕\)'
  xdotool key ctrl+F8
  wait_text '#32770' IDC_HOTKEY_FIELD "Ctrl+F8"
  screenshot_still settings-hotkey-entry
  xdotool key Return
  wait_text '#32770' $(($(control_id IDC_SET_KEY_FIRST) + 4)) "Ctrl+F8"
  check_eq "the field shows the new key" "Ctrl+F8" \
    "$(inspect descendant '#32770' $(($(control_id IDC_SET_KEY_FIRST) + 4)) | cut -d' ' -f7-)"
  click_setting IDOK
  check "OK closes it" inspect wait-gone '#32770' 5000
  check_eq "the new hotkey is stored" "2 119" \
    "$(settings_get "$(ROAMING_DIR)/cvc.db" HotkeyCtrl5) $(settings_get "$(ROAMING_DIR)/cvc.db" HotkeyCode5)"
  focus_desktop 640 600
  xdotool key Print
  check "Print Screen no longer captures" no_editor_within_3s
  xdotool key ctrl+F8
  check "Ctrl+F8 captures the full screen into the editor" inspect wait-visible CorvaneEditorWindow 15000
}

scenario_settings_dialog_auto_save_folder_is_made() {
  mkdir -p "$(ROAMING_DIR)"
  local folder="$(e2e_user_dir)/Shots New"
  rm -rf "$folder"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" CaptureDestination=3 AutoOutputFolder= AutoOutputFormat=3 >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  focus_desktop 640 600
  xdotool key Print
  local text
  text=$(inspect message-text 10000)
  check "a capture says the auto-save folder is missing" grep -q '输出文件夹为空或无效' <<<"$text"
  xdotool key Return
  check "then the settings dialog opens" inspect wait-visible '#32770' 10000
  wait_settings_tab 4
  check_eq "at the auto-save tab" "$(settings_tabs_marked 4)" "$(settings_tabs)"
  wait_focus IDC_SET_FOLDER
  xdotool type --delay 30 "C:\\users\\$(whoami)\\Shots New"
  screenshot_still settings-auto-save-mode
  xdotool key Return
  text=$(inspect message-text 5000)
  check "OK asks to create the folder" grep -q '不存在。' <<<"$text"
  check "naming it" grep -qF 'Shots New' <<<"$text"
  xdotool key Return
  check "the dialog closes" inspect wait-gone '#32770' 10000
  check "the folder was made" test -d "$folder"
  check_eq "it is stored with a closing backslash" "C:\\\\users\\\\$(whoami)\\\\Shots New\\\\" \
    "$(settings_get "$(ROAMING_DIR)/cvc.db" AutoOutputFolder)"
  check_eq "auto-save stays the destination" 3 "$(settings_get "$(ROAMING_DIR)/cvc.db" CaptureDestination)"
  check "and the capture is saved there" wait_until 15 "a picture in the folder" compgen -G "$folder/*.png"
}

scenario_settings_dialog_opens_from_the_settings_menu() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  click_child $PANEL kCmdSettings
  wait_menu
  xdotool key Down Return   # "设置", the first item
  check "设置 opens the settings dialog" inspect wait-visible '#32770' 10000
  wait_settings_tab 0
  check_eq "at its first tab" "$(settings_tabs_marked 0)" "$(settings_tabs)"
  # The tab shown last is shown again the next time (for this run of the program).
  xdotool key Right Right Right Right Right Right Right
  wait_settings_tab 7
  xdotool key Escape
  check "Esc closes it" inspect wait-gone '#32770' 5000
  click_child $PANEL kCmdSettings
  wait_menu
  xdotool key Down Return
  check "it opens again" inspect wait-visible '#32770' 10000
  wait_settings_tab 7
  check_eq "at the tab it showed last" "$(settings_tabs_marked 7)" "$(settings_tabs)"
  xdotool key Escape
  inspect wait-gone '#32770' 5000
}

scenario_settings_dialog_folder_browser() {
  mkdir -p "$(ROAMING_DIR)" "$(e2e_user_dir)/Pictures Here"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" "AutoOutputFolder=C:\\\\users\\\\$(whoami)\\\\Pictures Here\\\\" >/dev/null
  check "F12 opens the settings dialog" open_settings_by_f12
  xdotool key Right Right Right Right
  wait_settings_tab 4
  click_setting IDC_SET_FOLDER_BROWSE
  check "the folder browser opens" wait_info '#32770' "title" 'title=浏览文件夹'
  wait_text_matches '#32770' IDC_BROWSE_LABEL '选择文件夹'
  screenshot_still settings-folder-browser
  xdotool key Return
  check "OK closes it" wait_info '#32770' "title" 'title=设置'
  check_eq "the chosen folder goes into the box with a closing backslash" \
    "C:\\users\\$(whoami)\\Pictures Here\\" "$(inspect descendant '#32770' IDC_SET_FOLDER | cut -d' ' -f7-)"
  xdotool key Escape
  inspect wait-gone '#32770' 5000
}

scenario_settings_dialog_margin_boxes_step_with_the_arrow_keys() {
  check "F12 opens the settings dialog" open_settings_by_f12
  xdotool key Right Right Right Right Right Right
  wait_settings_tab 6
  # The page's boxes show only while printing without the print dialog is ticked.
  click_setting IDC_SET_AUTO_PRINT
  wait_inspect 5 "the margin boxes to show" '^([^ ]+ ){5}1 ' descendant '#32770' IDC_SET_MARGIN_FIRST
  type_setting IDC_SET_MARGIN_FIRST 0.30
  xdotool key Up Up Down
  wait_text '#32770' IDC_SET_MARGIN_FIRST 0.31
  check_eq "Up, Up, Down in a margin box: one step of 0.01 up" 0.31 \
    "$(inspect descendant '#32770' IDC_SET_MARGIN_FIRST | cut -d' ' -f7-)"
  type_setting IDC_SET_GAMMA 1.00
  xdotool key Down
  wait_text '#32770' IDC_SET_GAMMA 0.95
  check_eq "Down in the gamma box: 0.05 down" 0.95 "$(inspect descendant '#32770' IDC_SET_GAMMA | cut -d' ' -f7-)"
  xdotool key Escape
  check "Esc closes it" inspect wait-gone '#32770' 5000
}

# The number of colours at the right end of the editor's menu bar row, where the capture buttons sit.
editor_menu_end_colours() {
  local right top
  right=$(($(window_field CorvaneEditorWindow x) + $(window_field CorvaneEditorWindow w)))
  top=$(inspect descendant CorvaneEditorWindow kEdDone | cut -d' ' -f2)
  import -window root -crop "200x14+$((right - 215))+$((top - 21))" +repage -format '%k' info: 2>/dev/null
}

scenario_settings_dialog_ok_updates_the_open_editor() {
  destination_settings 3 PreviewInEditor=1 'AutoOutputFolder=C:\\shots\\' ShowCaptureButtons=true
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  capture_by_print_screen
  check "the capture opens in the editor" inspect wait-visible CorvaneEditorWindow 10000
  wait_idle CorvaneEditorWindow
  screenshot_still editor-with-capture-buttons
  local with
  with=$(editor_menu_end_colours)
  check "the capture buttons show at the end of the menu bar row" test "${with:-0}" -gt 4
  editor_focus_view
  xdotool key F12
  check "F12 in the editor opens the settings dialog" inspect wait-visible '#32770' 10000
  xdotool key Right Right Right Right Right Right Right
  wait_settings_tab 7
  click_setting IDC_SET_CAPTURE_BUTTONS
  click_setting IDOK
  check "OK closes it" inspect wait-gone '#32770' 5000
  wait_until 5 "the capture buttons to go" eval 'test "$(editor_menu_end_colours)" -le 2'
  screenshot_still editor-without-capture-buttons
  check "the editor took the change at once" test "$(editor_menu_end_colours)" -le 2
  # The auto-save folder made impossible while the editor is open: done asks for the settings.
  rm -rf "$WINEPREFIX/drive_c/shots"
  echo in-the-way >"$WINEPREFIX/drive_c/shots"
  editor_click kEdDone
  local text
  text=$(inspect message-text 10000)
  check "done says the output folder is invalid" grep -q '输出文件夹为空或无效' <<<"$text"
  xdotool key Return
  check "then the settings dialog opens" inspect wait-visible '#32770' 10000
  xdotool key Escape
  check "Esc closes it" inspect wait-gone '#32770' 5000
  check "the editor stays open with its picture" inspect wait-visible CorvaneEditorWindow 2000
  rm -f "$WINEPREFIX/drive_c/shots"
}
