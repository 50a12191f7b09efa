# Two monitors of different heights side by side, (0,0)-(1280,800) and (1280,0)-(2304,600): run by
# scripts/test.sh on an Xorg display with two outputs, outside any Wine desktop.

scenario_dual_full_screen_spans_both_monitors() {
  check_eq "Wine sees two monitors" 2 "$(inspect monitors | grep -c .)"
  autosave_settings 3 'dual_#' AutoSerial=1 CaptureMultiScreens=true
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper pattern 1400 100 300 200 40000
  wait_pattern 1400 100 300 200
  click_child $PANEL kCmdFullScreen
  wait_shots
  check_eq "the whole desktop was captured" "dual_1.png" "$(shots)"
  local f="$WINEPREFIX/drive_c/shots/dual_1.png"
  check_eq "at the size of both monitors" "2304x800" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check_eq "white below the shorter monitor" "white" \
    "$(convert "$f" -crop 1024x200+1280+600 +repage -format '%[fx:minima.r==1 && minima.g==1 && minima.b==1 ? 1 : 0]' info: 2>/dev/null | sed 's/^1$/white/')"
  check "the second monitor's pixels are there" test "$(convert "$f" -format '%[pixel:p{1450,150}]' info:)" != "white"
}
