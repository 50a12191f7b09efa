# The editor's pixel effects: the negative of a selection, the adjust-colours window (its preview
# and one undo step for OK), the sharpen / blur dialog, the spotlight and the reflection. Pixels are
# checked on what the editor copies. Helpers from editor.sh, editor_image.sh and editor_select.sh.

# A 120 x 80 selection in the middle of the view (Ctrl+J).
adjust_select_middle() {
  editor_focus_view
  xdotool key ctrl+j
  wait_editor_dialog 设置选择区域大小
  wait_typing_in_dialog
  xdotool type --delay 30 120
  xdotool key Tab
  xdotool type --delay 30 80
  xdotool key Return
  wait_window_gone '#32770'
  wait_selection_size 120 80
}

# The whole picture as the editor copies it without a selection, once the status shows its size.
adjust_copy_all() {  # FILE [WIDTH HEIGHT]
  rm -f "$1"
  editor_focus_view
  xdotool key ctrl+d
  wait_inspect 5 "no selection" "^([^ ]+ ){6}大小: ${2:-300} x ${3:-200} " descendant $EDITOR IDC_EDITOR_STATUS
  select_copy_to_file "$1" ctrl+c
}

# The centre of a control of the dialog in front, on the screen.
adjust_control_centre() {  # CONTROL
  local rect x y w h
  rect=$(inspect descendant '#32770' "$1") || return 1
  read -r x y w h _ <<<"$rect"
  echo "$((x + w / 2)) $((y + h / 2))"
}

scenario_adjust_negative_of_a_selection_changes_only_it() {
  editor_green_picture
  check "the picture opens" editor_open "$GREEN"
  adjust_select_middle
  xdotool key ctrl+i
  wait_undo_possible
  screenshot_still adjust-negative
  local f="$E2E_WORK/negative.bmp"
  check "the picture is copied" adjust_copy_all "$f"
  check_eq "inside the selection: the negative of green" "255,63,255" "$(select_pixel "$f" 150 100)"
  check_eq "outside it: still green" "0,192,0" "$(select_pixel "$f" 5 5)"
  check_eq "the far corner too" "0,192,0" "$(select_pixel "$f" 295 195)"
  # Undo brings the green and the selection back.
  editor_focus_view
  xdotool key ctrl+z
  check "undo leaves nothing to undo" wait_nothing_to_undo
  check "and the selection is back" wait_selection_size 120 80
  xdotool key Escape
  answer_no_if_asked $PANEL
  inspect wait-gone $EDITOR 10000 >/dev/null
}

scenario_adjust_colours_preview_and_one_undo_step() {
  editor_green_picture
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" BCGKeepSettings=true LastZoomSize=2 >/dev/null
  check "the picture opens" editor_open "$GREEN"
  editor_focus_view
  xdotool key ctrl+e
  wait_editor_dialog 调整颜色
  wait_foreground '#32770'
  screenshot_still adjust-colours-open
  # The preview shows the picture unchanged, centred in the pane (best fit keeps 300 x 200).
  local cx cy
  read -r cx cy <<<"$(adjust_control_centre IDC_AC_PREVIEW)"
  check "the preview shows the green" wait_screen_colour "$cx" "$cy" 0,192,0
  click_child '#32770' IDC_AC_BRIGHTNESS_EDIT
  wait_focus IDC_AC_BRIGHTNESS_EDIT
  xdotool key ctrl+a
  xdotool type --delay 30 50
  wait_text '#32770' IDC_AC_BRIGHTNESS_EDIT 50
  check "the preview follows the brightness" wait_screen_colour "$cx" "$cy" 50,242,50
  check "the reset button shows for a changed value" wait_inspect 5 "the X shown" '^([^ ]+ ){5}1 ' descendant '#32770' IDC_AC_BRIGHTNESS_RESET
  screenshot_still adjust-colours-brighter
  click_child '#32770' IDC_AC_SIDE
  local pane pw
  pane=$(inspect descendant '#32770' IDC_AC_PREVIEW)
  read -r _ _ pw _ _ <<<"$pane"
  check "side by side: before on the left, after on the right" poll 10 adjust_side_by_side_shows "$cx" "$cy" $((pw / 4))
  screenshot_still adjust-colours-side-by-side
  click_child '#32770' IDOK
  wait_window_gone '#32770' 20
  wait_undo_possible
  local f="$E2E_WORK/brighter.bmp"
  check "the picture is copied" adjust_copy_all "$f"
  check_eq "the picture is 50 brighter" "50,242,50" "$(select_pixel "$f" 10 10)"
  editor_focus_view
  xdotool key ctrl+z
  check "one undo step: undoing it leaves none" wait_nothing_to_undo
  xdotool key Escape
  answer_no_if_asked $PANEL
  inspect wait-gone $EDITOR 10000 >/dev/null
  check "the mode is kept" wait_setting "$(ROAMING_DIR)/cvc.db" LastZoomSize 3
}

# Side by side: the unadjusted green left of the middle, the brighter one right of it.
adjust_side_by_side_shows() {  # CX CY QUARTER
  local left right
  left=$(screen_colours $(($1 - $3)) $(($2 + 11)))
  right=$(screen_colours $(($1 + $3)) $(($2 + 11)))
  [ "$left" = "0,192,0" ] && [ "$right" = "50,242,50" ]
}

scenario_adjust_sharpen_blur_dialog_and_spotlight() {
  editor_green_picture
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" LastSharpFun=2 SBKeepSettings=true LastSharpBlur=30 \
    SpotlightEdge=2 SpotlightDark=0 SpotlightBlur=0 SpotlightGray=false >/dev/null
  check "the picture opens" editor_open "$GREEN"
  editor_focus_view
  xdotool key u
  wait_editor_dialog "锐化 / 模糊"
  wait_foreground '#32770'
  check "the kept amount comes back" wait_text '#32770' IDC_SB_AMOUNT 30
  screenshot_still adjust-sharpen-blur
  # Esc: nothing applied, no undo step.
  xdotool key Escape
  wait_window_gone '#32770'
  check "Esc leaves nothing to undo" wait_nothing_to_undo

  # Spotlight on the middle: stored brightening, blur and grey all off open at -5; far outside
  # every channel is halved.
  adjust_select_middle
  xdotool key o
  wait_editor_dialog 聚光灯
  check "the brightening opens at -5" wait_text '#32770' IDC_SPOT_BRIGHTEN_EDIT -5
  screenshot_still adjust-spotlight
  click_child '#32770' IDOK
  wait_window_gone '#32770'
  wait_undo_possible
  local f="$E2E_WORK/spotlight.bmp"
  check "the picture is copied" adjust_copy_all "$f"
  check_eq "inside the spotlight nothing changes" "0,192,0" "$(select_pixel "$f" 150 100)"
  check_eq "far outside it is darker by half" "0,96,0" "$(select_pixel "$f" 2 2)"
  xdotool key Escape
  answer_no_if_asked $PANEL
  inspect wait-gone $EDITOR 10000 >/dev/null
  check "the spotlight settings are stored" wait_setting "$(ROAMING_DIR)/cvc.db" SpotlightDark -5
}

scenario_adjust_reflection_replaces_the_picture_in_one_undo_step() {
  editor_green_picture
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" ReflectRotate=0 ReflectSize=50 ReflectOpac=50 ReflectDist=0 \
    ReflectSD=false >/dev/null
  check "the picture opens" editor_open "$GREEN"
  editor_focus_view
  xdotool key f
  wait_editor_dialog 倒影效果
  wait_foreground '#32770'
  check "the stored size comes back" wait_text '#32770' IDC_RF_SIZE_EDIT 50
  # The picture takes the upper part of its reflection, which is centred in the pane.
  local cx cy
  read -r cx cy <<<"$(adjust_control_centre IDC_RF_PREVIEW)"
  check "the preview shows the picture" wait_screen_colour "$cx" "$cy" 0,192,0
  screenshot_still adjust-reflection
  click_child '#32770' IDC_RF_OPACITY_EDIT
  wait_focus IDC_RF_OPACITY_EDIT
  xdotool key ctrl+a
  xdotool type --delay 30 100
  wait_text '#32770' IDC_RF_OPACITY_EDIT 100
  click_child '#32770' IDOK
  wait_window_gone '#32770' 20
  wait_undo_possible
  # 300 x 200 with half its height reflected, less one row: 300 x 299.
  local f="$E2E_WORK/reflection.bmp"
  check "the reflection is copied" adjust_copy_all "$f" 300 299
  check_eq "the picture on top" "0,192,0" "$(select_pixel "$f" 10 10)"
  check_eq "its mirror starts at full strength" "0,192,0" "$(select_pixel "$f" 150 200)"
  check_eq "and fades out into the white" "254,255,254" "$(select_pixel "$f" 150 298)"
  editor_focus_view
  xdotool key ctrl+z
  check "one undo step: undoing it leaves none" wait_nothing_to_undo
  check "undo brings the picture's size back" wait_inspect 5 "the old size" "^([^ ]+ ){6}大小: 300 x 200 " \
    descendant $EDITOR IDC_EDITOR_STATUS
  xdotool key Escape
  answer_no_if_asked $PANEL
  inspect wait-gone $EDITOR 10000 >/dev/null
  check "the opacity is stored" wait_setting "$(ROAMING_DIR)/cvc.db" ReflectOpac 100
}

# Dark pixels (every channel below 100) on screen row Y between X1 and X2.
adjust_dark_run() {  # Y X1 X2
  local grab="$E2E_WORK/viewer-grab.png"
  import -window root "$grab" 2>/dev/null || return 1
  convert "$grab" -crop "$(($3 - $2))x1+$2+$1" +repage -fx 'r<0.4&&g<0.4&&b<0.4 ? 1 : 0' \
    -format '%[fx:round(mean*w)]' info: 2>/dev/null
}

adjust_dark_run_is() {  # N Y X1 X2
  [ "$(adjust_dark_run "$2" "$3" "$4")" = "$1" ]
}

scenario_adjust_viewer_opens_a_dropped_file_and_its_loupe_magnifies() {
  editor_pictures
  local pic="$PICS/line.png"
  # A black line two pixels wide on white, down the middle of a 400 x 300 picture.
  [ -f "$pic" ] || convert -size 400x300 xc:white -fill black -draw "rectangle 200,0 201,299" "$pic"
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" DropToFullScreenViewer=true MagnifierRatio=1 MagnifierSize=2 \
    MagnifierShape=0 SmoothMagnifier=false >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  drop_file_on_panel "$pic"
  check "the dropped picture opens full screen" inspect wait-visible CorvaneFullScreenViewer 10000
  wait_foreground CorvaneFullScreenViewer
  # Smaller than the screen: shown at 100 %, centred, so the line is two pixels wide.
  move_pointer 100 700
  local lx=$((1280 / 2 - 200 + 200)) ly=$((800 / 2))
  check "the picture is centred at 100 %" wait_screen_colour $((lx - 150)) "$ly" 255,255,255
  check "the line is two pixels wide" wait_until 5 "a two-pixel line" adjust_dark_run_is 2 $((ly + 30)) $((lx - 60)) $((lx + 60))
  screenshot_still viewer-open
  # The loupe at the line: magnified twice, four pixels wide around the pointer.
  move_pointer $((lx + 1)) "$ly"
  xdotool mousedown 1
  check "the loupe magnifies the line" wait_until 5 "a four-pixel line" adjust_dark_run_is 4 $((ly + 30)) $((lx - 60)) $((lx + 60))
  screenshot viewer-loupe
  xdotool mouseup 1
  check "releasing closes the loupe" wait_until 5 "a two-pixel line again" adjust_dark_run_is 2 $((ly + 30)) $((lx - 60)) $((lx + 60))
  # The information panel at the right edge.
  move_pointer 1278 "$ly"
  screenshot_still viewer-info
  # F12 opens the settings over the viewer; closing them comes back to it.
  move_pointer 100 700
  xdotool key F12
  check "F12 opens the settings dialog" inspect wait-visible '#32770' 10000
  wait_foreground '#32770'
  screenshot_still viewer-settings
  xdotool key Escape
  wait_window_gone '#32770'
  check "the viewer is in front again" wait_foreground CorvaneFullScreenViewer
  # Ctrl held: a 100 x 40 rectangle dragged around the line fills the screen (1280 %).
  move_pointer $((lx - 50)) $((ly - 20))
  xdotool keydown ctrl
  xdotool mousedown 1
  move_pointer "$lx" "$ly"
  move_pointer $((lx + 50)) $((ly + 20))
  xdotool mouseup 1
  xdotool keyup ctrl
  check "the rectangle's zoom widens the line" wait_until 5 "a line about 25 pixels wide" adjust_dark_run_between 24 27 \
    $((ly + 30)) $((lx - 60)) $((lx + 60))
  screenshot viewer-zoom-rectangle
  xdotool key Escape
  check "Esc closes the viewer" inspect wait-gone CorvaneFullScreenViewer 5000
}

adjust_dark_run_between() {  # LOW HIGH Y X1 X2
  local n
  n=$(adjust_dark_run "$3" "$4" "$5") || return 1
  [ -n "$n" ] && [ "$n" -ge "$1" ] && [ "$n" -le "$2" ]
}
