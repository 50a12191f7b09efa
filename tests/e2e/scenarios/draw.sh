# The Draw board: a rectangle placed with a click and written into the picture, the same object
# editable again on the next visit, numbered stamps, the leave prompt and the stored tool pages,
# a placing tool's click picking another object, the editor following the board's place, and the
# watermark Background box applied to a placed watermark.

DRAW=CorvaneDrawBoard

draw_pictures() {
  editor_pictures
  [ -f "$PICS/white.png" ] || convert -size 400x300 xc:white -type TrueColor "PNG24:$PICS/white.png"
}

# D on the editor's picture, then the board in front.
draw_open_board() {
  editor_focus_view
  xdotool key d
  wait_window $DRAW
  wait_foreground $DRAW
  wait_focus IDC_DRAW_VIEW
}

# The screen point of the image's corner while the board shows it at 100 %: the view centres a
# picture smaller than itself, so the corner is found where the white picture starts (eroded by 5
# pixels so that the white of the scroll bars' buttons does not count; a black border of 1 added).
draw_image_origin() {
  local rect x y w h box
  rect=$(inspect descendant $DRAW IDC_DRAW_VIEW) || return 1
  read -r x y w h _ <<<"$rect"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$E2E_WORK/draw-view.png" 2>/dev/null
  box=$(convert "$E2E_WORK/draw-view.png" -fuzz 2% -fill black +opaque white -morphology Erode Square:5 \
    -bordercolor black -border 1 -format '%@' info: 2>/dev/null)
  local ox oy
  ox=$(sed 's/^[0-9]*x[0-9]*+\([0-9]*\)+[0-9]*$/\1/' <<<"$box")
  oy=$(sed 's/^[0-9]*x[0-9]*+[0-9]*+\([0-9]*\)$/\1/' <<<"$box")
  echo "$((x + ox - 6)) $((y + oy - 6))"
}

draw_click_image() {  # X Y (image pixels)
  read -r ox oy <<<"$DRAW_ORIGIN"
  xdotool mousemove $((ox + $1)) $((oy + $2))
  wait_pointer $((ox + $1)) $((oy + $2))
  xdotool click 1
}

red_box() { convert "$1" -alpha off -fuzz 12% -fill white +opaque red -format '%@' info: 2>/dev/null; }

draw_save_as() {  # PATH
  editor_focus_view
  xdotool key ctrl+s
  wait_typing_in_dialog
  xdotool type --delay 20 "$(windows_path "$1")"
  xdotool key Return
  check "the editor closes after saving" inspect wait-gone $EDITOR 10000
}

draw_program_ended() { [ -z "$(e2e_pids CVCapture.exe)" ]; }

scenario_draw_rectangle_is_written_with_its_shadow() {
  draw_pictures
  rm -f "$PICS/drawn.png"
  check "the white picture opens" editor_open "$PICS/white.png"
  draw_open_board
  DRAW_ORIGIN=$(draw_image_origin)
  screenshot_still draw-board-empty
  xdotool key F9
  draw_click_image 100 80
  screenshot_still draw-board-rectangle
  xdotool key ctrl+s
  check "OK closes the board" inspect wait-gone $DRAW 10000
  wait_undo_possible
  draw_save_as "$PICS/drawn.png"
  check "the picture was saved" test -s "$PICS/drawn.png"
  check_eq "a red 150 x 50 rectangle where the click was" "150x50+100+80" "$(red_box "$PICS/drawn.png")"
  local inside edge shade_right shade_below left far
  read -r inside edge shade_right shade_below left far <<<"$(for p in '175 105' '101 105' '251 106' '175 131' '95 105' '20 250'; do
    set -- $p; echo -n "$(pixel_rgb "$PICS/drawn.png" "$1" "$2") "; done)"
  check_eq "white inside the outline" "255,255,255" "$inside"
  check_eq "the outline is red" "255,0,0" "$edge"
  check "a shadow right of it" test "${shade_right%%,*}" -lt 200
  check "a shadow below it" test "${shade_below%%,*}" -lt 200
  check_eq "no shadow on the left" "255,255,255" "$left"
  check_eq "white elsewhere" "255,255,255" "$far"
}

scenario_draw_objects_stay_editable() {
  draw_pictures
  rm -f "$PICS/redrawn.png"
  check "the white picture opens" editor_open "$PICS/white.png"
  draw_open_board
  DRAW_ORIGIN=$(draw_image_origin)
  xdotool key F9
  draw_click_image 100 80
  xdotool key ctrl+s
  check "OK closes the board" inspect wait-gone $DRAW 10000
  wait_undo_possible

  # D again: the rectangle is an object again, over the picture without it.
  draw_open_board
  sleep 0.3
  screenshot_still draw-board-again
  xdotool key F1
  draw_click_image 100 100
  screenshot_still draw-board-selected
  xdotool key Delete
  xdotool key ctrl+s
  check "OK closes the board" inspect wait-gone $DRAW 10000
  # The top step was replaced: one undo takes the editor back to nothing to undo.
  editor_focus_view
  xdotool key ctrl+z
  check "one undo step only" wait_nothing_to_undo
  xdotool key ctrl+y
  wait_undo_possible
  draw_save_as "$PICS/redrawn.png"
  check_eq "the picture is white again" "1" "$(convert "$PICS/redrawn.png" -alpha off -colorspace gray -format '%[fx:minima]' info: 2>/dev/null)"
}

scenario_draw_stamps_count_up() {
  draw_pictures
  rm -f "$PICS/stamped.png"
  check "the white picture opens" editor_open "$PICS/white.png"
  draw_open_board
  DRAW_ORIGIN=$(draw_image_origin)
  xdotool key F4
  for x in 60 160 260; do draw_click_image $x 150; done
  screenshot_still draw-board-stamps
  xdotool key ctrl+s
  check "OK closes the board" inspect wait-gone $DRAW 10000
  draw_save_as "$PICS/stamped.png"
  # Three blue discs; their digits differ.
  local x c
  for x in 60 160 260; do
    c=$(pixel_rgb "$PICS/stamped.png" $((x - 6)) 150)
    check "a blue disc at $x" test "$(cut -d, -f3 <<<"$c")" -gt 200 -a "$(cut -d, -f1 <<<"$c")" -lt 60
    convert "$PICS/stamped.png" -crop 12x14+$((x - 6))+143 +repage "$E2E_WORK/digit-$x.png"
  done
  check "the numbers differ" test "$(compare -metric AE "$E2E_WORK/digit-60.png" "$E2E_WORK/digit-160.png" null: 2>&1)" -gt 5
  check "the numbers differ" test "$(compare -metric AE "$E2E_WORK/digit-160.png" "$E2E_WORK/digit-260.png" null: 2>&1)" -gt 5
}

scenario_draw_leave_asks_and_pages_are_stored() {
  draw_pictures
  check "the white picture opens" editor_open "$PICS/white.png"
  draw_open_board
  DRAW_ORIGIN=$(draw_image_origin)
  # The rectangle page's width: 5.
  xdotool key F9
  click_child $DRAW IDC_DRAW_WIDTH
  wait_focus IDC_DRAW_WIDTH
  xdotool key End BackSpace BackSpace
  xdotool type --delay 30 5
  wait_text $DRAW IDC_DRAW_WIDTH 5
  draw_click_image 100 80
  # Esc with a change asks; No keeps the board.
  xdotool key Escape
  check_eq "Esc asks before discarding" "您确定要退出并丢弃图像吗？" "$(inspect message-text 10000)"
  screenshot_still draw-leave-prompt
  xdotool key n
  wait_window_gone '#32770'
  check "No keeps the board open" inspect wait-visible $DRAW 3000
  wait_foreground $DRAW
  xdotool key Escape
  inspect message-text 10000 >/dev/null
  xdotool key y
  check "Yes closes the board" inspect wait-gone $DRAW 10000
  check "and the picture is unchanged" wait_nothing_to_undo
  editor_focus_view
  xdotool key Escape
  answer_no_if_asked $EDITOR
  check "the editor closes" inspect wait-gone $EDITOR 10000
  wait_until 20 "the program to end" draw_program_ended
  local db
  db="$(ROAMING_DIR)/TBSettings.db"
  check "the board settings were written" test -s "$db"
  check_eq "the rectangle width is stored" 5 "$(settings_get "$db" RectWeight)"
  check_eq "the line style is stored" 1 "$(settings_get "$db" SlineStyle)"
  check_eq "the shadow values are stored" "2,2,3,100" "$(settings_get "$db" RectShadowValue)"
}

scenario_draw_click_of_another_tool_selects() {
  draw_pictures
  rm -f "$PICS/picked.png"
  check "the white picture opens" editor_open "$PICS/white.png"
  draw_open_board
  DRAW_ORIGIN=$(draw_image_origin)
  xdotool key F4
  draw_click_image 100 100
  # A click of the rectangle tool on the stamp picks the stamp instead of placing a rectangle:
  # Del then takes the stamp away and leaves nothing. (7 pixels off the first click, so that the
  # two clicks do not make a double click.)
  xdotool key F9
  draw_click_image 107 100
  screenshot_still draw-board-picked
  xdotool key Delete
  xdotool key ctrl+s
  check "OK closes the board" inspect wait-gone $DRAW 10000
  draw_save_as "$PICS/picked.png"
  check_eq "neither stamp nor rectangle is left" "1" \
    "$(convert "$PICS/picked.png" -alpha off -colorspace gray -format '%[fx:minima]' info: 2>/dev/null)"
}

scenario_draw_editor_follows_the_board() {
  draw_pictures
  local tall="$PICS/tall.png"
  [ -f "$tall" ] || convert -size 400x2000 xc:white -size 400x1000 xc:blue -append -type TrueColor "PNG24:$tall"
  check "the tall picture opens" editor_open "$tall"
  local rect x y w h
  rect=$(inspect descendant $EDITOR IDC_EDITOR_VIEW)
  read -r x y w h _ <<<"$rect"
  check "the editor shows white in its middle" wait_screen_colour $((x + w / 2)) $((y + h / 2)) 255,255,255
  draw_open_board
  # The board scrolls to the bottom and gets a rectangle there; after OK the editor, at 100 %,
  # shows the same place: the blue part.
  xdotool key End
  local bx by bw bh
  read -r bx by bw bh _ <<<"$(inspect descendant $DRAW IDC_DRAW_VIEW)"
  xdotool key F9
  xdotool mousemove $((bx + bw / 2 + 60)) $((by + bh / 2))
  wait_pointer $((bx + bw / 2 + 60)) $((by + bh / 2))
  xdotool click 1
  screenshot_still draw-board-bottom
  xdotool key ctrl+s
  check "OK closes the board" inspect wait-gone $DRAW 10000
  check "the editor is at 100 %" wait_zoom_matches "缩放：100%"
  check "the editor shows the blue bottom part" wait_screen_colour $((x + w / 2)) $((y + h / 2)) 0,0,255
  screenshot_still draw-editor-followed
  # Opened again, the board starts on the editor's place.
  draw_open_board
  read -r bx by bw bh _ <<<"$(inspect descendant $DRAW IDC_DRAW_VIEW)"
  check "the board opens on the editor's place" wait_screen_colour $((bx + bw / 2)) $((by + bh / 2)) 0,0,255
  xdotool key Escape
  check "Esc closes the unchanged board" inspect wait-gone $DRAW 10000
  editor_focus_view
  xdotool key Escape
  answer_no_if_asked $EDITOR
  check "the editor closes" inspect wait-gone $EDITOR 10000
}

scenario_draw_watermark_background_is_applied_again() {
  draw_pictures
  local mark="$PICS/mark.png"
  [ -f "$mark" ] || convert -size 60x40 xc:lime -fill red -draw 'rectangle 0,0 9,9' -type TrueColor "PNG24:$mark"
  rm -f "$PICS/marked.png"
  check "the white picture opens" editor_open "$PICS/white.png"
  draw_open_board
  DRAW_ORIGIN=$(draw_image_origin)
  click_child $DRAW IDC_DRAW_WATERMARK
  wait_typing_in_dialog
  xdotool type --delay 20 "$(windows_path "$mark")"
  xdotool key Return
  wait_window_gone '#32770'
  # Placed with its green background (Background starts ticked); unticking Background keys the
  # green out of the placed watermark, not only out of the next one.
  draw_click_image 100 100
  local ox oy
  read -r ox oy <<<"$DRAW_ORIGIN"
  check "the watermark shows its green" wait_screen_colour $((ox + 140)) $((oy + 120)) 0,255,0
  wait_enabled $DRAW IDC_DRAW_BACKGROUND
  click_child $DRAW IDC_DRAW_BACKGROUND
  check "unticking Background keys the green out" wait_screen_colour $((ox + 140)) $((oy + 120)) 255,255,255
  screenshot_still draw-watermark-keyed
  xdotool key ctrl+s
  check "OK closes the board" inspect wait-gone $DRAW 10000
  draw_save_as "$PICS/marked.png"
  check_eq "the red corner stays" "255,0,0" "$(pixel_rgb "$PICS/marked.png" 104 104)"
  check_eq "the green background is gone" "255,255,255" "$(pixel_rgb "$PICS/marked.png" 140 120)"
}
