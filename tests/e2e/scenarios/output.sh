# Where captures go besides auto-save: the clipboard as another program reads it, the save dialog
# with its format options, and the preview in the editor with the destination's done button.

destination_settings() {  # CODE [KEY=VALUE...]
  local code=$1
  shift
  mkdir -p "$(ROAMING_DIR)" "$WINEPREFIX/drive_c/shots"
  rm -rf "$WINEPREFIX/drive_c/shots"/*
  rm -f "$(LOCAL_DIR)/cvc.db"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" "CaptureDestination=$code" "$@" >/dev/null
}

# Writes the clipboard's bitmap to FILE.bmp; prints the clipboard's formats.
clipboard_to() { inspect clipboard-save "$(windows_path "$1")"; }

bmp_bits() { od -An -tu2 -j28 -N2 "$1" | tr -d ' '; }

capture_by_print_screen() {
  focus_desktop 640 600
  xdotool key Print
}

scenario_output_clipboard_is_read_back_by_another_program() {
  destination_settings 1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper pattern 100 100 400 300 20000
  wait_pattern 100 100 400 300
  screenshot_still before-clipboard
  local seq
  seq=$(clipboard_seq)
  capture_by_print_screen
  check "the panel is back" inspect wait-visible $PANEL 10000
  wait_clipboard_change "$seq"
  local clip="$E2E_WORK/clip.bmp" formats
  formats=$(clipboard_to "$clip")
  check "the clipboard holds a device-independent bitmap (formats $formats)" grep -qw 8 <<<"${formats//,/ }"
  check_eq "of the whole screen" "1280x800" "$(identify -format '%wx%h' "$clip" 2>/dev/null)"
  check_eq "in 24 bits" 24 "$(bmp_bits "$clip")"
  check "with the screen's pixels" same_area "$clip" "$E2E_OUT/before-clipboard.png" 400x300+100+100
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000

  # With the 256-colour step the clipboard gets an 8-bit palette picture.
  destination_settings 1 ConvertTo256=1
  e2e_start CVCapture.exe
  check "panel appears again" inspect wait-visible $PANEL 40000
  seq=$(clipboard_seq)
  capture_by_print_screen
  check "the panel is back again" inspect wait-visible $PANEL 10000
  wait_clipboard_change "$seq"
  clipboard_to "$clip" >/dev/null
  check_eq "the clipboard picture has 8 bits per pixel" 8 "$(bmp_bits "$clip")"
  local colours
  colours=$(identify -format '%k' "$clip" 2>/dev/null)
  check "and at most 256 colours (got $colours)" test "${colours:-999}" -le 256
}

# The save dialog: the system's (cmb13, its file name box) with our options strip
# (IDC_SAVE_JPEG_QUALITY, the JPEG quality box, read and typed through its control).
SAVE_DIALOG='#32770'

scenario_output_save_as_replaces_an_existing_file() {
  destination_settings 2 JPEGQuality=40 'FilenameTemplate=shot_###' AutoSerial=5 'lastSaveAsPath=C:\\shots\\'
  convert -size 64x48 xc:'#208040' -quality 95 "$WINEPREFIX/drive_c/shots/over.jpg"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  capture_by_print_screen
  check "the save dialog opens" inspect wait-visible "$SAVE_DIALOG" 10000
  wait_typing_in_dialog
  screenshot_still save-as-with-options
  check_eq "its JPEG quality starts from the settings" 40 \
    "$(inspect descendant "$SAVE_DIALOG" IDC_SAVE_JPEG_QUALITY | cut -d' ' -f7-)"
  check_eq "the name offered is the template's, with the counter" "shot_005.png" \
    "$(inspect descendant "$SAVE_DIALOG" cmb13 | cut -d' ' -f7-)"
  xdotool type --delay 20 'C:\shots\over.jpg'
  xdotool key Return
  check "replacing the file is asked" grep -q "存在" <<<"$(inspect message-text 10000)"
  xdotool key y
  check "the dialog closes" inspect wait-gone "$SAVE_DIALOG" 10000
  check "the panel is back" inspect wait-visible $PANEL 10000
  local file="$WINEPREFIX/drive_c/shots/over.jpg"
  check_eq "the old file was replaced by the capture" "1280x800" "$(identify -format '%wx%h' "$file" 2>/dev/null)"
  check_eq "at the quality of the dialog" 40 "$(identify -format '%Q' "$file" 2>/dev/null)"
  check_eq "no temporary file is left" "over.jpg" "$(shots)"

  # The quality typed into the dialog is used and remembered.
  capture_by_print_screen
  check "the save dialog opens again" inspect wait-visible "$SAVE_DIALOG" 10000
  wait_typing_in_dialog
  local rect
  rect=$(inspect descendant "$SAVE_DIALOG" IDC_SAVE_JPEG_QUALITY)
  read -r x y w h _ <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 1
  xdotool key ctrl+a
  xdotool type 70
  # Back to the file name (the dialog starts in the folder of the last save).
  xdotool key alt+n
  xdotool type --delay 20 'second.jpg'
  xdotool key Return
  check "the dialog closes again" inspect wait-gone "$SAVE_DIALOG" 10000
  check_eq "the file has the typed quality" 70 \
    "$(identify -format '%Q' "$WINEPREFIX/drive_c/shots/second.jpg" 2>/dev/null)"
  # A cancelled save gives its counter number back.
  capture_by_print_screen
  check "the save dialog opens a third time" inspect wait-visible "$SAVE_DIALOG" 10000
  wait_typing_in_dialog
  check_eq "offering the next number, as a JPEG like the last new image" "shot_007.jpg" \
    "$(inspect descendant "$SAVE_DIALOG" cmb13 | cut -d' ' -f7-)"
  xdotool key Escape
  check "cancel closes it" inspect wait-gone "$SAVE_DIALOG" 10000
  check "the panel is back after the cancel" inspect wait-visible $PANEL 10000
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
  check_eq "the quality is remembered" 70 "$(settings_get "$(ROAMING_DIR)/cvc.db" JPEGQuality)"
  check_eq "two saves took two numbers, the cancelled one none" 7 "$(settings_get "$(ROAMING_DIR)/cvc.db" AutoSerial)"
}

scenario_output_preview_finishes_in_the_editor() {
  destination_settings 1 PreviewInEditor=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  # Something else on the clipboard first: only the done button may replace it.
  convert -size 8x8 xc:red "$E2E_WORK/red.bmp"
  inspect clipboard-bmp "$(windows_path "$E2E_WORK/red.bmp")"
  capture_by_print_screen
  check "the capture opens in the editor" inspect wait-visible CorvaneEditorWindow 10000
  # The capture has been delivered (to the preview) once the program is done with it.
  wait_idle CorvaneEditorWindow
  screenshot_still preview-with-done-button
  local clip="$E2E_WORK/clip.bmp"
  clipboard_to "$clip" >/dev/null
  check_eq "the clipboard is untouched while the preview is open" "8x8" "$(identify -format '%wx%h' "$clip" 2>/dev/null)"
  local rect
  rect=$(inspect descendant CorvaneEditorWindow kEdDone)
  check_eq "the done button names the clipboard" "完成（剪贴板）" "$(cut -d' ' -f7- <<<"$rect")"
  read -r x y w h _ <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  check "the done button closes the editor" inspect wait-gone CorvaneEditorWindow 10000
  clipboard_to "$clip" >/dev/null
  check_eq "and the capture is on the clipboard" "1280x800" "$(identify -format '%wx%h' "$clip" 2>/dev/null)"
}

scenario_output_editor_saves_a_pdf_with_its_footer() {
  editor_pictures
  mkdir -p "$(ROAMING_DIR)"
  # The save dialog's page settings are the PDF_Tavik group (the AutoPDF group is auto-save's).
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" PDF_Tavik_ShowPageN=true AutoPDF_ShowPageN=false >/dev/null
  rm -f "$PICS/saved.pdf"
  check "picture opens" editor_open "$PICS/shot.png"
  editor_focus_view
  xdotool key ctrl+s
  check "the save dialog opens" inspect wait-visible "$SAVE_DIALOG" 10000
  wait_typing_in_dialog
  xdotool type --delay 20 "$(windows_path "$PICS/saved.pdf")"
  xdotool key Return
  check "the editor closes after saving" inspect wait-gone $EDITOR 10000
  check "it is a sound PDF" qpdf --check "$PICS/saved.pdf"
  pdftoppm -r 50 -png "$PICS/saved.pdf" "$E2E_WORK/saved" 2>/dev/null
  check "it renders" test -s "$E2E_WORK/saved-1.png"
  # The page number "1/1" is the only thing drawn in the page's bottom tenth.
  local darkest
  darkest=$(convert "$E2E_WORK/saved-1.png" -gravity south -crop 100%x10%+0+0 +repage -colorspace gray \
    -format '%[fx:minima]' info: 2>/dev/null)
  check "with the page-number footer drawn (darkest $darkest)" awk "BEGIN { exit !(${darkest:-1} < 0.5) }"
}

scenario_output_auto_save_gif_copies_what_was_saved() {
  # Auto-save as a 16-colour GIF with "copy to clipboard": the clipboard gets the saved picture
  # (its palette read back as colours), which another program reads pixel for pixel.
  autosave_settings 1 'clip_#' AutoGIFColor=2 AutoSerial=1 AutoToClipboard=1
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  local seq
  seq=$(clipboard_seq)
  click_child $PANEL kCmdFullScreen
  wait_shots
  check_eq "a GIF was written" "clip_1.gif" "$(shots)"
  check "the panel is back" inspect wait-visible $PANEL 10000
  wait_clipboard_change "$seq"
  local clip="$E2E_WORK/clip.bmp" formats
  formats=$(clipboard_to "$clip")
  check "the clipboard holds a device-independent bitmap (formats $formats)" grep -qw 8 <<<"${formats//,/ }"
  check_eq "of the whole screen" "1280x800" "$(identify -format '%wx%h' "$clip" 2>/dev/null)"
  check "with the saved GIF's pixels" same_area "$clip" "$WINEPREFIX/drive_c/shots/clip_1.gif" 1280x800+0+0
}
