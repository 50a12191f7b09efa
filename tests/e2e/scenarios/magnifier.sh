# The screen magnifier over wininspect's test pattern.

OVERLAY=CorvaneCaptureOverlay
LENS=CorvaneMagnifierLens

# The panel with the magnifier's button, a 300-pixel square lens at 2x without smoothing, and the
# test pattern at 300,300 (200 x 200).
magnifier_start() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeMagnifier=true MagnifierSize=2 MagnifierShape=0 MagnifierRatio=1 \
    SmoothMagnifier=false MagnifierCrossHair=false MagnifierBorder=false MagnifierPixelMove=false >/dev/null
  e2e_start CVCapture.exe
  inspect wait-visible $PANEL 40000 || return 1
  wait_idle $PANEL
  e2e_start_helper pattern 300 300 200 200 120000
  wait_pattern 300 300 200 200
}

magnifier_open() {
  click_child $PANEL kCmdMagnifier
  inspect wait-visible $OVERLAY 10000 || return 1
  wait_foreground $OVERLAY || return 1
  # The keys of the scenario go to the overlay, whichever X window had the focus before.
  focus_desktop 400 400
  move_pointer 400 400
}

lens_shown() {
  wait_inspect 10 "the lens" '^([^ ]+ ){5}1 ' descendant $OVERLAY class=$LENS
}

scenario_magnifier_lens_is_an_exact_2x_enlargement() {
  check "panel and pattern" magnifier_start
  local before="$E2E_WORK/mag-before.png" after="$E2E_WORK/mag-after.png"
  import -window root "$before"
  check "the magnifier opens over the frozen screen" magnifier_open
  # A quick click opens the lens, and it stays open.
  xdotool click 1
  check "a click shows the lens" lens_shown
  sleep 1
  check "a quick click leaves it open" test "$(inspect count $OVERLAY)" = 1
  wait_screen_still
  import -window root "$after"
  screenshot magnifier-lens
  # The 300 x 300 lens round 400,400 shows 325..475 at 2x: each pixel twice across and down.
  local diff
  convert "$before" -crop 150x150+325+325 +repage -sample 200% "$E2E_WORK/mag-expected.ppm"
  convert "$after" -crop 300x300+250+250 +repage "$E2E_WORK/mag-lens.ppm"
  diff=$(compare -metric AE "$E2E_WORK/mag-expected.ppm" "$E2E_WORK/mag-lens.ppm" null: 2>&1)
  check_eq "the lens is the pattern enlarged pixel by pixel" "0" "$diff"
  xdotool key Right
  check "Right moves the pointer 50 pixels" wait_pointer 450 400
  xdotool key Escape
  check "Esc closes it" inspect wait-gone $OVERLAY 10000
  # Held down for half a second, the lens closes on the release.
  check "the magnifier opens again" magnifier_open
  xdotool mousedown 1
  check "the press shows the lens" lens_shown
  sleep 0.6
  xdotool mouseup 1
  check "a long press closes it" inspect wait-gone $OVERLAY 10000
}
