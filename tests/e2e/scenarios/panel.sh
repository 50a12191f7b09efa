# The capture panel's place and its auto-hide bar.

parked_settings() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" LastMainX=500 LastMainY=0 LastDeskWidth=1280 LastDeskHeight=800 >/dev/null
}

scenario_panel_parked_at_top_collapses_and_opens() {
  parked_settings
  xdotool mousemove 600 20
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check_eq "at its remembered place" "500,0" "$(window_field $PANEL x),$(window_field $PANEL y)"
  xdotool mousemove 200 500
  wait_info $PANEL "the panel to collapse to the bar" ' w=50 h=4 '
  check_eq "collapsed to the bar once the pointer left" "50x4" "$(window_field $PANEL w)x$(window_field $PANEL h)"
  screenshot_still panel-bar
  xdotool mousemove 520 1
  wait_info $PANEL "the bar to open" ' w=259 h=50 '
  check_eq "the pointer on the bar opens it" "259x50" "$(window_field $PANEL w)x$(window_field $PANEL h)"
  check_eq "where it was" "500,0" "$(window_field $PANEL x),$(window_field $PANEL y)"
}

scenario_panel_silent_start_parked_begins_as_bar() {
  parked_settings
  xdotool mousemove 200 500
  e2e_start CVCapture.exe -Silent
  check "panel window exists" inspect wait $PANEL 20000
  wait_info $PANEL "the panel to show as the bar" '^hwnd=[0-9]+ visible=1 .* w=50 h=4 '
  check_eq "visible as the bar" "1:50x4" "$(window_field $PANEL visible):$(window_field $PANEL w)x$(window_field $PANEL h)"
  inspect send $PANEL ShowMe
  wait_info $PANEL "show-me to open the bar" ' w=259 h=50 '
  check_eq "show-me opens it" "259x50" "$(window_field $PANEL w)x$(window_field $PANEL h)"
}

scenario_panel_default_places() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check_eq "upper right by default" "1003,150" "$(window_field $PANEL x),$(window_field $PANEL y)"
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  # The administrator's switch puts it in the lower right corner (above the taskbar).
  rm -f "$(ROAMING_DIR)/cvc.db" "$(LOCAL_DIR)/cvc.db"
  printf '[AdditionalSettings]\r\nDefaultScreenPositionLowerRight=yes\r\n' >"$APP/AdditionalSettings.ini"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  local y
  y=$(window_field $PANEL y)
  check "lower right: bottom edge above the taskbar (y=$y)" test "$y" -gt 650 -a "$y" -lt 760
}

# The colour of one screen pixel, as ImageMagick names it.
pixel_at() { convert "$E2E_OUT/$1.png" -format "%[pixel:p{$2,$3}]" info: 2>/dev/null; }

scenario_panel_skins() {
  mkdir -p "$(ROAMING_DIR)"
  local titles=""
  for skin in 1 2 3 4 5; do
    "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" SkinNO=$skin SkinCutomColor=8421631 >/dev/null
    rm -f "$(LOCAL_DIR)/cvc.db"
    e2e_start CVCapture.exe
    check "panel appears with skin $skin" inspect wait-visible $PANEL 40000
    screenshot_still "panel-skin-$skin"
    titles="$titles $(pixel_at "panel-skin-$skin" 1100 155)"
    inspect send $PANEL CVQuitNow
    inspect wait-gone $PANEL 10000
  done
  check_eq "every skin has its own title colour" 5 "$(tr ' ' '\n' <<<"$titles" | grep -c . | tr -d ' ')"
  check_eq "no two alike" 5 "$(tr ' ' '\n' <<<"$titles" | grep . | sort -u | wc -l | tr -d ' ')"
}

# Opens the output button's menu and picks the Nth destination item with the keyboard.
pick_output_item() {
  click_child $PANEL kCmdOutput
  wait_menu || return 1
  local i
  for ((i = 0; i < $1; i++)); do xdotool key Down; done
  xdotool key Return
  wait_menu_gone
}

scenario_panel_output_menu_sets_destination() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdOutput
  wait_menu
  screenshot_still output-menu
  xdotool key Escape
  wait_menu_gone
  # The keyboard walks the disabled heading too: heading, editor, clipboard.
  pick_output_item 3
  wait_setting "$(ROAMING_DIR)/cvc.db" CaptureDestination 1 5
  check_eq "clipboard chosen and saved at once" 1 "$(settings_get "$(ROAMING_DIR)/cvc.db" CaptureDestination)"
  # FTP without a server is explained, the settings open at their FTP tab, and with no server
  # set there the destination stays.
  pick_output_item 10
  local text
  text=$(inspect message-text 5000)
  check "FTP without a server is explained" grep -q 'FTP 服务器' <<<"$text"
  xdotool key Return
  wait_settings_tab 5
  check_eq "the settings open at the FTP tab" "$(settings_tabs_marked 5)" "$(settings_tabs)"
  check_eq "with the server box focused" " id=$(control_id IDC_SET_FTP_SERVER)" "$(inspect focus | grep -o ' id=[0-9]*$')"
  xdotool key Escape
  wait_window_gone '#32770'
  wait_idle $PANEL
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  check_eq "the destination stayed the clipboard" 1 "$(settings_get "$(ROAMING_DIR)/cvc.db" CaptureDestination)"
}

scenario_panel_imports_from_the_clipboard() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeFileOpen=true >/dev/null
  convert -size 123x45 gradient:red-blue "BMP3:$APP/clip.bmp"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  local seq
  seq=$(clipboard_seq)
  e2e_start_helper clipboard-bmp "$(windows_path "$APP/clip.bmp")"
  wait_clipboard_change "$seq"
  click_child $PANEL kCmdOpenFile
  wait_menu
  screenshot_still open-file-menu
  xdotool key Down Down Return
  check "the clipboard picture opens in the editor" inspect wait-visible CorvaneEditorWindow 10000
  wait_text_matches CorvaneEditorWindow IDC_EDITOR_STATUS '^大小: 123 x 45 '
  screenshot_still clipboard-in-editor
  check "with its size in the status bar" grep -q '^大小: 123 x 45 ' <<<"$(editor_status)"
  focus_desktop 640 400
  wait_foreground CorvaneEditorWindow
  xdotool key Escape
  answer_no_if_asked CorvaneEditorWindow
  check "the panel comes back" inspect wait-visible $PANEL 10000
}
