#!/usr/bin/env bash
# Sourced: starts an X server with two monitors of different sizes side by side, for the
# multi-monitor scenarios (Xvfb's heads all start at 0,0, Wine would see one screen):
# Xorg's dummy driver with two outputs, (0,0)-(1280,800) and (1280,0)-(2304,600).
#   xdual_start; ...; xdual_stop
xdual_start() {
  local dir
  dir=$(mktemp -d)
  cat >"$dir/xorg.conf" <<'CONF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Monitor"
  Identifier "Left"
  Modeline "1280x800" 83.50 1280 1352 1480 1680 800 803 809 831 -hsync +vsync
  Option "PreferredMode" "1280x800"
  Option "Position" "0 0"
EndSection
Section "Monitor"
  Identifier "Right"
  Modeline "1024x600" 49.00 1024 1072 1168 1312 600 603 613 624 -hsync +vsync
  Option "PreferredMode" "1024x600"
  Option "Position" "1280 0"
  Option "Enable" "true"
EndSection
Section "Device"
  Identifier "Dummy"
  Driver "dummy"
  VideoRam 65536
  Option "Monitor-DUMMY0" "Left"
  Option "Monitor-DUMMY1" "Right"
EndSection
Section "Screen"
  Identifier "Screen"
  Device "Dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 2304 800
  EndSubSection
EndSection
CONF
  local n=50
  while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xorg ":$n" -config "$dir/xorg.conf" -logfile "$dir/xorg.log" -noreset -nolisten tcp >/dev/null 2>&1 &
  CORVANE_XDUAL_PID=$!
  export DISPLAY=":$n"
  local i=0
  while ! xdpyinfo >/dev/null 2>&1 && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  export CORVANE_XDUAL_PID
}

xdual_stop() {
  if [ -n "${CORVANE_XDUAL_PID:-}" ]; then kill "$CORVANE_XDUAL_PID" 2>/dev/null || true; fi
}
