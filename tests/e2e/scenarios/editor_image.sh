# The editor's Image menu: resize, expand canvas, canvas size and rotation by any angle, each one
# undo step, checked by the image size the status bar shows.

editor_wide_picture() {
  editor_pictures
  WIDE="$PICS/wide.png"
  [ -f "$WIDE" ] || convert -size 1000x500 gradient:'#2050a0'-'#f0e8d0' -fill '#c03020' \
    -draw "rectangle 100,100 400,300" -fill white -draw "circle 750,250 750,150" "$WIDE"
}

# The status bar's size reads W x H.
wait_image_size() {  # W H
  wait_inspect 15 "the image size $1 x $2" "^([^ ]+ ){6}大小: $1 x $2 " descendant $EDITOR IDC_EDITOR_STATUS
}

# A dialog of the editor in front, titled TITLE.
wait_editor_dialog() {  # TITLE
  wait_window '#32770'
  wait_info '#32770' "the dialog $1" "title=$(regex_quote "$1")( |\$)"
}

scenario_editor_resize_expand_and_rotate() {
  editor_wide_picture
  check "the picture opens" editor_open "$WIDE"
  wait_image_size 1000 500
  editor_focus_view

  # Resize: the width field has the keyboard; 500 makes the height follow to 250.
  xdotool key ctrl+r
  wait_editor_dialog 调整大小
  wait_typing_in_dialog
  screenshot_still editor-resize-dialog
  xdotool type --delay 30 500
  wait_text '#32770' IDC_RESIZE_HEIGHT 250
  xdotool key Return
  wait_window_gone '#32770'
  check "resized to 50 %: 500 x 250" wait_image_size 500 250
  wait_undo_possible

  # Expand canvas by 20 x 0.
  editor_focus_view
  xdotool key ctrl+q
  wait_editor_dialog 扩展画布
  wait_typing_in_dialog
  xdotool type --delay 30 20
  wait_text_matches '#32770' IDC_CANVAS_SIZE_LABEL '.*520 x 250'
  screenshot_still editor-expand-canvas-dialog
  xdotool key Return
  wait_window_gone '#32770'
  check "expanded by 20 x 0: 520 x 250" wait_image_size 520 250
  xdotool key ctrl+z
  check "undo brings back 500 x 250" wait_image_size 500 250

  # Canvas size: the shorter dialog; Esc leaves the image alone.
  editor_focus_view
  xdotool key ctrl+k
  wait_editor_dialog 画布大小
  wait_typing_in_dialog
  screenshot_still editor-canvas-size-dialog
  xdotool key Escape
  wait_window_gone '#32770'
  check "Esc changes nothing" wait_image_size 500 250

  # Rotate by 7.5 degrees onto a grown canvas (no auto crop): the bounds are 529 x 314, and the
  # width grows by one to keep the parity of 500.
  editor_focus_view
  xdotool key alt+r
  wait_editor_dialog 任意角度旋转
  click_child '#32770' IDC_ROTATE_ANGLE
  wait_focus IDC_ROTATE_ANGLE
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 30 7.5
  wait_text '#32770' IDC_ROTATE_ANGLE 7.5
  screenshot_still editor-rotate-dialog
  # Auto crop on and off again (the fill colour hides while the crop leaves no corners), and the
  # full-screen preview, which a click closes.
  click_child '#32770' IDC_ROTATE_CROP
  wait_inspect 5 "the fill colour to hide" '^([^ ]+ ){5}0 ' descendant '#32770' IDC_ROTATE_COLOUR
  screenshot_still editor-rotate-dialog-crop
  click_child '#32770' IDC_ROTATE_CROP
  wait_inspect 5 "the fill colour to show" '^([^ ]+ ){5}1 ' descendant '#32770' IDC_ROTATE_COLOUR
  click_child '#32770' IDC_ROTATE_FULL_SCREEN
  wait_window CorvaneFullScreenPicture
  screenshot_still editor-rotate-full-screen
  xdotool mousemove 640 400 click 1
  check "a click closes the full-screen preview" inspect wait-gone CorvaneFullScreenPicture 5000
  wait_foreground '#32770'
  click_child '#32770' IDC_ROTATE_ANGLE
  wait_focus IDC_ROTATE_ANGLE
  xdotool key Return
  wait_window_gone '#32770' 30
  check "rotated by 7.5 degrees: 530 x 314" wait_image_size 530 314
  screenshot_still editor-rotated
  xdotool key ctrl+z
  check "undo brings back 500 x 250" wait_image_size 500 250

  # Two colours, then the colour count says so.
  editor_focus_view
  xdotool key ctrl+shift+1
  wait_undo_possible
  xdotool key ctrl+shift+o
  check_eq "black and white: two colours" "图像中不同颜色数量为：2" "$(inspect message-text 10000)"
  screenshot_still editor-colour-count
  xdotool key Return
  wait_window_gone '#32770'
  editor_focus_view
  xdotool key Escape
  answer_no_if_asked '#32770'
  check "the editor closes" inspect wait-gone $EDITOR 10000
}
