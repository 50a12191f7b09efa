# The capture panel's place and its auto-hide bar.

parked_settings() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" LastMainX=500 LastMainY=0 LastDeskWidth=1280 LastDeskHeight=800 >/dev/null
}

scenario_panel_parked_at_top_collapses_and_opens() {
  parked_settings
  xdotool mousemove 600 20
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  check_eq "at its remembered place" "500,0" "$(window_field $PANEL x),$(window_field $PANEL y)"
  xdotool mousemove 200 500
  sleep 3
  check_eq "collapsed to the bar once the pointer left" "50x4" "$(window_field $PANEL w)x$(window_field $PANEL h)"
  screenshot panel-bar
  xdotool mousemove 520 1
  sleep 1
  check_eq "the pointer on the bar opens it" "259x50" "$(window_field $PANEL w)x$(window_field $PANEL h)"
  check_eq "where it was" "500,0" "$(window_field $PANEL x),$(window_field $PANEL y)"
}

scenario_panel_silent_start_parked_begins_as_bar() {
  parked_settings
  xdotool mousemove 200 500
  e2e_start CVCapture.exe -Silent
  check "panel window exists" inspect wait $PANEL 20000
  sleep 2
  check_eq "visible as the bar" "1:50x4" "$(window_field $PANEL visible):$(window_field $PANEL w)x$(window_field $PANEL h)"
  inspect send $PANEL ShowMe
  sleep 1
  check_eq "show-me opens it" "259x50" "$(window_field $PANEL w)x$(window_field $PANEL h)"
}

scenario_panel_default_places() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  check_eq "upper right by default" "1003,150" "$(window_field $PANEL x),$(window_field $PANEL y)"
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  # The administrator's switch puts it in the lower right corner (above the taskbar).
  rm -f "$(ROAMING_DIR)/cvc.db" "$(LOCAL_DIR)/cvc.db"
  printf '[AdditionalSettings]\r\nDefaultScreenPositionLowerRight=yes\r\n' >"$APP/AdditionalSettings.ini"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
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
    check "panel appears with skin $skin" inspect wait-visible $PANEL 20000
    sleep 1
    screenshot "panel-skin-$skin"
    titles="$titles $(pixel_at "panel-skin-$skin" 1100 155)"
    inspect send $PANEL CVQuitNow
    inspect wait-gone $PANEL 10000
  done
  check_eq "every skin has its own title colour" 5 "$(tr ' ' '\n' <<<"$titles" | grep -c . | tr -d ' ')"
  check_eq "no two alike" 5 "$(tr ' ' '\n' <<<"$titles" | grep . | sort -u | wc -l | tr -d ' ')"
}

# Opens the output button's menu and picks the Nth destination item with the keyboard.
pick_output_item() {
  click_child $PANEL 115
  sleep 1
  local i
  for ((i = 0; i < $1; i++)); do xdotool key Down; done
  xdotool key Return
  sleep 1
}

scenario_panel_output_menu_sets_destination() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  click_child $PANEL 115
  sleep 1
  screenshot output-menu
  xdotool key Escape
  sleep 0.5
  # The keyboard walks the disabled heading too: heading, editor, clipboard.
  pick_output_item 3
  check_eq "clipboard chosen and saved at once" 1 "$(settings_get "$(ROAMING_DIR)/cvc.db" CaptureDestination)"
  # FTP without a server is refused with a message; the destination stays.
  pick_output_item 10
  local text
  text=$(inspect message-text 5000)
  check "FTP without a server is explained" grep -q 'FTP 服务器' <<<"$text"
  xdotool key Return
  sleep 1
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  check_eq "the destination stayed the clipboard" 1 "$(settings_get "$(ROAMING_DIR)/cvc.db" CaptureDestination)"
}

scenario_panel_imports_from_the_clipboard() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeFileOpen=true >/dev/null
  convert -size 123x45 gradient:red-blue "BMP3:$APP/clip.bmp"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 20000
  e2e_start wininspect.exe clipboard-bmp "$(winepath -w "$APP/clip.bmp")"
  sleep 2
  click_child $PANEL 101   # the open-file button
  sleep 1
  screenshot open-file-menu
  xdotool key Down Down Return
  check "the clipboard picture opens in the editor" inspect wait-visible CorvaneEditorWindow 10000
  sleep 1
  screenshot clipboard-in-editor
  check "with its size in the status bar" grep -q '^大小: 123 x 45 ' <<<"$(editor_status)"
  focus_desktop 640 400
  xdotool key Escape
  if inspect message-text 3000 >/dev/null; then xdotool key n; fi
  check "the panel comes back" inspect wait-visible $PANEL 10000
}
