# The screen colour picker, on a window of one known colour.

OVERLAY=CorvaneCaptureOverlay

# Starts the panel with the picker's button shown and a pure blue window at 300,300 (200 x 200).
picker_start() {  # PICKER_DEST
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludePicker=true "PickerDest=$1" >/dev/null
  e2e_start CVCapture.exe
  inspect wait-visible $PANEL 40000 || return 1
  wait_idle $PANEL
  e2e_start_helper pattern 300 300 200 200 120000 '#0000FF'
  wait_until 10 "the blue window" e2e_screen_shows 400 400 "0,0,255"
}

picker_open() {
  click_child $PANEL kCmdPicker
  inspect wait-visible $OVERLAY 10000 || return 1
  move_pointer 400 400
  wait_inspect 5 "the picker's panel" '^([^ ]+ ){5}1 ' descendant $OVERLAY class=CorvanePickerPanel
  wait_foreground $OVERLAY
}

wait_clipboard_text() {  # SEQ
  wait_inspect 10 "text on the clipboard" "^seq=(?!$1 )[0-9]+ formats=(.*,)?13(,|\$)" clipboard
}

scenario_picker_copies_the_decimal_text_of_pure_blue() {
  check "panel and blue window" picker_start 2
  check "the picker opens over the frozen screen" picker_open
  screenshot_still picker-overlay
  local seq
  seq=$(clipboard_seq)
  xdotool click 1
  check "a click closes it" inspect wait-gone $OVERLAY 10000
  wait_clipboard_text "$seq"
  check_eq "the clipboard has the decimal text" "16711680" "$(inspect clipboard-text)"
  check "and no result window opened" test "$(inspect count '#32770')" = 0
  # A right click cancels: the clipboard stays.
  check "the picker opens again" picker_open
  seq=$(clipboard_seq)
  xdotool click 3
  check "a right click closes it" inspect wait-gone $OVERLAY 10000
  check_eq "without touching the clipboard" "$seq" "$(clipboard_seq)"
  # The arrow keys move the pointer by one pixel.
  check "and once more" picker_open
  move_pointer 400 400
  xdotool key Right
  check "Right: one pixel right" wait_pointer 401 400
  # One key at a time: the system takes a moment to see the pointer where the last key put it.
  xdotool key Right
  check "Right again: one more" wait_pointer 402 400
  xdotool key Down
  check "Down: one pixel down" wait_pointer 402 401
  xdotool key Escape
  check "Esc closes it" inspect wait-gone $OVERLAY 10000
}

scenario_picker_result_window_copies_the_hex_text() {
  check "panel and blue window" picker_start 0
  check "the picker opens" picker_open
  xdotool click 1
  check "the result window opens" inspect wait-visible '#32770' 10000
  wait_text '#32770' IDC_PICK_HEX 0000FF
  check_eq "red, green, blue" "0 0 255" "$(for f in IDC_PICK_RED IDC_PICK_GREEN IDC_PICK_BLUE; do inspect descendant '#32770' $f | cut -d' ' -f7-; done | xargs)"
  check_eq "decimal" "16711680" "$(inspect descendant '#32770' IDC_PICK_DECIMAL | cut -d' ' -f7-)"
  screenshot_still picker-result
  local seq
  seq=$(clipboard_seq)
  click_child '#32770' IDC_PICK_COPY_HEX
  check "the copy button closes the window" inspect wait-gone '#32770' 10000
  wait_clipboard_text "$seq"
  check_eq "and puts the hex text on the clipboard" "0000FF" "$(inspect clipboard-text)"
}
