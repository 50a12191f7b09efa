# The screen ruler: where it opens, a measured span, opacity steps and the calibration box.

RULER=CorvaneScreenRuler
INPUT_BOX=CorvaneInputBox

ruler_start() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeRuler=true >/dev/null
  e2e_start CVCapture.exe
  inspect wait-visible $PANEL 40000 || return 1
  wait_idle $PANEL
  click_child $PANEL kCmdRuler
  inspect wait-visible $RULER 10000
}

ruler_title() { inspect info $RULER | sed -n "s/.* title=//p"; }

# The calibration box from the context menu (its seventh entry), answered with VALUE.
ruler_calibrate() {  # X Y VALUE
  xdotool mousemove "$1" "$2" click 3
  wait_menu
  xdotool key Down Down Down Down Down Down Down Return
  wait_window $INPUT_BOX
  wait_foreground $INPUT_BOX
  xdotool key ctrl+a
  xdotool type --delay 20 "$3"
  xdotool key Return
  wait_window_gone $INPUT_BOX
}

scenario_ruler_measures_a_span_steps_opacity_and_checks_calibration() {
  check "panel and ruler" ruler_start
  check_eq "500 x 100, centred" "390,350,500,100" \
    "$(window_field $RULER x),$(window_field $RULER y),$(window_field $RULER w),$(window_field $RULER h)"
  wait_info $RULER "the ruler's own length in the readout" ' title=W=500 px$'
  screenshot_still ruler-open
  # A drag on the top scale from pixel 100 to pixel 199 measures 100 pixels.
  xdotool mousemove 490 355
  wait_pointer 490 355
  xdotool mousedown 1
  xdotool mousemove 540 355
  xdotool mousemove 589 355
  wait_pointer 589 355
  xdotool mouseup 1
  wait_info $RULER "the span in the readout" ' title=D=100 px$'
  check_eq "the readout" "D=100 px" "$(ruler_title)"
  screenshot_still ruler-span
  # Minus twice: 95 %, then 90 %.
  xdotool key minus
  wait_setting "$(ROAMING_DIR)/cvc.db" RulerOpacity 95
  xdotool key minus
  wait_setting "$(ROAMING_DIR)/cvc.db" RulerOpacity 90
  wait_info $RULER "the window drawn at 90 %" ' alpha=230 '
  # Calibration: 71 pixels per inch is refused, 72 is stored as 720.
  ruler_calibrate 640 400 71
  check_eq "71 refused" "960" "$(settings_get "$(ROAMING_DIR)/cvc.db" RulerPPI)"
  ruler_calibrate 640 400 72
  wait_setting "$(ROAMING_DIR)/cvc.db" RulerPPI 720
  xdotool mousemove 640 400
  xdotool key Escape
  check "Esc closes the ruler" inspect wait-gone $RULER 10000
  check_eq "its place remembered" "390,350,500" "$(for k in RulerX RulerY RulerW; do settings_get "$(ROAMING_DIR)/cvc.db" $k; done | paste -sd,)"
}
