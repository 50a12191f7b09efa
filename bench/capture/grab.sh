#!/usr/bin/env bash
# Times the program's screen grab (into memory, and up to the overlay on screen) against ImageMagick's
# `import -window root` of the same display, for a 1920x1080 and a 3840x2160 desktop.
#   bench/capture/grab.sh            (after scripts/build.sh win64)
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}
source "$REPO/scripts/wine-env.sh" "$BUILD" win64
source "$REPO/scripts/xdisplay.sh"
for size in 1920x1080 3840x2160; do
  xdisplay_start "$size"
  wineserver -k >/dev/null 2>&1 || true
  wine_prefix_init
  wine_server_start
  # Inside a Wine desktop, as the program runs for users (on bare X the focus hand-shake with no
  # window manager adds seconds that no Windows desktop has).
  wine explorer "/desktop=bench,$size" "$(winepath -w "$BUILD/win64/bin/grabbench.exe")" 10 2>/dev/null | tr -d '\r' | grep desktop
  start=$(date +%s.%N)
  for i in 1 2 3 4 5; do import -window root /tmp/corvane-grab-bench.png; done
  end=$(date +%s.%N)
  printf 'import -window root (PNG written) %s: %.1f ms per grab\n' "$size" "$(echo "($end - $start) * 200" | bc -l)"
  start=$(date +%s.%N)
  for i in 1 2 3 4 5; do import -window root /tmp/corvane-grab-bench.bmp; done
  end=$(date +%s.%N)
  printf 'import -window root (BMP written) %s: %.1f ms per grab\n' "$size" "$(echo "($end - $start) * 200" | bc -l)"
  wineserver -k >/dev/null 2>&1 || true
  xdisplay_stop
done
rm -f /tmp/corvane-grab-bench.png /tmp/corvane-grab-bench.bmp
