# The recorder and the crosshair: command lines and command words in both directions.

peer_log_has() { grep -q -- "$1" "$CORVANE_PEER_LOG_LINUX"; }

scenario_recorder_gets_show_me_on_second_start() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  click_child $PANEL kCmdRecorder
  check "recorder starts" inspect wait $RECORDER 10000
  check "panel hides while recording" inspect wait-hidden $PANEL 5000
  check "recorder got its option code" peer_log_has '\[211\]\]*$'
  e2e_start CVCapture.exe
  wait_peer_log 'recv ShowMe'
  check "recorder received show-me" peer_log_has 'recv ShowMe'
  inspect send $RECORDER CVQuitNow
  check "panel comes back when the recorder ends" inspect wait-visible $PANEL 10000
}

scenario_crosshair_start_style_and_quit() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeCrosshair=true CHColor=65280 CHStyle=0 >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check "crosshair button shown" inspect child $PANEL kCmdCrosshair >/dev/null
  click_child $PANEL kCmdCrosshair
  check "crosshair starts" inspect wait $CROSSHAIR 10000
  wait_peer_log 'start \['
  check "crosshair command line" peer_log_has 'start \[[0-9]*\] \[3\] \[1\] \[65280\] \[0\] \[1\] \[1\] \[0\] \[0\] \[[0-9]*\]$'
  xdotool mousemove 300 300
  screenshot crosshair
  e2e_start CVCrossHair.exe --send-to-panel CVCH_2
  wait_peer_log 'sent CVCH_2'
  click_child $PANEL kCmdCrosshair
  check "crosshair stopped by the panel" inspect wait-gone $CROSSHAIR 5000
  check "crosshair received quit" peer_log_has 'recv CVQuitNow'
  inspect send $PANEL CVQuitNow
  check "panel exits" inspect wait-gone $PANEL 10000
  check_eq "style from the crosshair saved" 2 "$(settings_get "$(ROAMING_DIR)/cvc.db" CHStyle)"
}
