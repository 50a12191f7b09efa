#!/usr/bin/env bash
# Sourced by the run and test scripts: a private Wine prefix of one architecture under the build
# folder, Chinese locale (ANSI code page 936) and fonts that render the Chinese captions.
#   source scripts/wine-env.sh <build-root> [win64|win32]   # default win64
#   wine_prefix_init        # creates the prefix once, sets fonts
#   wine_server_start       # a persistent wineserver, so test runs don't pay start-up costs
#   wine32_works            # true when this machine can execute the 32-bit Wine loader
#
# Debian's `wine`, `wine-stable` and `wineserver` commands pick the 32-bit loader and server
# whenever wine32 is installed, and `wineboot`, `winepath` and `regedit` go through `wine-stable`.
# A folder of small launchers for the chosen architecture is put first on PATH, so every one of
# those commands, in our scripts and in Wine's own, runs the right loader.

CORVANE_BUILD_ROOT="${1:-${CORVANE_BUILD_ROOT:-$(pwd)/build}}"
CORVANE_WINE_ARCH="${2:-${CORVANE_WINE_ARCH:-win64}}"
case "$CORVANE_WINE_ARCH" in
  win64) _wine_loader=/usr/lib/wine/wine64; _wine_server=/usr/lib/wine/wineserver64 ;;
  win32) _wine_loader=/usr/lib/wine/wine; _wine_server=/usr/lib/wine/wineserver32 ;;
  *) echo "wine-env: unknown architecture '$CORVANE_WINE_ARCH' (win64 or win32)" >&2; return 2 ;;
esac
export CORVANE_WINE_ARCH
export WINEPREFIX="$CORVANE_BUILD_ROOT/wineprefix-$CORVANE_WINE_ARCH"
export WINEARCH=$CORVANE_WINE_ARCH
export WINELOADER=$_wine_loader
export WINESERVER=$_wine_server
export WINEDEBUG=-all
# No Mono/Gecko download prompts; a crashing program exits instead of waiting in the debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8

_wine_shims="$CORVANE_BUILD_ROOT/wine-shims/$CORVANE_WINE_ARCH"
mkdir -p "$_wine_shims"
for _name in wine wine-stable wine64; do
  printf '#!/bin/sh\nexec %s "$@"\n' "$_wine_loader" >"$_wine_shims/$_name"
done
printf '#!/bin/sh\nexec %s "$@"\n' "$_wine_server" >"$_wine_shims/wineserver"
chmod +x "$_wine_shims"/*
# Drop the launchers of another architecture sourced earlier in this shell.
PATH=$(printf '%s' "$PATH" | tr ':' '\n' | grep -v "/wine-shims/" | paste -sd: -)
export PATH="$_wine_shims:$PATH"
unset _name

wine32_works() {
  [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

wine_prefix_init() {
  local stamp="$WINEPREFIX/.corvane-ready"
  if [ -f "$stamp" ]; then return 0; fi
  mkdir -p "$WINEPREFIX"
  echo "[wine] creating the $CORVANE_WINE_ARCH prefix in $WINEPREFIX" >&2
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
