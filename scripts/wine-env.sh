#!/usr/bin/env bash
# Sourced by the run and test scripts: a private 32-bit Wine prefix under the build folder,
# Chinese locale (ANSI code page 936) and fonts that render the Chinese captions.
#   source scripts/wine-env.sh <build-root>
#   wine_prefix_init        # creates the prefix once, sets fonts
#   wine_server_start       # a persistent wineserver, so test runs don't pay start-up costs

CORVANE_BUILD_ROOT="${1:-${CORVANE_BUILD_ROOT:-$(pwd)/build}}"
export WINEPREFIX="$CORVANE_BUILD_ROOT/wineprefix"
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono/Gecko download prompts; a crashing program exits instead of waiting in the debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8

wine_prefix_init() {
  local stamp="$WINEPREFIX/.corvane-ready"
  if [ -f "$stamp" ]; then return 0; fi
  mkdir -p "$WINEPREFIX"
  echo "[wine] creating the prefix in $WINEPREFIX" >&2
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  local regfile
  regfile=$(mktemp --suffix=.reg)
  # The Tahoma from fonts-wine, and SimSun / Microsoft YaHei mapped onto the installed Chinese font.
  cat > "$regfile" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts]
"Path"="Z:\\usr\\share\\wine\\fonts"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"SimSun"="WenQuanYi Micro Hei"
"NSimSun"="WenQuanYi Micro Hei"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"宋体"="WenQuanYi Micro Hei"
"新宋体"="WenQuanYi Micro Hei"
"微软雅黑"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="Y"
"Managed"="Y"
REG
  wine regedit "$(winepath -w "$regfile" 2>/dev/null)" >/dev/null 2>&1 || true
  wineserver -w
  rm -f "$regfile"
  touch "$stamp"
}

wine_server_start() {
  # A persistent server: without it every wine start spins one up and Wine's helpers keep the
  # caller's output pipes open, which costs seconds per test.
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine wineboot >/dev/null 2>&1 </dev/null || true
}

wine_server_stop() {
  wineserver -k >/dev/null 2>&1 || true
}
