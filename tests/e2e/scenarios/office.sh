# Word, Excel and PowerPoint: without them the capture ends in their "not found" message; with the
# recording stand-in server (devtools/officerec, registered in the Wine prefix for these scenarios
# only) each destination makes exactly its automation calls, with the capture on the clipboard.

OFFICEREC_CLSID_WORD='{ED175C54-B6DF-4A14-BA57-E943B24B5707}'
OFFICEREC_CLSID_EXCEL='{E9303666-1CA1-4EAC-B1B5-94213FD3D37E}'
OFFICEREC_CLSID_POWERPOINT='{01D119F2-4424-47DB-B6D1-2666E28B008C}'
# The editor's Office drop-down button, kEdOffice: its face sends, its arrow chooses.

office_settings() {  # DESTINATION [KEY=VALUE...]
  local destination=$1
  shift
  mkdir -p "$(ROAMING_DIR)"
  rm -f "$(LOCAL_DIR)/cvc.db" "$(ROAMING_DIR)/cvc.db"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" "CaptureDestination=$destination" "$@" >/dev/null
}

# Registers (or with "remove", unregisters) the stand-in under the three application names.
office_register() {
  local reg="$E2E_WORK/officerec.reg" dll
  dll=$(windows_path "$APP/officerec.dll" | sed 's/\\/\\\\/g')
  {
    printf 'REGEDIT4\r\n\r\n'
    local entry app clsid
    for entry in "Word.Application $OFFICEREC_CLSID_WORD" "Excel.Application $OFFICEREC_CLSID_EXCEL" \
      "PowerPoint.Application $OFFICEREC_CLSID_POWERPOINT"; do
      read -r app clsid <<<"$entry"
      if [ "${1:-}" = remove ]; then
        printf '[-HKEY_CLASSES_ROOT\\%s]\r\n[-HKEY_CLASSES_ROOT\\CLSID\\%s]\r\n\r\n' "$app" "$clsid"
      else
        printf '[HKEY_CLASSES_ROOT\\%s\\CLSID]\r\n@="%s"\r\n\r\n' "$app" "$clsid"
        printf '[HKEY_CLASSES_ROOT\\CLSID\\%s\\InprocServer32]\r\n@="%s"\r\n"ThreadingModel"="Apartment"\r\n\r\n' \
          "$clsid" "$dll"
      fi
    done
  } >"$reg"
  wine regedit /S "$(windows_path "$reg")" >/dev/null 2>&1
}

office_registered() { wine reg query 'HKCR\Word.Application\CLSID' >/dev/null 2>&1; }

# Waits until the stand-in's log has N lines and the hand-over is over: the calls come while the
# capture is delivered, which ends before the panel shows again (or the editor goes, for a hand-over
# from the editor). Anything more would be in the log by then.
office_wait_calls() {  # FILE N panel|editor
  wait_lines "$1" "$2" 20
  if [ "$3" = panel ]; then wait_window $PANEL; else wait_window_gone $EDITOR; fi
}

# Opens the Office button's list and takes entry N (1 Word, 2 PowerPoint, 3 FTP, 4 Excel).
office_choose_target() {
  local rect
  rect=$(inspect descendant $EDITOR kEdOffice) || return 1
  read -r x y w h _ <<<"$rect"
  focus_desktop $((x + w - 5)) $((y + h / 2))
  xdotool click 1
  wait_menu || return 1
  local i
  for i in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}

scenario_office_word_not_installed() {
  office_register remove
  check "no Word is registered" test "$(office_registered && echo yes)" != yes
  office_settings 6
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper pattern 100 100 400 300 20000
  wait_pattern 100 100 400 300
  focus_desktop 640 600
  xdotool key Print
  check_eq "the capture ends in Word's message" "找不到 Microsoft Word！" "$(inspect message-text 20000)"
  screenshot_still office-word-not-found
  xdotool key Return
  check "the message goes" inspect wait-gone "#32770" 5000
  check "the panel is back" inspect wait-visible $PANEL 10000
  check "no hidden editor is left over" test "$(inspect count CorvaneEditorWindow)" = 0
  check_eq "the destination is still Word" 6 "$(settings_get "$(ROAMING_DIR)/cvc.db" CaptureDestination)"
}

# The same area of two pictures, every pixel within FUZZ (a 256-colour copy is not exact).
close_area() {  # A B GEOMETRY FUZZ
  local a="$E2E_WORK/crop-a.png" b="$E2E_WORK/crop-b.png"
  convert "$1" -crop "$3" +repage "$a" && convert "$2" -crop "$3" +repage "$b" || return 1
  [ "$(compare -fuzz "$4" -metric AE "$a" "$b" null: 2>&1)" = 0 ]
}

# One destination with the stand-in: the calls in order, the pasted picture is the captured screen.
office_deliver() {  # NAME DESTINATION FUZZ EXPECTED-LOG [KEY=VALUE...]
  local name=$1 destination=$2 fuzz=$3 expected=$4
  shift 4
  local log="$E2E_WORK/$name.log"
  rm -f "$log" "$log".paste*.bmp
  office_settings "$destination" "$@"
  OFFICEREC_LOG=$(windows_path "$log") e2e_start CVCapture.exe
  check "$name: panel appears" inspect wait-visible $PANEL 40000
  e2e_start_helper pattern 100 100 400 300 30000
  wait_pattern 100 100 400 300
  screenshot_still "office-$name-before"
  focus_desktop 640 600
  xdotool key Print
  office_wait_calls "$log" "$(wc -l <<<"$expected")" panel
  check_eq "$name: exactly its calls, in order" "$expected" "$(cat "$log" 2>/dev/null)"
  check "$name: the paste found the capture on the clipboard" test -s "$log.paste1.bmp"
  check_eq "$name: of the whole screen" "1280x800" "$(identify -format '%wx%h' "$log.paste1.bmp" 2>/dev/null)"
  check "$name: with the test pattern's pixels" close_area "$log.paste1.bmp" "$E2E_OUT/office-$name-before.png" \
    400x300+100+100 "$fuzz"
  check "$name: no message" test "$(inspect_now message-text 300 | wc -c)" -le 1
  check "$name: the panel is back" inspect wait-visible $PANEL 10000
  screenshot_still "office-$name-after"
}

scenario_office_stand_in_server() {
  cp "$E2E_BIN/officerec.dll" "$APP/"
  office_register
  check "the stand-in is registered" office_registered

  office_deliver word 6 0 "Word.Application: Documents.Add()
Word.Application: put Visible=true
Word.Application: Selection.Paste()"
  check "Word's window (OpusApp) was found and brought back" test "$(inspect foreground)" = OpusApp
  check_eq "and it is shown" 1 "$(window_field OpusApp visible)"
  check_eq "the pasted picture has 24 bits" 24 "$(od -An -tu2 -j28 -N2 "$E2E_WORK/word.log.paste1.bmp" | tr -d ' ')"
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000

  office_deliver excel 10 10% "Excel.Application: Workbooks.Add()
Excel.Application: put Visible=true
Excel.Application: activeSheet.paste()" ConvertTo256=true
  check "Excel's window (XLMAIN) was found and brought back" test "$(inspect foreground)" = XLMAIN
  check_eq "with ConvertTo256 the pasted picture has a palette" 8 \
    "$(od -An -tu2 -j28 -N2 "$E2E_WORK/excel.log.paste1.bmp" | tr -d ' ')"
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000

  office_deliver powerpoint 7 0 "PowerPoint.Application: Presentations.Add()
PowerPoint.Application: Presentations.Add().Slides.Add(1, 11)
PowerPoint.Application: put Visible=true
PowerPoint.Application: ActiveWindow.View.Slide.Shapes.Paste()"
  check "PowerPoint's window (PP12FrameClass) was found and brought back" test "$(inspect foreground)" = PP12FrameClass
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000

  # With the preview: the editor shows the capture with Word's done button, which pastes and closes.
  local log="$E2E_WORK/preview.log"
  rm -f "$log" "$log".paste*.bmp
  office_settings 6 PreviewInEditor=true
  OFFICEREC_LOG=$(windows_path "$log") e2e_start CVCapture.exe
  check "preview: panel appears" inspect wait-visible $PANEL 40000
  focus_desktop 640 600
  xdotool key Print
  check "preview: the editor shows the capture" inspect wait-visible $EDITOR 20000
  wait_text $EDITOR kEdDone "完成（Word）"
  check_eq "preview: Word's done button" "完成（Word）" "$(inspect descendant $EDITOR kEdDone | cut -d' ' -f7-)"
  screenshot_still office-preview
  check "preview: nothing was sent before it is pressed" test ! -s "$log"
  editor_click kEdDone
  office_wait_calls "$log" 3 editor
  check_eq "preview: the done button sends to Word" "Word.Application: Documents.Add()
Word.Application: put Visible=true
Word.Application: Selection.Paste()" "$(cat "$log" 2>/dev/null)"
  check "preview: the editor closes without asking" inspect wait-gone $EDITOR 10000
  check "preview: the panel is back" inspect wait-visible $PANEL 10000
  check "preview: Word's window is the one brought back" test "$(inspect foreground)" = OpusApp
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000

  # The editor's Office button, on an opened picture: its face sends to the target shown (Word),
  # bringing Word forward, and the editor closes.
  editor_pictures
  log="$E2E_WORK/editor.log"
  rm -f "$log" "$log".paste*.bmp
  office_settings 0
  OFFICEREC_LOG=$(windows_path "$log") e2e_start CVCapture.exe "$(windows_path "$PICS/shot.png")"
  check "the editor opens the picture" inspect wait-visible $EDITOR 20000
  screenshot_still office-editor-before
  editor_click kEdOffice
  office_wait_calls "$log" 4 editor
  check_eq "the Office button's face: Word, brought forward" "Word.Application: Documents.Add()
Word.Application: put Visible=true
Word.Application: Activate()
Word.Application: Selection.Paste()" "$(cat "$log" 2>/dev/null)"
  # (the 16-bit test picture is shown at 8 bits: within rounding)
  check "the picture went over the clipboard" close_area "$log.paste1.bmp" "$PICS/shot.png" 320x200+0+0 1%
  check "the editor closes after the hand-over" inspect wait-gone $EDITOR 10000
  screenshot_still office-editor-after

  # Its arrow: the list of targets. FTP is not there yet (a message, the editor stays, the face
  # shows the choice); Excel is sent to at once and is not brought forward.
  rm -f "$log" "$log".paste*.bmp
  OFFICEREC_LOG=$(windows_path "$log") e2e_start CVCapture.exe "$(windows_path "$PICS/shot.png")"
  check "the editor opens the picture again" inspect wait-visible $EDITOR 20000
  wait_foreground $EDITOR
  office_choose_target 3
  screenshot office-editor-ftp
  check_eq "FTP is not there yet" "此功能将在后续版本中提供。" "$(inspect message-text 10000)"
  xdotool key Return
  wait_window_gone '#32770'
  wait_idle $EDITOR
  check "the editor stays" inspect wait-visible $EDITOR 3000
  check_eq "the face shows the choice" "网络(FTP)" "$(inspect descendant $EDITOR kEdOffice | cut -d' ' -f7-)"
  office_choose_target 4
  office_wait_calls "$log" 3 editor
  check_eq "Excel from the list" "Excel.Application: Workbooks.Add()
Excel.Application: put Visible=true
Excel.Application: activeSheet.paste()" "$(cat "$log" 2>/dev/null)"
  check "the editor closes after the hand-over" inspect wait-gone $EDITOR 10000

  office_register remove
  check "the registration is gone again" test "$(office_registered && echo yes)" != yes
}
