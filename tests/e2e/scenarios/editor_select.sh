# The editor's selections: an ellipse copied and pasted back keeps its transparent corners while a
# foreign bitmap of the same size pastes plain; a lasso crop is white outside the shape; a damaged
# bitmap on the clipboard is refused with a message. Pixels are checked on what the editor copies.

# A flat green picture: whatever is not green afterwards was put there.
editor_green_picture() {
  editor_pictures
  GREEN="$PICS/green.png"
  [ -f "$GREEN" ] || convert -size 300x200 xc:'#00c000' "$GREEN"
}

# Chooses selection mode N (0 pan ... 5 rounded rectangle) from the toolbar's mode button, and
# waits for the button to name it.
editor_select_mode() {  # N CAPTION
  editor_click kEdSelectMode
  wait_menu
  local i
  for ((i = 0; i <= $1; i++)); do xdotool key Down; done
  xdotool key Return
  wait_menu_gone
  wait_inspect 5 "the mode $2" " $(regex_quote "$2")\$" descendant $EDITOR kEdSelectMode
}

# The screen position of the image's top-left pixel: the box of the picture's green on screen.
select_image_origin() {
  local grab="$E2E_WORK/select-grab.png" box
  import -window root "$grab" 2>/dev/null || return 1
  box=$(convert "$grab" -fill black +opaque '#00c000' -trim -format '%X %Y' info: 2>/dev/null) || return 1
  read -r OX OY <<<"${box//+/}"
  [ -n "$OX" ] && [ -n "$OY" ]
}

# The selection panel of the status bar reads W x H.
wait_selection_size() {  # W H
  wait_inspect 10 "a selection of $1 x $2" "选择区域：$1 x $2" descendant $EDITOR IDC_EDITOR_STATUS
}

# What the editor puts on the clipboard for KEYS, saved as FILE.
select_copy_to_file() {  # FILE KEYS...
  local file=$1 seq
  shift
  seq=$(clipboard_seq)
  xdotool key "$@"
  wait_clipboard_change "$seq"
  inspect clipboard-save "$(windows_path "$file")" >/dev/null
  [ -f "$file" ]
}

# The colour of pixel (X, Y) of a picture file, as "R,G,B".
select_pixel() {  # FILE X Y
  convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info: 2>/dev/null
}

scenario_editor_select_ellipse_copy_paste_keeps_transparency() {
  editor_green_picture
  check "the picture opens" editor_open "$GREEN"
  check "the circle mode is chosen" editor_select_mode 2 圆形
  editor_focus_view
  check "the picture shows" poll 10 select_image_origin
  select_image_origin
  # An ellipse in the box from (100, 60) to (200, 140).
  xdotool mousemove $((OX + 100)) $((OY + 60)) mousedown 1
  xdotool mousemove $((OX + 150)) $((OY + 100)) mousemove $((OX + 200)) $((OY + 140)) mouseup 1
  check "an ellipse of 101 x 81 is selected" wait_selection_size 101 81
  screenshot_still editor-select-ellipse

  local copy="$E2E_WORK/ellipse-copy.bmp" whole="$E2E_WORK/ellipse-whole.bmp"
  rm -f "$copy" "$whole"
  check "the copy reaches the clipboard" select_copy_to_file "$copy" ctrl+c
  check_eq "the copy is the selection's box" "101x81" "$(identify -format '%wx%h' "$copy")"
  check_eq "outside the ellipse the copy is white" "255,255,255" "$(select_pixel "$copy" 0 0)"
  check_eq "inside it is the picture" "0,192,0" "$(select_pixel "$copy" 50 40)"

  # Back from the clipboard: our own copy, with its corners transparent, at its old place.
  xdotool key ctrl+v
  wait_undo_possible
  xdotool key Return
  check "the whole image is copied" select_copy_to_file "$whole" ctrl+a ctrl+c
  check_eq "the corner of the pasted box shows the picture through" "0,192,0" "$(select_pixel "$whole" 100 60)"

  # A bitmap of the same size from elsewhere (one pixel differs) is pasted as it is: white corners.
  local foreign="$E2E_WORK/ellipse-foreign.bmp"
  convert "$copy" -fill '#fefefe' -draw 'point 50,40' -type TrueColor "BMP3:$foreign"
  inspect clipboard-bmp "$(windows_path "$foreign")"
  xdotool key ctrl+v
  sleep 0.3
  xdotool key Return
  rm -f "$whole"
  check "the whole image is copied again" select_copy_to_file "$whole" ctrl+a ctrl+c
  # With the whole image selected the paste is centred: (300 - 101) / 2, (200 - 81) / 2.
  check_eq "the foreign corner is white" "255,255,255" "$(select_pixel "$whole" 99 59)"
  check_eq "its changed pixel is there" "254,254,254" "$(select_pixel "$whole" 149 99)"
  screenshot_still editor-select-pasted
  xdotool key Escape
  answer_no_if_asked $PANEL
  inspect wait-gone $EDITOR 10000 >/dev/null
}

scenario_editor_select_lasso_crop_is_white_outside() {
  editor_green_picture
  check "the picture opens" editor_open "$GREEN"
  check "the freehand mode is chosen" editor_select_mode 3 手绘
  editor_focus_view
  check "the picture shows" poll 10 select_image_origin
  select_image_origin
  # A triangle drawn with the button held: (40, 30), (240, 30), (40, 170).
  xdotool mousemove $((OX + 40)) $((OY + 30)) mousedown 1
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $((OX + 40 + 20 * i)) $((OY + 30)); done
  for i in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove $((OX + 240 - 20 * i)) $((OY + 30 + 14 * i)); done
  for i in 1 2 3 4 5 6 7; do xdotool mousemove $((OX + 40)) $((OY + 170 - 20 * i)); done
  xdotool mouseup 1
  wait_inspect 10 "a lasso selection" "选择区域：[0-9]+ x [0-9]+" descendant $EDITOR IDC_EDITOR_STATUS
  screenshot_still editor-select-lasso
  xdotool key x
  wait_undo_possible
  local cropped="$E2E_WORK/lasso-crop.bmp" w h
  rm -f "$cropped"
  check "the cropped image is copied" select_copy_to_file "$cropped" ctrl+c
  read -r w h <<<"$(identify -format '%w %h' "$cropped")"
  check "cropped to the triangle's box" test "$w" -ge 195 -a "$w" -le 202 -a "$h" -ge 135 -a "$h" -le 142
  check_eq "inside the triangle the picture stays" "0,192,0" "$(select_pixel "$cropped" 10 10)"
  check_eq "outside it is white" "255,255,255" "$(select_pixel "$cropped" $((w - 3)) $((h - 3)))"
  check_eq "the far corner too" "255,255,255" "$(select_pixel "$cropped" $((w - 20)) $((h - 20)))"
  xdotool key Escape
  answer_no_if_asked $PANEL
  inspect wait-gone $EDITOR 10000 >/dev/null
}

scenario_editor_select_damaged_clipboard_bitmap_is_refused() {
  editor_green_picture
  # A bitmap header that promises 100 x 100 pixels of 24 bits, and no pixels.
  local bad="$E2E_WORK/damaged.bmp"
  printf 'BM\0\0\0\0\0\0\0\0\x36\0\0\0(\0\0\0d\0\0\0d\0\0\0\x01\0\x18\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >"$bad"
  check "the damaged bitmap is on the clipboard" inspect clipboard-bmp "$(windows_path "$bad")"
  check "the picture opens" editor_open "$GREEN"
  editor_focus_view
  xdotool key ctrl+v
  check "the paste is refused with a message" grep -q '剪贴板中的图像已损坏' <<<"$(inspect message-text 10000)"
  screenshot_still editor-select-damaged-clipboard
  xdotool key Return
  check "the editor is still there" inspect wait-visible $EDITOR 5000
  wait_nothing_to_undo
  xdotool key Escape
  inspect wait-gone $EDITOR 10000 >/dev/null
}

scenario_editor_select_size_dialog_and_edge_handle() {
  editor_green_picture
  check "the picture opens" editor_open "$GREEN"
  editor_focus_view
  # Ctrl+J: the size typed becomes a selection centred in the view.
  xdotool key ctrl+j
  wait_window '#32770'
  wait_info '#32770' "the selection-size dialog" "title=设置选择区域大小( |\$)"
  wait_typing_in_dialog
  screenshot_still editor-selection-size-dialog
  xdotool type --delay 30 120
  xdotool key Tab
  xdotool type --delay 30 80
  xdotool key Return
  wait_window_gone '#32770'
  check "a 120 x 80 selection" wait_selection_size 120 80
  xdotool key ctrl+d
  wait_inspect 5 "no selection" "^([^ ]+ ){6}大小: 300 x 200 " descendant $EDITOR IDC_EDITOR_STATUS

  # The bottom handle dragged 30 pixels down at 100 %: the canvas grows by 30, one undo step.
  check "the picture shows" poll 10 select_image_origin
  select_image_origin
  local view x y w h
  view=$(inspect descendant $EDITOR IDC_EDITOR_VIEW)
  read -r x y w h _ <<<"$view"
  local hx=$((x + w / 2)) hy=$((OY + 200 + 2))
  xdotool mousemove "$hx" "$hy" mousedown 1
  xdotool mousemove "$hx" $((hy + 10)) mousemove "$hx" $((hy + 30))
  screenshot editor-edge-handle-drag
  xdotool mouseup 1
  check "the canvas grew to 300 x 230" wait_inspect 10 "the size 300 x 230" "^([^ ]+ ){6}大小: 300 x 230 " \
    descendant $EDITOR IDC_EDITOR_STATUS
  wait_undo_possible
  xdotool key ctrl+z
  check "undo brings back 300 x 200" wait_inspect 10 "the size 300 x 200" "^([^ ]+ ){6}大小: 300 x 200 " \
    descendant $EDITOR IDC_EDITOR_STATUS
  xdotool key Escape
  answer_no_if_asked $PANEL
  inspect wait-gone $EDITOR 10000 >/dev/null
}
