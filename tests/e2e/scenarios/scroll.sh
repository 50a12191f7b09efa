# The scrolling capture on the test page of wininspect (scroll-page): ROWS rows of 4 pixels, each
# one colour that codes its index, between a fixed black 40-pixel header and a white footer. The
# saved picture is decoded down one column: the header once, the rows in order without gap or
# repeat, the footer once.

SCROLL_PAGE_X=200
SCROLL_PAGE_Y=80
SCROLL_PAGE_W=500
SCROLL_PAGE_H=640

# One line per run of equal pixels down column X of FILE: "CODE LENGTH", CODE being H (header,
# black), F (footer, white), the row index, or ? for anything else.
scroll_decode() {  # FILE X
  convert "$1" -crop "1x100000+$2+0" +repage -depth 8 txt:- 2>/dev/null |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
    awk '{
      if ($1 == 0 && $2 == 0 && $3 == 0) code = "H";
      else if ($1 == 255 && $2 == 255 && $3 == 255) code = "F";
      else if ($3 == 128 && ($1 - 10) % 20 == 0) code = ($1 - 10) / 20 * 256 + $2;
      else code = "?";
      if (code == last) { n++ } else { if (NR > 1) print last, n; last = code; n = 1 }
    } END { if (NR > 0) print last, n }'
}

# Checks the decoded runs: a 40-row header, rows 0..LAST in order each 4 high (the last one may be
# cut by the footer), a 40-row footer. Prints "ok" or what is wrong first.
scroll_rows_check() {  # RUNS-FILE LAST
  awk -v last="$2" '
    function fail(why) { print why; bad = 1; exit }
    NR == 1 { if ($1 != "H" || $2 != 40) fail("the first run is " $1 " x " $2 ", not the 40-row header"); next }
    $1 == "F" {
      footer++
      if ($2 != 40) fail("a footer run of " $2 " rows")
      if (held != "" && held_len > 4) fail("row " held " is " held_len " high")
      held = ""
      next
    }
    {
      if (footer) fail("something after the footer: " $1)
      if (held != "" && held_len != 4) fail("row " held " is " held_len " high")
      if ($1 != expect) fail("row " expect " expected, found " $1 " (" $2 " high)")
      held = $1; held_len = $2
      expect++
    }
    END {
      if (bad) exit
      if (footer != 1) { print "the footer shows " footer " times"; exit }
      if (expect - 1 != last) { print "the rows end at " expect - 1 ", not " last; exit }
      print "ok"
    }' "$1"
}

scroll_page_start() {  # [ignore-vscroll]
  e2e_start_helper scroll-page $SCROLL_PAGE_X $SCROLL_PAGE_Y $SCROLL_PAGE_W $SCROLL_PAGE_H 3000 170000 "$@"
  wait_window CorvaneScrollPage 20
}

# Ctrl+Alt+Print, then a click on the page's scrolling part; SHOT names a screenshot of the overlay.
scroll_capture_start() {  # [SHOT]
  focus_desktop 1000 700
  xdotool key ctrl+alt+Print
  wait_window CorvaneCaptureOverlay 15
  wait_foreground CorvaneCaptureOverlay
  move_pointer 400 400
  [ -z "${1:-}" ] || screenshot_still "$1"
  xdotool click 1
  wait_window CorvaneScrollProgress 15
}

scenario_scroll_whole_page_by_hotkey() {
  autosave_settings 3 'scroll_#' AutoSerial=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  scroll_page_start
  local start=$SECONDS
  scroll_capture_start scroll-overlay
  screenshot progress-notice
  wait_shots 150
  e2e_log "the 3,000-row capture took $((SECONDS - start)) s"
  check_eq "one file" "scroll_1.png" "$(shots)"
  local f="$WINEPREFIX/drive_c/shots/scroll_1.png"
  scroll_decode "$f" 100 >"$E2E_WORK/scroll-runs.txt"
  check_eq "header once, rows 0..2999 in order, footer once" ok "$(scroll_rows_check "$E2E_WORK/scroll-runs.txt" 2999)"
  check_eq "the same down another column" ok "$(scroll_decode "$f" 400 | scroll_rows_check /dev/stdin 2999)"
  local view_w width
  view_w=$(inspect child CorvaneScrollPage class=CorvaneScrollView | awk '{print $3}')
  width=$(identify -format '%w' "$f")
  check_eq "as high as header, rows and footer" $((40 + 3000 * 4 + 40)) "$(identify -format '%h' "$f")"
  check "as wide as the view without its scroll bar ($width of $view_w)" test "$width" -lt "$view_w" -a "$width" -gt $((view_w - 30))
  check "the panel is back" inspect wait-visible $PANEL 10000
}

scenario_scroll_esc_keeps_a_consecutive_part() {
  autosave_settings 3 'part_#' AutoSerial=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  scroll_page_start
  scroll_capture_start
  sleep 3
  xdotool key Escape
  wait_shots 30
  check_eq "a file" "part_1.png" "$(shots)"
  local f="$WINEPREFIX/drive_c/shots/part_1.png" last
  scroll_decode "$f" 100 >"$E2E_WORK/part-runs.txt"
  last=$(awk '$1 ~ /^[0-9]+$/ { n = $1 } END { print n }' "$E2E_WORK/part-runs.txt")
  check "it stopped part-way (last row $last)" test "${last:-2999}" -lt 2999
  check_eq "header once, rows 0..$last in order, footer once" ok "$(scroll_rows_check "$E2E_WORK/part-runs.txt" "$last")"
  check "the panel is back" inspect wait-visible $PANEL 10000
}

scenario_scroll_by_wheel_restores_wheel_lines() {
  autosave_settings 3 'wheel_#' AutoSerial=1
  inspect wheel-lines 0 >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  scroll_page_start ignore-vscroll
  scroll_capture_start
  wait_shots 150
  check_eq "a file" "wheel_1.png" "$(shots)"
  check_eq "a page that ignores the scroll bar is taken whole by the wheel" ok \
    "$(scroll_decode "$WINEPREFIX/drive_c/shots/wheel_1.png" 100 | scroll_rows_check /dev/stdin 2999)"
  check_eq "the wheel-lines setting of 0 is back" 0 "$(inspect wheel-lines)"
  inspect wheel-lines 3 >/dev/null
}

# Checks runs decoded from a region without the header: consecutive rows FIRST..LAST, each 4 high
# except the first and the last (cut by the region's edges). Prints "ok" or what is wrong first.
scroll_region_rows_check() {  # RUNS-FILE FIRST LAST
  awk -v first="$2" -v last="$3" '
    { code[NR] = $1; len[NR] = $2 }
    END {
      if (NR == 0) { print "nothing decoded"; exit }
      for (i = 1; i <= NR; i++) {
        if (code[i] != first + i - 1) { print "run " i ": row " first + i - 1 " expected, found " code[i]; exit }
        if (i > 1 && i < NR && len[i] != 4) { print "row " code[i] " is " len[i] " high"; exit }
      }
      if (code[NR] != last) { print "the rows end at " code[NR] ", not " last; exit }
      print "ok"
    }' "$1"
}

scenario_scroll_custom_region_by_arrow_clicks() {
  autosave_settings 3 'custom_#' AutoSerial=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper scroll-page $SCROLL_PAGE_X $SCROLL_PAGE_Y $SCROLL_PAGE_W $SCROLL_PAGE_H 1000 170000
  wait_window CorvaneScrollPage 20
  local vx vy vw vh
  read -r vx vy vw vh _ <<<"$(inspect child CorvaneScrollPage class=CorvaneScrollView)"
  focus_desktop 1000 700
  xdotool key ctrl+alt+Print
  wait_window CorvaneCaptureOverlay 15
  wait_foreground CorvaneCaptureOverlay
  # Ctrl held: the custom method. A region of 19 x 200 is not taken: its release only sets the
  # first corner of the two-click method, and the next click makes it 20 x 200.
  move_pointer 260 130
  xdotool keydown ctrl
  sleep 0.3
  xdotool mousedown 1
  move_pointer 270 200
  move_pointer 278 329
  xdotool mouseup 1
  xdotool keyup ctrl
  sleep 0.3
  move_pointer 279 329
  xdotool click 1
  screenshot_still custom-arrow-hint
  # The down arrow of the page's scroll bar.
  sleep 0.5
  move_pointer $((vx + vw - 8)) $((vy + vh - 8))
  xdotool click 1
  wait_window CorvaneScrollProgress 15
  wait_shots 120
  check_eq "a file" "custom_1.png" "$(shots)"
  local f="$WINEPREFIX/drive_c/shots/custom_1.png"
  check_eq "as wide as the 20 x 200 region (19 x 200 was refused)" 20 "$(identify -format '%w' "$f")"
  # The content starts 40 rows below the view's top; at the end it is scrolled by 1000 * 4 - (vh - 80).
  local top=$((vy + 40)) end=$((1000 * 4 - (vh - 80)))
  scroll_decode "$f" 10 >"$E2E_WORK/custom-runs.txt"
  check_eq "rows in order from the region's top to the page's end" ok \
    "$(scroll_region_rows_check "$E2E_WORK/custom-runs.txt" $(((130 - top) / 4)) $(((end + 329 - top) / 4)))"
}

# "W H" of an 8-bit RGB PNG file once every chunk's checksum and the whole compressed picture have
# been checked; "bad: ..." otherwise. ImageMagick's own limits stop short of tall pages.
png_checked_size() {  # FILE
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n": sys.exit(print("bad: not a PNG"))
pos, idat, w = 8, [], 0
while pos < len(data):
    n, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + n:pos + 12 + n])[0]:
        sys.exit(print("bad: checksum of", kind))
    if kind == b"IHDR": w, h, depth, colour = struct.unpack(">IIBB", body[:10])
    if kind == b"IDAT": idat.append(body)
    pos += 12 + n
raw = zlib.decompress(b"".join(idat))
if len(raw) != h * (1 + 3 * w): sys.exit(print("bad: %d bytes of rows for %d x %d" % (len(raw), w, h)))
print(w, h)
PY
}

scenario_scroll_page_taller_than_an_image_is_kept_whole() {
  # 3,000 rows of 12 pixels: 36,080 pixels with header and footer, more than an image may hold.
  autosave_settings 3 'tall_#' AutoSerial=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper scroll-page $SCROLL_PAGE_X $SCROLL_PAGE_Y $SCROLL_PAGE_W $SCROLL_PAGE_H 3000 170000 \
    row-height=12 line-step=240
  wait_window CorvaneScrollPage 20
  local start=$SECONDS
  scroll_capture_start
  local text
  text=$(inspect message-text 150000)
  e2e_log "the 36,080-pixel capture took $((SECONDS - start)) s"
  check_has "the user is told how tall the page is" '36080 像素' "$text"
  check_has "and what the editor can open" '32768 像素' "$text"
  screenshot_still tall-page-question
  # The box may come up behind the page, which had the keyboard last: its Yes button is clicked.
  click_child '#32770' 6
  # The save box, brought to the front by a click in its name field.
  wait_until 15 "the save box" click_child '#32770' cmb13
  wait_typing_in_dialog
  xdotool key ctrl+a
  xdotool type --delay 30 'C:\shots\whole.png'
  xdotool key Return
  wait_shot whole.png 30
  # The save box took the first number of the name template for its proposal.
  wait_shot tall_2.png 30
  check_eq "the whole page and the editor's part are saved" "tall_2.png whole.png" "$(shots | tr '\n' ' ' | sed 's/ $//')"
  local view_w whole_w whole_h
  view_w=$(inspect child CorvaneScrollPage class=CorvaneScrollView | awk '{print $3}')
  read -r whole_w whole_h <<<"$(png_checked_size "$WINEPREFIX/drive_c/shots/whole.png")"
  check_eq "the whole page is a sound PNG of all 36,080 rows" 36080 "$whole_h"
  check "as wide as the view without its scroll bar ($whole_w of $view_w)" \
    test "$whole_w" -lt "$view_w" -a "$whole_w" -gt $((view_w - 30))
  check_eq "the editor's part is its top 32,768 rows" "$whole_w 32768" \
    "$(png_checked_size "$WINEPREFIX/drive_c/shots/tall_2.png")"
}
