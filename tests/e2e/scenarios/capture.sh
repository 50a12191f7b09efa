# Captures taken by the real program, delivered by auto-save: the files hold the screen's pixels.

autosave_settings() {  # FORMAT-CODE TEMPLATE [KEY=VALUE...]
  local format=$1 template=$2
  shift 2
  mkdir -p "$(ROAMING_DIR)" "$WINEPREFIX/drive_c/shots"
  rm -rf "$WINEPREFIX/drive_c/shots"/*
  rm -f "$(LOCAL_DIR)/cvc.db"  # the local copy would be read first
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" CaptureDestination=3 'AutoOutputFolder=C:\\shots' \
    "AutoOutputFormat=$format" "FilenameTemplate=$template" "$@" >/dev/null
}

shots() { ls "$WINEPREFIX/drive_c/shots" 2>/dev/null; }

differs_area() { ! same_area "$@"; }

# Waits until the auto-save folder holds a finished file (no temporary file left).
shots_finished() {
  local now
  now=$(shots)
  [ -n "$now" ] && ! grep -q '\.tmp' <<<"$now"
}
wait_shots() { wait_until "${1:-15}" "a finished file in the auto-save folder" shots_finished; }
wait_shot() { wait_file "$WINEPREFIX/drive_c/shots/$1" "${2:-15}"; }  # NAME [LIMIT]

# Pixel difference count between the same area of two images.
same_area() {  # A B GEOMETRY [GEOMETRY-IN-B]
  local a="$E2E_WORK/crop-a.png" b="$E2E_WORK/crop-b.png" diff
  convert "$1" -crop "$3" +repage "$a" && convert "$2" -crop "${4:-$3}" +repage "$b" || return 1
  diff=$(compare -metric AE "$a" "$b" null: 2>&1)
  [ "$diff" = 0 ]
}

scenario_capture_full_screen_by_hotkey_to_png() {
  autosave_settings 3 'shot_#####' AutoSerial=7
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper pattern 100 100 400 300 20000
  wait_pattern 100 100 400 300
  screenshot_still before-capture
  focus_desktop 640 600
  xdotool key Print
  wait_shots
  check_eq "the file is named by the template and counter" "shot_00007.png" "$(shots)"
  local file="$WINEPREFIX/drive_c/shots/shot_00007.png"
  check_eq "it shows the whole screen" "1280x800" "$(identify -format '%wx%h' "$file" 2>/dev/null)"
  check "the test pattern's pixels are exactly those on the screen" same_area "$file" "$E2E_OUT/before-capture.png" 400x300+100+100
  check "the panel is not in the picture" test "$(convert "$file" -format '%[pixel:p{1100,175}]' info:)" != \
    "$(convert "$E2E_OUT/before-capture.png" -format '%[pixel:p{1100,175}]' info:)"
  check "the panel is back" inspect wait-visible $PANEL 5000
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  check_eq "the counter advanced in the saved settings" 8 "$(settings_get "$(ROAMING_DIR)/cvc.db" AutoSerial)"
}

scenario_capture_jpeg_and_gif_options() {
  autosave_settings 2 'q_#' AutoJPEGQuality=55
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdFullScreen   # from the toolbar
  wait_shots
  check_eq "a JPEG was written" "q_1.jpg" "$(shots)"
  check_eq "with the quality asked for" 55 "$(identify -format '%Q' "$WINEPREFIX/drive_c/shots/q_1.jpg" 2>/dev/null)"
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  autosave_settings 1 'g_#' AutoGIFColor=2 AutoSerial=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdFullScreen
  wait_shots
  check_eq "a GIF was written" "g_1.gif" "$(shots)"
  local colours
  colours=$(identify -format '%k' "$WINEPREFIX/drive_c/shots/g_1.gif" 2>/dev/null)
  check "with at most 16 colours (got $colours)" test "${colours:-999}" -le 16
}

scenario_capture_fixed_region() {
  autosave_settings 3 'fixed_#' AutoSerial=1 FixedSizeW=400 FixedSizeH=300
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper pattern 100 100 400 300 40000
  wait_pattern 100 100 400 300
  screenshot_still fixed-before
  click_child $PANEL kCmdFixed
  check "the overlay covers the screen" inspect wait-visible CorvaneCaptureOverlay 10000
  wait_foreground CorvaneCaptureOverlay
  move_pointer 300 250
  screenshot_still fixed-overlay
  xdotool click 1
  wait_shots
  check_eq "a click takes the frame" "fixed_1.png" "$(shots)"
  check "exactly the pixels under the frame" same_area "$WINEPREFIX/drive_c/shots/fixed_1.png" "$E2E_OUT/fixed-before.png" 400x300+0+0 400x300+100+100
  check_eq "at the frame's size" "400x300" "$(identify -format '%wx%h' "$WINEPREFIX/drive_c/shots/fixed_1.png")"

  # Near the left edge, with the frame made two pixels wider: the part off the screen is white.
  wait_window $PANEL
  click_child $PANEL kCmdFixed
  wait_window CorvaneCaptureOverlay
  wait_foreground CorvaneCaptureOverlay
  focus_desktop 50 400
  wait_pointer 50 400
  xdotool key shift+Right shift+Right Return
  wait_shot fixed_2.png
  local f="$WINEPREFIX/drive_c/shots/fixed_2.png"
  check_eq "Shift+Right twice: two pixels wider" "402x300" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check_eq "the columns left of the desktop are white" "white" \
    "$(convert "$f" -crop 150x300+0+0 +repage -format '%[fx:minima.r==1 && minima.g==1 && minima.b==1 ? 1 : 0]' info: 2>/dev/null | sed 's/^1$/white/')"
  check "the next column is the screen" test "$(convert "$f" -format '%[pixel:p{151,10}]' info:)" != "white"

  # Esc ends the overlay with nothing saved. A capture is delivered before the panel comes back,
  # so once it is back there is nothing more to wait for.
  wait_window $PANEL
  click_child $PANEL kCmdFixed
  wait_window CorvaneCaptureOverlay
  wait_foreground CorvaneCaptureOverlay
  focus_desktop 640 400
  xdotool key Escape
  wait_window_gone CorvaneCaptureOverlay
  wait_window $PANEL
  check_eq "Esc: no file" 2 "$(shots | wc -l | tr -d ' ')"
  check "the panel is back" inspect wait-visible $PANEL 5000

  # F2 opens the size dialog: a size typed there is the frame's.
  click_child $PANEL kCmdFixed
  wait_window CorvaneCaptureOverlay
  wait_foreground CorvaneCaptureOverlay
  focus_desktop 640 400
  xdotool key F2
  check "F2 opens the size dialog" inspect wait-visible '#32770' 5000
  check "titled 更改大小" grep -q 'title=更改大小' <<<"$(inspect info '#32770')"
  wait_typing_in_dialog
  screenshot_still fixed-size-dialog
  xdotool type --delay 30 300
  xdotool key Tab
  xdotool type --delay 30 200
  xdotool key Return
  check "the dialog closes" inspect wait-gone '#32770' 5000
  wait_foreground CorvaneCaptureOverlay
  xdotool key Return
  wait_shot fixed_3.png
  check_eq "the frame took the typed size" "300x200" \
    "$(identify -format '%wx%h' "$WINEPREFIX/drive_c/shots/fixed_3.png" 2>/dev/null)"
}

scenario_capture_auto_save_pdf() {
  autosave_settings 5 'doc_#' AutoSerial=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdFullScreen
  wait_shots
  check_eq "a PDF was written" "doc_1.pdf" "$(shots)"
  local f="$WINEPREFIX/drive_c/shots/doc_1.pdf"
  check "it is a sound PDF" qpdf --check "$f"
  check_eq "of one page" 1 "$(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/ {print $2}')"
  check "holding the screen as one image" test "$(pdfimages -list "$f" 2>/dev/null | awk 'NR>2' | wc -l)" -ge 1
}

scenario_capture_pdf_with_page_numbers() {
  autosave_settings 5 'num_#' AutoSerial=1 AutoPDF_ShowPageN=true
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdFullScreen
  wait_shots
  check_eq "a PDF was written" "num_1.pdf" "$(shots)"
  local f="$WINEPREFIX/drive_c/shots/num_1.pdf"
  check "it is a sound PDF" qpdf --check "$f"
  pdftoppm -r 50 -png "$f" "$E2E_WORK/num" 2>/dev/null
  check "it renders" test -s "$E2E_WORK/num-1.png"
}

scenario_capture_active_window_delay_and_repeat() {
  autosave_settings 3 'win_#' AutoSerial=1 IncludeRepeatLast=true
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper pattern 200 150 320 240 60000
  wait_pattern 200 150 320 240
  wait_foreground CorvaneTestPattern
  screenshot_still active-before
  focus_desktop 900 600
  xdotool key alt+Print
  wait_shots
  check_eq "the active window was captured" "win_1.png" "$(shots)"
  local f="$WINEPREFIX/drive_c/shots/win_1.png"
  check_eq "at the window's size" "320x240" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "with the window's pixels" same_area "$f" "$E2E_OUT/active-before.png" 320x240+0+0 320x240+200+150

  # Repeat takes the same window again.
  wait_window $PANEL
  wait_enabled $PANEL kCmdRepeat
  click_child $PANEL kCmdRepeat
  wait_shot win_2.png
  check_eq "repeat captured the same window" "320x240" "$(identify -format '%wx%h' "$WINEPREFIX/drive_c/shots/win_2.png" 2>/dev/null)"

  # A three-second delay comes before the capture.
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  autosave_settings 3 'late_#' AutoSerial=1 DelayBeforeCapture=3
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  local start=$SECONDS
  click_child $PANEL kCmdFullScreen
  wait_shots
  local took=$((SECONDS - start))
  check "the delay held the capture back ($took s)" test "$took" -ge 3
}

scenario_capture_includes_the_pointer() {
  autosave_settings 3 'ptr_#' AutoSerial=1 DisplayMouseCursor=true CaptureMultiScreens=true
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper pattern 100 100 400 300 40000
  wait_pattern 100 100 400 300
  screenshot_still pointer-before
  focus_desktop 300 250
  wait_pointer 300 250
  xdotool key Print
  wait_shots
  check_eq "captured" "ptr_1.png" "$(shots)"
  local f="$WINEPREFIX/drive_c/shots/ptr_1.png"
  check "the pointer is drawn where it was" differs_area "$f" "$E2E_OUT/pointer-before.png" 12x12+300+250
  check "and nowhere else" same_area "$f" "$E2E_OUT/pointer-before.png" 150x100+100+100
}

scenario_capture_reaches_the_editor() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" CaptureDestination=0 >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper pattern 100 100 400 300 40000
  wait_pattern 100 100 400 300
  click_child $PANEL kCmdFullScreen
  check "the capture opens in the editor" inspect wait-visible CorvaneEditorWindow 15000
  screenshot_still capture-in-editor
  check_eq "the panel stays out of the way meanwhile" 0 "$(window_field $PANEL visible)"
  focus_desktop 640 400
  wait_foreground CorvaneEditorWindow
  xdotool key Escape
  answer_no_if_asked CorvaneEditorWindow
  check "the editor closes" inspect wait-gone CorvaneEditorWindow 10000
  check "and the panel comes back" inspect wait-visible $PANEL 10000
}

scenario_capture_pdf_over_a_locked_file_keeps_the_old_one() {
  # Auto-save to PDF under a fixed name over a file another program holds open: the save fails
  # with a message, the old file is left as it was and no temporary file stays behind.
  autosave_settings 5 'report'
  printf 'old report' >"$WINEPREFIX/drive_c/shots/report.pdf"
  e2e_start_helper hold-file 'C:\shots\report.pdf' 60000
  wait_window_exists CorvaneFileHolder 20
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdFullScreen
  check_has "the failed save is reported" '保存文件失败' "$(inspect message-text 15000)"
  xdotool key Return
  check_eq "the old file is intact" "old report" "$(cat "$WINEPREFIX/drive_c/shots/report.pdf")"
  check_eq "and nothing else is in the folder" "report.pdf" "$(ls "$WINEPREFIX/drive_c/shots")"
  e2e_kill $E2E_HELPER hold-file
}
