# The finishing steps of a capture (edge effects, caption prompt and band) and the editor's
# "标题" and "边缘/水印" commands. Captures are auto-saved; the editor's results are read from its
# status bar. Helpers from capture.sh, overlays.sh, editor.sh and editor_image.sh.

# Drags a rectangle from X1,Y1 to X2,Y2 (both included) after Ctrl+PrtSc brought the overlay up.
effects_drag_rectangle() {  # X1 Y1 X2 Y2
  xdotool mousemove 640 600
  wait_window $PANEL
  focus_desktop 640 600
  xdotool key ctrl+Print
  wait_window $OVERLAY
  wait_foreground $OVERLAY
  move_pointer "$1" "$2"
  xdotool mousedown 1
  move_pointer $((($1 + $3) / 2)) $((($2 + $4) / 2))
  move_pointer "$3" "$4"
  xdotool mouseup 1
}

# R,G,B of a saved picture's pixel.
effects_rgb() { pixel_rgb "$@"; }
is_dark() {  # FILE X Y: every channel below 128
  local r g b
  IFS=, read -r r g b <<<"$(pixel_rgb "$@")"
  [ "${r:-255}" -lt 128 ] && [ "${g:-255}" -lt 128 ] && [ "${b:-255}" -lt 128 ]
}

scenario_effects_shadow_and_frame_on_a_hotkey_capture() {
  # Frame 4 in red and a black shadow shifted 5 with blur 3: the blur reaches 6 pixels, so the
  # picture (200 x 180) sits 1 pixel in and the canvas grows by 1 + 4 + 4 + 6 + 5.
  autosave_settings 3 'fx_#' AutoSerial=1 UseEffects=true UseDropShadow=true DropShadowSize=5 \
    DropShadowBlur=3 DropShadowDark=10 UseFrame=true FrameWidth=4 FrameColor=255 UseTornEdge=false \
    UseFadeEdge=false UseWatermark=false
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  overlay_pattern 100 100 400 300 90000
  screenshot_still fx-before
  effects_drag_rectangle 150 120 349 299
  check "the capture is saved" wait_for_shot fx_1.png
  local f="$WINEPREFIX/drive_c/shots/fx_1.png"
  check_eq "frame and shadow grow the picture" "220x200" "$(identify -format '%wx%h' "$f" 2>/dev/null)"
  check "the picture inside the frame is the screen's" same_area "$f" "$E2E_OUT/fx-before.png" 200x180+5+5 200x180+150+120
  local where
  for where in "1 1" "100 1" "1 100" "208 100" "100 188" "4 4" "205 185"; do
    # shellcheck disable=SC2086
    check_eq "the frame ring at $where" "255,0,0" "$(pixel_rgb "$f" $where)"
  done
  check "the frame is 4 wide: not the frame colour before it" test "$(pixel_rgb "$f" 0 100)" != "255,0,0"
  # The shadow: dark right of and below the frame, where it is shifted to; white above its shift.
  check "shadow right of the frame" is_dark "$f" 211 100
  check "shadow below the frame" is_dark "$f" 100 191
  check_eq "no shadow above the shift on the right" "255,255,255" "$(pixel_rgb "$f" 212 0)"
  check_eq "no shadow left of the picture" "255,255,255" "$(pixel_rgb "$f" 0 190)"
  overlay_patterns_end
}

scenario_effects_caption_prompt_on_a_capture() {
  # A caption asked for after the capture: the band sits above the picture (red border of 3 on
  # white, the header and the typed text), and the 200-pixel picture is centred in 250.
  autosave_settings 3 'cap_#' AutoSerial=1 UseCaption=true NotAskForInput=false CaptionBottom=false \
    CaptionBorderSize=3 CaptionDateTime=true UseEffects=false CaptionKeepIt=false
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  overlay_pattern 100 100 400 300 90000
  screenshot_still cap-before
  effects_drag_rectangle 150 120 349 299
  check "the caption prompt comes up" inspect wait-visible '#32770' 15000
  wait_info '#32770' "the caption prompt" "title=标题( |\$)"
  wait_typing_in_dialog
  check "the prompt offers to add" wait_text '#32770' IDOK 添加
  xdotool type --delay 30 'Hello caption'
  wait_text '#32770' IDC_CAPIN_TEXT 'Hello caption'
  screenshot_still caption-prompt
  click_child '#32770' IDOK
  check "the capture is saved" wait_for_shot cap_1.png
  local f="$WINEPREFIX/drive_c/shots/cap_1.png"
  local size w h band
  size=$(identify -format '%w %h' "$f" 2>/dev/null)
  read -r w h <<<"$size"
  check_eq "a caption never leaves the picture narrower than 250" 250 "$w"
  band=$((h - 180))
  check "the band has room for a header and a line of text" test "$band" -ge 40 -a "$band" -le 120
  check "the picture is centred below the band" same_area "$f" "$E2E_OUT/cap-before.png" 200x180+25+$band 200x180+150+120
  check_eq "the band's border" "255,0,0" "$(pixel_rgb "$f" 1 1)"
  check_eq "white beside the picture" "255,255,255" "$(pixel_rgb "$f" 10 $((band + 50)))"
  # Text in the band: pixels that are neither the white background nor the red border.
  local ink
  ink=$(convert "$f" -crop "238x$((band - 12))+6+6" +repage -fuzz 10% -fill white -opaque white -fill black +opaque white \
    -negate -format '%[fx:round(mean*w*h)]' info: 2>/dev/null)
  check "the header and the text are drawn in the band" test "${ink:-0}" -gt 100
  overlay_patterns_end
}

scenario_effects_editor_caption_replaces_its_band() {
  editor_wide_picture
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" UseCaption=false CaptionBottom=true CaptionKeepIt=false \
    UseDropShadow=true DropShadowSize=3 DropShadowBlur=3 UseFrame=false UseTornEdge=false UseFadeEdge=false \
    UseWatermark=false >/dev/null
  check "the picture opens" editor_open "$WIDE"
  wait_image_size 1000 500
  editor_focus_view
  xdotool key t
  wait_editor_dialog 标题
  wait_typing_in_dialog
  check "a first caption is added" wait_text '#32770' IDOK 添加
  xdotool type --delay 30 'first'
  click_child '#32770' IDOK
  wait_window_gone '#32770'
  check "the band makes the picture taller" wait_text_matches $EDITOR IDC_EDITOR_STATUS '.*大小: 1000 x (5[1-9][0-9]|6[0-9][0-9]) '
  local first
  first=$(editor_status | sed -n 's/.*大小: 1000 x \([0-9]*\).*/\1/p')

  # The caption's options, from the prompt.
  editor_focus_view
  xdotool key t
  wait_editor_dialog 标题
  check "the second time the prompt offers to update" wait_text '#32770' IDOK 更新
  click_child '#32770' IDC_CAPIN_OPTIONS
  wait_count '#32770' 2
  screenshot_still caption-options-editor
  xdotool key Escape
  wait_count '#32770' 1
  wait_typing_in_dialog
  xdotool key ctrl+a
  xdotool type --delay 30 'second'
  click_child '#32770' IDOK
  wait_window_gone '#32770'
  check "the second band replaces the first" wait_image_size 1000 "$first"
  xdotool key ctrl+z
  check "undo brings the first band back, not the bare picture" wait_image_size 1000 "$first"

  # Edge effects: the dialog in editor mode, applied with the shadow alone (shift 3, blur 3: the
  # blur reaches 6, so 3 more on the left and top and 9 on the right and bottom).
  editor_focus_view
  xdotool key g
  wait_editor_dialog 边缘/水印
  check "editor mode applies" wait_text '#32770' IDOK 应用
  screenshot_still edge-effects-editor
  click_child '#32770' IDOK
  wait_window_gone '#32770'
  check "the shadow grows the picture" wait_image_size 1012 $((first + 12))
}

scenario_effects_dialogs_in_settings_mode() {
  autosave_settings 3 'set_#' UseEffects=true UseCaption=true UseFrame=true UseTornEdge=true UseFadeEdge=true \
    UseWatermark=true 'WatermarkFile=C:\\mark.png' WatermarkPos=6 WatermarkX=-35 WatermarkY=-35 WatermarkTrans=10
  convert -size 60x30 xc:'#20a040' "$WINEPREFIX/drive_c/mark.png"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  focus_desktop 640 600
  click_child $PANEL kCmdOutput
  wait_menu
  # The last two items: the automatic edge effects, then the preview.
  xdotool key Up Up Return
  wait_window '#32770'
  wait_info '#32770' "the edge effects options" "title=边缘/水印( |\$)"
  check "settings mode keeps OK" wait_text '#32770' IDOK 确定
  check "the shifts are shown" wait_text '#32770' IDC_EDGE_MARK_SHIFTS '(X, Y= -35, -35)'
  check "the preview invites dragging" wait_text '#32770' IDC_EDGE_PREVIEW_GROUP '预览（提示：可用鼠标拖动水印图像）'
  screenshot_still edge-effects-settings
  # The 60 x 30 watermark sits by its anchor in the preview less 10, 35 in from the corner: drag it
  # 20 left and 10 up.
  local rect x y w h
  rect=$(inspect descendant '#32770' IDC_EDGE_PREVIEW)
  read -r x y w h _ <<<"$rect"
  move_pointer $((x + w - 70)) $((y + h - 55))
  xdotool mousedown 1
  move_pointer $((x + w - 80)) $((y + h - 60))
  move_pointer $((x + w - 90)) $((y + h - 65))
  xdotool mouseup 1
  check "dragging the watermark moves its shifts" wait_text '#32770' IDC_EDGE_MARK_SHIFTS '(X, Y= -55, -45)'
  screenshot_still edge-effects-dragged
  click_child '#32770' IDC_EDGE_AUTO
  check "without the automatic box the groups hide" wait_inspect 5 "the effects group hidden" '^([^ ]+ ){5}0 ' descendant '#32770' IDC_EDGE_GROUP
  click_child '#32770' IDOK
  wait_window_gone '#32770'
  check "the automatic effects are off" wait_setting "$(ROAMING_DIR)/cvc.db" UseEffects false
  check "the dragged shifts are kept" wait_setting "$(ROAMING_DIR)/cvc.db" WatermarkX -55

  # The caption options from the same menu, in settings mode.
  focus_desktop 640 600
  click_child $PANEL kCmdOutput
  wait_menu
  xdotool key Up Up Up Return
  wait_window '#32770'
  wait_info '#32770' "the caption options" "title=标题( |\$)"
  check "settings mode shows the automatic caption box" wait_inspect 5 "the automatic box shown" '^([^ ]+ ){5}1 ' descendant '#32770' IDC_CAPOPT_USE
  screenshot_still caption-options-settings
  xdotool key Escape
  wait_window_gone '#32770'
}
