# External editors: the edit-with command hands the picture to a program of the list through the
# exchange file, each save of that program comes back as an undo step, and the list dialog shows
# only programs that exist and rewrites the list on OK. The program is devtools/fakeeditor.

EXT_DIALOG=CorvaneExternalEditorsDialog
EXT_INPUT_BOX=CorvaneInputBox

# A plain picture, so that any pixel of it tells which colour the image has.
ext_picture() {
  EXT_PICS="$E2E_WORK/ext-pictures"
  mkdir -p "$EXT_PICS"
  convert -size 320x200 xc:'#4060a0' "$EXT_PICS/plain.png"
}

# The colour on the screen at the middle of the picture's top-left quarter, as "R,G,B". The view
# shows the 320 x 200 picture at 100 %, in its middle.
ext_picture_colour() {
  local rect x y w h
  rect=$(inspect descendant $EDITOR IDC_EDITOR_VIEW) || return 1
  read -r x y w h _ <<<"$rect"
  import -window root -crop "1x1+$((x + w / 2 - 80))+$((y + h / 2 - 50))" "$E2E_WORK/pixel.png" 2>/dev/null
  convert "$E2E_WORK/pixel.png" -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info: 2>/dev/null
}

ext_colour_is() { [ "$(ext_picture_colour)" = "$1" ]; }
ext_wait_colour() {  # EXPECTED: polls the screen for a few seconds (quiet, for checks)
  poll 9 ext_colour_is "$1" && return 0
  e2e_log "colour seen: $(ext_picture_colour)"
  return 1
}

ext_wait_log() {  # PATTERN: polls the peer log (quiet, for checks)
  poll 12 grep -q "$1" "$CORVANE_PEER_LOG_LINUX"
}

# The fake editor may have taken the foreground: a click on the editor's status bar brings it back,
# and the pointer over the picture gives the view the keys.
ext_activate_editor() {
  local rect x y w h
  rect=$(inspect descendant $EDITOR IDC_EDITOR_STATUS) || return 1
  read -r x y w h _ <<<"$rect"
  focus_desktop $((x + w / 2)) $((y + h / 2))
  xdotool click 1
  wait_foreground $EDITOR
  editor_focus_view
}

ext_button_text() { inspect descendant $EDITOR kEdExternalEdit | cut -d' ' -f7-; }

scenario_external_editor_round_trip_and_list_dialog() {
  ext_picture
  local fake db
  fake=$(windows_path "$APP/fakeeditor.exe")
  db="$(ROAMING_DIR)/cvc.db"
  mkdir -p "$(ROAMING_DIR)"
  # The fake editor, a line without the separator and a program that is gone.
  "$CVSETTINGS" set "$db" \
    "ExProgramsStringText=Fake:Program_LocationIs:${fake//\\/\\\\}\\r\\nPaint\\r\\nGone:Program_LocationIs:C:\\\\nowhere\\\\gone.exe" \
    ExProgramNo=-1 >/dev/null
  export CORVANE_FAKE_EDITOR_SAVES=2 CORVANE_FAKE_EDITOR_PAUSE_MS=1500

  check "picture opens" editor_open "$EXT_PICS/plain.png"
  check_eq "no current editor: the button says so" "编辑器：" "$(ext_button_text)"
  check "the plain picture is shown" ext_wait_colour "64,96,160"

  # E edits with the first program of the list.
  ext_activate_editor
  xdotool key e
  check "the fake editor starts" ext_wait_log "fakeeditor started"
  local started
  started=$(grep "fakeeditor started" "$CORVANE_PEER_LOG_LINUX" | head -n1)
  e2e_log "$started"
  check "with the exchange file in quotes as its only argument" \
    grep -qE '" "[A-Z]:\\.*\\EditWith\\CorvaneEditor\.bmp"$' <<<"$started"
  check_eq "the button shows the editor now" "Fake" "$(ext_button_text)"
  check "the fake editor saved twice" ext_wait_log "fakeeditor saved 2"
  check "the second save is in the editor" ext_wait_colour "0,255,0"
  screenshot external-after-two-saves
  ext_activate_editor
  xdotool key ctrl+z
  check "undo: the first save" ext_wait_colour "255,0,0"
  xdotool key ctrl+z
  check "undo again: the picture as it was" ext_wait_colour "64,96,160"

  # The list dialog from the drop-down's last entry.
  local rect x y w h
  rect=$(inspect descendant $EDITOR kEdExternalEdit)
  read -r x y w h _ <<<"$rect"
  xdotool mousemove $((x + w - 6)) $((y + h - 8)) click 1
  wait_menu
  screenshot_still external-drop-down
  xdotool key Up Return
  check "the list dialog opens" inspect wait-visible $EXT_DIALOG 10000
  screenshot external-list-dialog
  local rows
  rows=$(inspect descendant $EXT_DIALOG IDC_EXT_LIST | cut -d' ' -f7-)
  check_eq "only the program that exists is listed" "Fake ; $fake" "$rows"
  click_child $EXT_DIALOG IDC_EXT_EDIT
  check "the name box opens" inspect wait-visible $EXT_INPUT_BOX 10000
  screenshot external-name-box
  xdotool key ctrl+a
  xdotool type --delay 30 "Faker"
  xdotool key Return
  check "the name box closes" inspect wait-gone $EXT_INPUT_BOX 5000
  check_eq "renamed in the list" "Faker ; $fake" "$(inspect descendant $EXT_DIALOG IDC_EXT_LIST | cut -d' ' -f7-)"
  click_child $EXT_DIALOG IDOK
  check "OK closes the dialog" inspect wait-gone $EXT_DIALOG 5000
  check_eq "the button shows the new name" "Faker" "$(ext_button_text)"

  ext_activate_editor
  xdotool key Escape
  screenshot external-closing
  check "the editor closes" inspect wait-gone $PANEL 10000
  local stored
  stored=$(settings_get "$db" ExProgramsStringText)
  e2e_log "stored: $stored"
  check "the renamed program is stored" grep -q "^Faker:Program_LocationIs:" <<<"$stored"
  check "the missing program is gone from the settings" test "$(grep -c 'Gone\|nowhere' <<<"$stored")" = 0
  check_eq "the current editor is still the first" 0 "$(settings_get "$db" ExProgramNo)"
  unset CORVANE_FAKE_EDITOR_SAVES CORVANE_FAKE_EDITOR_PAUSE_MS
}
