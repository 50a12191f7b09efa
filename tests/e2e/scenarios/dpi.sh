# The program at 150 % (144 DPI): the panel, the About box and the editor are laid out for the
# screen's DPI. Wine gives a process the DPI stored as LogPixels under HKCU\Control Panel\Desktop
# when the process starts; the scenario sets it for itself and puts the old value back.

DPI_KEY='HKCU\Control Panel\Desktop'

# The prefix's LogPixels as a decimal number, or nothing when it is not set.
dpi_stored() {
  local hex
  hex=$(wine reg query "$DPI_KEY" /v LogPixels 2>/dev/null | tr -d '\r' | awk '$1 == "LogPixels" {print $3}')
  [ -n "$hex" ] && echo $((hex))
}

dpi_store() {  # DPI, or "" to remove the value
  if [ -n "$1" ]; then
    wine reg add "$DPI_KEY" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  else
    wine reg delete "$DPI_KEY" /v LogPixels /f >/dev/null 2>&1
  fi
}

child_size() {  # CLASS ID -> WxH of a control at any depth
  local x y w h
  read -r x y w h _ <<<"$(inspect descendant "$1" "$2")" || return 1
  echo "${w}x${h}"
}

window_size() { echo "$(window_field "$1" w)x$(window_field "$1" h)"; }

ABOUT=CorvaneAboutBox
ABOUT_TITLE=IDC_ABOUT_TITLE
ABOUT_CLOSE=2
PANEL_OUTPUT=kCmdOutput
PANEL_SETTINGS=kCmdSettings
PANEL_CLOSE=kCmdClose
EDITOR_OPEN=kEdOpen

# Starts the panel, the About box and then the editor, and prints "name WxH" lines of what they
# measure at the current DPI; screenshots are named after TAG.
dpi_measure() {  # TAG
  local tag=$1
  e2e_start CVCapture.exe
  inspect wait-visible $PANEL 40000 || return 1
  echo "panel $(window_size $PANEL)"
  echo "panel-output-button $(child_size $PANEL $PANEL_OUTPUT)"
  echo "panel-settings-button $(child_size $PANEL $PANEL_SETTINGS)"
  echo "panel-close-button $(child_size $PANEL $PANEL_CLOSE)"
  screenshot "dpi-$tag-panel"

  click_child $PANEL $PANEL_SETTINGS
  inspect wait-visible '#32768' 5000 || return 1   # the menu
  screenshot "dpi-$tag-settings-menu"
  xdotool key Up Up Return   # from the bottom: exit, about
  inspect wait-visible $ABOUT 5000 || return 1
  echo "about $(window_size $ABOUT)"
  echo "about-title $(child_size $ABOUT $ABOUT_TITLE)"
  echo "about-close-button $(child_size $ABOUT $ABOUT_CLOSE)"
  screenshot "dpi-$tag-about"
  xdotool key Escape
  inspect wait-gone $ABOUT 5000 || return 1
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000 || return 1
  wait_program_ended

  editor_open "$PICS/shot.png" || return 1
  echo "editor-open-button $(child_size $EDITOR $EDITOR_OPEN)"
  local open_y view_y
  open_y=$(inspect descendant $EDITOR $EDITOR_OPEN | cut -d' ' -f2)
  view_y=$(inspect descendant $EDITOR IDC_EDITOR_VIEW | cut -d' ' -f2)
  echo "editor-toolbar -x$((view_y - open_y))"   # its height: from the buttons' top to the picture
  screenshot "dpi-$tag-editor"
  editor_focus_view
  xdotool key Escape
  inspect wait-gone $PANEL 10000
}

# Every size of FILE144 against the same one in FILE96: about 1.5 times as big (1.35 to 1.65: fonts
# and frames do not grow exactly; an unscaled size stays at 1). "-" is a side not measured.
dpi_compare() {  # FILE96 FILE144
  local name size96 size144 w96 h96 w144 h144
  while read -r name size96; do
    size144=$(awk -v n="$name" '$1 == n {print $2}' "$2")
    IFS=x read -r w96 h96 <<<"$size96"
    IFS=x read -r w144 h144 <<<"${size144:-0x0}"
    e2e_log "$name: $size96 at 96 DPI, ${size144:-missing} at 144 DPI"
    [ "$w96" = - ] || check "$name: 1.5 times as wide ($w96 -> $w144)" dpi_ratio_ok "$w96" "$w144"
    [ "$h96" = - ] || check "$name: 1.5 times as high ($h96 -> $h144)" dpi_ratio_ok "$h96" "$h144"
  done <"$1"
}

dpi_ratio_ok() {  # AT96 AT144
  [[ "$1" =~ ^[0-9]+$ && "$2" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ] &&
    [ $(($2 * 100)) -ge $(($1 * 135)) ] && [ $(($2 * 100)) -le $(($1 * 165)) ]
}

scenario_dpi_panel_about_and_editor_at_150_percent() {
  editor_pictures
  local saved out="$E2E_WORK/dpi_panel_about_and_editor_at_150_percent"
  saved=$(dpi_stored)
  # Whatever happens, even the time limit, later scenarios run at the DPI the prefix had.
  trap "dpi_store '$saved'" EXIT
  trap "exit 1" TERM

  dpi_store 96
  dpi_measure 96 >"$out/at96.txt"
  check_eq "everything measured at 96 DPI" 9 "$(grep -cE '^[a-z-]+ ([0-9]+|-)x[0-9]+$' "$out/at96.txt")"

  dpi_store 144
  check_eq "the prefix says 144 DPI" 144 "$(dpi_stored)"
  rm -f "$(ROAMING_DIR)/cvc.db" "$(LOCAL_DIR)/cvc.db"   # from the same fresh settings as at 96 DPI
  dpi_measure 144 >"$out/at144.txt"
  check_eq "everything measured at 144 DPI" 9 "$(grep -cE '^[a-z-]+ ([0-9]+|-)x[0-9]+$' "$out/at144.txt")"

  dpi_compare "$out/at96.txt" "$out/at144.txt"
  check_eq "the panel's own sizes at 96 DPI" "259x50 37x24" \
    "$(awk '$1 == "panel" || $1 == "panel-output-button" {printf "%s%s", sep, $2; sep = " "}' "$out/at96.txt")"
  check_eq "and at 144 DPI" "394x75 56x36" \
    "$(awk '$1 == "panel" || $1 == "panel-output-button" {printf "%s%s", sep, $2; sep = " "}' "$out/at144.txt")"

  dpi_store "$saved"
  trap - EXIT TERM
  check_eq "the prefix's DPI is as it was" "$saved" "$(dpi_stored)"
}
