# The batch tools: images into one PDF, and images joined into one.

CONVERT=CorvaneConvertPdf
JOIN=CorvaneJoinImages

# Opens a batch tool from the panel's settings menu: counted from the menu's end, which is the same
# whatever buttons the toolbar shows (exit, About, skins, then join and convert).
open_batch_tool() {  # CLASS
  local ups=4
  [ "$1" = "$CONVERT" ] && ups=5
  e2e_start CVCapture.exe
  inspect wait-visible $PANEL 40000 || return 1
  wait_idle $PANEL
  click_child $PANEL kCmdSettings
  wait_menu
  for _ in $(seq $ups); do xdotool key Up; done
  xdotool key Return
  inspect wait-visible "$1" 10000
}

batch_pictures() {
  BATCH="$E2E_WORK/batch"
  rm -rf "$BATCH"
  mkdir -p "$BATCH"
  convert -size 1000x500 gradient:'#2050a0'-'#f0e8d0' "$BATCH/a.png"
  convert -size 1000x500 xc:'#c03020' "$BATCH/b.png"
  convert -size 1000x500 xc:'#30a040' "$BATCH/c.png"
  convert -size 1000x6000 gradient:'#ffffff'-'#203040' "$BATCH/tall.png"
}

# Types paths into the add dialog's name box: several files of one folder as "a" "b" "c".
add_through_dialog() {  # CLASS FOLDER NAME...
  local class=$1 folder=$2
  shift 2
  local rect
  rect=$(inspect descendant "$class" IDC_BATCH_ADD) || return 1
  read -r x y w h _ <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  inspect wait-visible '#32770' 10000 || return 1
  wait_typing_in_dialog
  local names=""
  for n in "$@"; do names="$names \"$n\""; done
  xdotool type --delay 20 "$(windows_path "$folder")\\"
  xdotool key Return
  sleep 0.5
  xdotool type --delay 20 "${names# }"
  xdotool key Return
  inspect wait-gone '#32770' 10000
}

scenario_batch_convert_images_into_one_pdf() {
  batch_pictures
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" PDF_Tavik_PageSize=1 PDF_Tavik_Quality=0 PDF_Tavik_ShowPageN=true \
    ScanOpenFolder=false >/dev/null
  check "the conversion window opens from the settings menu" open_batch_tool $CONVERT
  screenshot_still batch-convert-empty
  check "three pictures through the add dialog" add_through_dialog $CONVERT "$BATCH" a.png b.png tall.png
  wait_text $CONVERT IDC_BATCH_GROUP "3 个图像"
  screenshot_still batch-convert-three
  rm -f "$BATCH/b.png"  # gone before the conversion: skipped, and named
  local rect
  rect=$(inspect descendant $CONVERT IDC_BATCH_CONVERT)
  read -r x y w h _ <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  check "the save dialog opens" inspect wait-visible '#32770' 10000
  wait_typing_in_dialog
  xdotool key ctrl+a
  xdotool type --delay 20 "$(windows_path "$BATCH")\\all.pdf"
  xdotool key Return
  local text
  text=$(inspect watch 30000 '已成功创建' descendant '#32770' IDC_DONE_TEXT | cut -d' ' -f7-)
  screenshot_still batch-convert-created
  check "the box says the PDF was created" grep -q '"all.pdf" 已成功创建！' <<<"$text"
  check "and names the missing picture" grep -q 'b.png' <<<"$text"
  xdotool key Return
  check "the box closes" inspect wait-gone '#32770' 5000
  check "the PDF is there" test -f "$BATCH/all.pdf"
  local pages
  pages=$(pdfinfo "$BATCH/all.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  check "a picture and the tall one split into several A4 pages" test "${pages:-0}" -ge 3
  check_eq "A4 pages" "A4" "$(pdfinfo "$BATCH/all.pdf" 2>/dev/null | awk '/^Page size:/ {print $NF}' | tr -d '()')"
  check "lossless pictures" eval "pdfimages -list '$BATCH/all.pdf' 2>/dev/null | awk 'NR > 2 {print \$9}' | sort -u | grep -qx image"
  # The last page's footer: "n / n" in dark pixels near the bottom of the page.
  pdftoppm -r 40 -png -f "$pages" -l "$pages" "$BATCH/all.pdf" "$BATCH/last" 2>/dev/null
  local page
  page=$(ls "$BATCH"/last*.png 2>/dev/null | head -n1)
  check "the footer shows on the last page" test "$(convert "$page" -gravity south -crop 100%x6%+0+0 +repage -threshold 60% -format '%[fx:mean < 1 ? 1 : 0]' info: 2>/dev/null)" = 1
  xdotool key Escape
  check "Esc closes the window" inspect wait-gone $CONVERT 5000
}

scenario_batch_join_three_pictures_at_width_800() {
  batch_pictures
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" JoinDirection=false JoinShadow=false JoinSN=false JoinResize=true \
    JoinSize=800 JoinDistance=20 ScanOpenFolder=false NewImageSaveFormat=.png >/dev/null
  check "the join window opens from the settings menu" open_batch_tool $JOIN
  check "three pictures through the add dialog" add_through_dialog $JOIN "$BATCH" a.png b.png c.png
  wait_text $JOIN IDC_BATCH_GROUP "3 个图像"
  screenshot_still batch-join-three
  local rect
  rect=$(inspect descendant $JOIN IDC_JOIN_PREVIEW)
  read -r x y w h _ <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  check "the preview opens" inspect wait-visible CorvaneJoinPreview 15000
  wait_info CorvaneJoinPreview title '预览  \(800 x 1220\)' 5
  check "titled with the size" grep -qF '预览  (800 x 1220)' <<<"$(inspect info CorvaneJoinPreview)"
  screenshot_still batch-join-preview
  xdotool key Escape
  check "Esc closes the preview" inspect wait-gone CorvaneJoinPreview 5000
  # Ctrl+S saves through the save dialog.
  xdotool key ctrl+s
  check "the save dialog opens" inspect wait-visible '#32770' 10000
  wait_typing_in_dialog
  xdotool key ctrl+a
  xdotool type --delay 20 "$(windows_path "$BATCH")\\joined.png"
  xdotool key Return
  inspect watch 20000 '已成功创建' descendant '#32770' IDC_DONE_TEXT >/dev/null
  xdotool key Return
  check "the joined picture is saved" wait_file "$BATCH/joined.png" 10
  check_eq "800 x 1220" "800x1220" "$(identify -format '%wx%h' "$BATCH/joined.png")"
  check_eq "its first 20 rows white" "255" \
    "$(convert "$BATCH/joined.png" -crop 800x20+0+0 +repage -colorspace gray -format '%[fx:int(minima*255)]' info:)"
  check_eq "the second picture's red at its place" "srgb(192,48,32)" \
    "$(convert "$BATCH/joined.png" -format '%[pixel:p{400,610}]' info:)"
  xdotool key Escape
  check "Esc closes the window" inspect wait-gone $JOIN 5000
  check_eq "the options are kept" 800 "$(settings_get "$(ROAMING_DIR)/cvc.db" JoinSize)"
}
