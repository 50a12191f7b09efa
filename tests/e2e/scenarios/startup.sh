# Start-up, the single-instance rule and the switches.

scenario_second_start_brings_panel_back() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  screenshot panel-default
  click_child $PANEL kCmdMinimize   # the title strip's minimise button
  check "minimise hides the panel" inspect wait-hidden $PANEL 5000
  e2e_start_tracked CVCapture.exe
  check "a second start brings the first panel back" inspect wait-visible $PANEL 10000
  wait_started_ended
  check_eq "still one panel" 1 "$(inspect count $PANEL)"
}

scenario_start_while_the_last_copy_is_ending() {
  # The single-instance mutex is taken but no window of ours exists: a copy that was just quit
  # and is still closing down. The new start waits for it instead of vanishing.
  e2e_start_helper hold-mutex CVCapture 3000
  check "the other copy holds the mutex" inspect wait CorvaneMutexHolder 10000
  e2e_start CVCapture.exe
  check "no panel while the other copy holds on" test -z "$(inspect_now wait-visible $PANEL 1500 && echo shown)"
  check "the panel appears once it has ended" inspect wait-visible $PANEL 20000
  check_eq "one panel" 1 "$(inspect count $PANEL)"
}

scenario_missing_path_is_a_normal_start() {
  e2e_start CVCapture.exe 'C:\no\such\picture.png'
  check "panel appears" inspect wait-visible $PANEL 40000
  e2e_start_tracked CVCapture.exe 'C:\no\such\other.png'
  wait_started_ended
  check_eq "the second start handed over and exited" 1 "$(inspect count $PANEL)"
}

scenario_silent_starts_hidden() {
  e2e_start CVCapture.exe -SILENT
  check "panel window exists" inspect wait $PANEL 20000
  # Started invisible, it goes to the tray in one step, taking its normal size.
  wait_info $PANEL "the panel to go to the tray" '^hwnd=[0-9]+ visible=0 .* w=259 '
  check_eq "panel is hidden in the tray" 0 "$(window_field $PANEL visible)"
  check_eq "panel has its normal size again" 259 "$(window_field $PANEL w)"
  inspect send $PANEL ShowMe
  check "show-me brings it out" inspect wait-visible $PANEL 5000
}

scenario_unstall_with_running_copy() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  mkdir -p "$(ROAMING_DIR)/keep-this-folder"
  e2e_start_tracked CVCapture.exe -Unstall
  check "the running copy exits" inspect wait-gone $PANEL 10000
  wait_started_ended
  check_eq "roaming settings files deleted" "" "$(find "$(ROAMING_DIR)" -maxdepth 1 -type f)"
  check_eq "local settings files deleted" "" "$(find "$(LOCAL_DIR)" -maxdepth 1 -type f 2>/dev/null)"
  check "sub-folders stay" test -d "$(ROAMING_DIR)/keep-this-folder"
}

scenario_unstall_without_copy() {
  mkdir -p "$(ROAMING_DIR)" "$(LOCAL_DIR)" "$(STARTUP_DIR)"
  echo x >"$(ROAMING_DIR)/cvc.db"
  echo x >"$(LOCAL_DIR)/TBSettings.db"
  echo x >"$(STARTUP_DIR)/Corvane Capture.lnk"
  echo x >"$(STARTUP_DIR)/Other.lnk"
  e2e_start_tracked CVCapture.exe -Unstall
  wait_started_ended
  check "no panel appears" test "$(inspect_now count $PANEL)" = 0
  check "roaming file deleted" test ! -e "$(ROAMING_DIR)/cvc.db"
  check "local file deleted" test ! -e "$(LOCAL_DIR)/TBSettings.db"
  check "start-up shortcut deleted" test ! -e "$(STARTUP_DIR)/Corvane Capture.lnk"
  check "other shortcuts stay" test -e "$(STARTUP_DIR)/Other.lnk"
}

scenario_lower_case_unstall_is_a_normal_start() {
  e2e_start CVCapture.exe -unstall
  check "panel appears" inspect wait-visible $PANEL 40000
}

scenario_copydata_receiver_is_hardened() {
  e2e_start CVCapture.exe
  check "panel appears" inspect wait-visible $PANEL 40000
  # The word without its NUL, an absurd size, and a word that is close but not exact.
  check_eq "no NUL: ignored" 0 "$(inspect send-raw $PANEL 9 4356517569744e6f77)"
  check_eq "huge size: ignored" 0 "$(inspect send-raw $PANEL 100000 4356517569744e6f7700)"
  check_eq "lower case: ignored" 0 "$(inspect send-raw $PANEL 10 6376717569746e6f7700)"
  # Nothing marks a wrongly taken word: a quitting panel would be gone within this time.
  sleep 1
  check_eq "panel still running" 1 "$(inspect count $PANEL)"
  check_eq "exact word with NUL: taken" 1 "$(inspect send-raw $PANEL 10 4356517569744e6f7700)"
  check "and the panel quits" inspect wait-gone $PANEL 5000
}
