# The settings files: where they go, what a broken one does, and text that must survive.

quit_panel() {
  inspect send $PANEL CVQuitNow
  inspect wait-gone $PANEL 10000
}

scenario_settings_first_start_writes_both_folders() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check "panel quits" quit_panel
  check "roaming cvc.db written and readable" "$CVSETTINGS" dump "$(ROAMING_DIR)/cvc.db" >/dev/null
  check "local cvc.db written and readable" "$CVSETTINGS" dump "$(LOCAL_DIR)/cvc.db" >/dev/null
  check_eq "panel position remembered" 1003 "$(settings_get "$(ROAMING_DIR)/cvc.db" LastMainX)"
  check_eq "no temporary files left" "" "$(find "$(ROAMING_DIR)" "$(LOCAL_DIR)" -name '*.tmp')"
}

scenario_settings_portable_mode_keeps_files_beside_the_program() {
  : >"$APP/Portable.db"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check "panel quits" quit_panel
  check "cvc.db beside the program" "$CVSETTINGS" dump "$APP/cvc.db" >/dev/null
  check "nothing in the per-user folders" test ! -e "$(ROAMING_DIR)/cvc.db" -a ! -e "$(LOCAL_DIR)/cvc.db"
  check "the marker is left alone" test -e "$APP/Portable.db" -a ! -s "$APP/Portable.db"
}

scenario_settings_broken_file_counts_as_missing() {
  mkdir -p "$(ROAMING_DIR)" "$(LOCAL_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" IncludeRuler=true >/dev/null
  # The local file is read first; a broken one must give way to the roaming one.
  printf 'TPF0\x10TProgramSettings\x00\x05SkinNO\x04\xff' >"$(LOCAL_DIR)/cvc.db"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check_eq "the roaming settings were used (ruler button shown)" 282 "$(window_field $PANEL w)"
  check "panel quits" quit_panel
  check "the broken file was replaced by a good one" "$CVSETTINGS" dump "$(LOCAL_DIR)/cvc.db" >/dev/null
  check_eq "with the setting kept" true "$(settings_get "$(LOCAL_DIR)/cvc.db" IncludeRuler)"
}

scenario_settings_garbage_everywhere_gives_defaults() {
  mkdir -p "$(ROAMING_DIR)" "$(LOCAL_DIR)"
  head -c 3000 /dev/urandom >"$(ROAMING_DIR)/cvc.db"
  printf 'not a settings file' >"$(LOCAL_DIR)/cvc.db"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check_eq "default width" 259 "$(window_field $PANEL w)"
  check_eq "default place" "1003,150" "$(window_field $PANEL x),$(window_field $PANEL y)"
}

scenario_settings_chinese_text_survives() {
  mkdir -p "$(ROAMING_DIR)"
  "$CVSETTINGS" set "$(ROAMING_DIR)/cvc.db" 'CaptionText=截图 说明：第一张' 'FilenameTemplate=屏幕_$Y$M$D' >/dev/null
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check "panel quits" quit_panel
  for dir in "$(ROAMING_DIR)" "$(LOCAL_DIR)"; do
    check_eq "caption text in $(basename "$(dirname "$(dirname "$dir")")")" '截图 说明：第一张' "$(settings_get "$dir/cvc.db" CaptionText)"
    check_eq "template in $(basename "$(dirname "$(dirname "$dir")")")" '屏幕_$Y$M$D' "$(settings_get "$dir/cvc.db" FilenameTemplate)"
  done
}

scenario_settings_preset_beside_the_program_expands_its_folder() {
  # A preset shipped beside the program names its auto-save folder with a folder macro.
  "$CVSETTINGS" set "$APP/cvc.db" 'AutoOutputFolder=%MYDOCUMENTS%\\Preset Shots\\' >/dev/null
  rm -rf "$(e2e_user_dir)/Documents/Preset Shots"
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  check "panel quits" quit_panel
  check "the folder was made in the user's documents" test -d "$(e2e_user_dir)/Documents/Preset Shots"
  check "and nothing named after the macro" \
    test -z "$(find "$WINEPREFIX/drive_c" "$APP" "$E2E_WORK" -maxdepth 5 -iname '%MYDOCUMENTS%*' 2>/dev/null)"
  # cvsettings prints backslashes doubled.
  check_eq "it is the save-as folder" "C:\\\\users\\\\$(whoami)\\\\Documents\\\\Preset Shots\\\\" \
    "$(settings_get "$(ROAMING_DIR)/cvc.db" lastSaveAsPath)"
}
