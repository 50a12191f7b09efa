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

MEASURE=CorvaneRulerMeasure
LENS_WINDOW=CorvaneRulerLens

# The ruler's button number N (0: orientation, 1: rectangle, 2: point to point, ...), clicked.
ruler_button() {  # N
  local x y
  x=$(($(window_field $RULER x) + 16 + 24 * $1 + 10))
  y=$(($(window_field $RULER y) + 39 + 10))
  move_pointer "$x" "$y"
  xdotool click 1
}

# A drag over the frozen desktop from X1,Y1 to X2,Y2, checking the label on the way (the window's
# title carries it) before the release.
measure_drag() {  # X1 Y1 X2 Y2 LABEL
  move_pointer "$1" "$2"
  xdotool mousedown 1
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
  move_pointer "$3" "$4"
  check "the label reads '$5' during the drag" wait_info $MEASURE "the label" " title=$(regex_quote "$5")\$"
  screenshot_still "measure-$(tr -dc 'a-z0-9' <<<"$5")"
  xdotool mouseup 1
}

scenario_ruler_buttons_measure_on_the_desktop_and_show_the_side_magnifier() {
  check "panel and ruler" ruler_start
  wait_idle $RULER
  # Point to point: the ruler makes way for a frozen desktop, and comes back after the release.
  ruler_button 2
  check "point to point covers the desktop" inspect wait-visible $MEASURE 10000
  check "the ruler steps aside" inspect wait-hidden $RULER 5000
  wait_foreground $MEASURE
  measure_drag 100 200 200 200 " D=100 px "
  check "the release ends the mode" inspect wait-gone $MEASURE 10000
  check "and brings the ruler back" inspect wait-visible $RULER 5000
  # Rectangle: width x height.
  ruler_button 1
  check "the rectangle mode covers the desktop" inspect wait-visible $MEASURE 10000
  wait_foreground $MEASURE
  measure_drag 100 100 250 180 " 150 px x 80 px "
  check "the release ends it" inspect wait-gone $MEASURE 10000
  inspect wait-visible $RULER 5000
  # The side magnifier (on by default) follows the pointer over the ruler and goes when it leaves.
  move_pointer 660 360
  check "the side magnifier shows at the monitor's bottom-right corner" \
    wait_info $LENS_WINDOW "the lens" ' visible=1 x=1024 y=500 w=256 h=300 '
  screenshot_still ruler-lens
  move_pointer 640 700
  check "it goes when the pointer leaves the ruler" inspect wait-hidden $LENS_WINDOW 5000
  # Turned off from the menu (its eleventh entry), it stays away.
  move_pointer 640 400
  xdotool click 3
  wait_menu
  local i
  for i in $(seq 11); do xdotool key Down; done
  xdotool key Return
  wait_menu_gone
  wait_setting "$(ROAMING_DIR)/cvc.db" RulerMagnifier false
  move_pointer 660 360
  check "no lens once it is off" test "$(window_field $LENS_WINDOW visible)" = 0
}
