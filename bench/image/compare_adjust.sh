#!/usr/bin/env bash
# Times the editor's adjustments on a 3840x2160 screenshot against ImageMagick's nearest
# counterparts, side by side in one run: the Gaussian blur at the largest radius (amount 100,
# radius = sigma 20.6) against -gaussian-blur of that sigma, sharpen against -unsharp, oil painting
# against -paint and the colour adjustment against -modulate. Both sides are whole process runs
# (read BMP, work, write BMP); ours also reports the routine's own time, and the previews' time on
# the visible part only (the sharpen / blur pane with its margin, and a 1920x1080 view).
#
#   bench/image/compare_adjust.sh [BUILD_DIR]     (default build/bench; configured and built when missing)
#
# Goal: faster than convert on each, and the previews under 50 ms.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$REPO/build/bench}
RUNS=${RUNS:-3}
CONVERT=${CONVERT:-convert}

source "$REPO/bench/image/lib.sh"
command -v "$CONVERT" >/dev/null || { echo "missing $CONVERT" >&2; exit 1; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
"$BENCH" --write-samples "$TMP" >/dev/null
in=$TMP/shot_3840x2160.bmp

echo "runs: $RUNS (best counts); times in ms; ratio = their time / our time (above 1: we are faster)"
printf '%-40s %9s %9s  %7s %12s\n' "task" "cvimage" "convert" "ratio" "ours alone"
row() {  # NAME OUR-ARGS -- THEIR-ARGS   (ROW_RUNS=N before it: fewer runs for a slow row)
  local name=$1 RUNS=${ROW_RUNS:-$RUNS}
  shift
  local ours=() theirs=() seen=0 arg
  for arg in "$@"; do
    if [ "$arg" = "--" ]; then seen=1; elif [ $seen = 0 ]; then ours+=("$arg"); else theirs+=("$arg"); fi
  done
  read -r a b < <(pair_ms "$CV" adjust "$in" "$TMP/o.bmp" "${ours[@]}" -- "$CONVERT" "$in" "${theirs[@]}" "$TMP/m.bmp")
  local alone
  alone=$("$CV" adjust "$in" "$TMP/o.bmp" "${ours[@]}" --time --repeat "$RUNS" 2>&1 >/dev/null | sed -n 's/^adjust: \([0-9.]*\) ms$/\1/p')
  printf '%-40s %9s %9s  %6sx %9s ms\n' "$name" "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (a > 0 ? b / a : 0) }')" "$alone"
}
# -gaussian-blur convolves with the whole two-dimensional kernel: minutes at this size, so once.
ROW_RUNS=1 row "gaussian blur, sigma 20.6" --op blur --amount 100 -- -gaussian-blur 0x20.6
row "sharpen 50 (5x5 mean, gain 2.5)" --op sharpen --amount 50 -- -unsharp 2x1+2.5+0
row "oil painting 10 (11x11 window)" --op oil --amount 10 -- -paint 5
row "colours (bright, sat., hue)" --op colours --brightness 10 --saturation 50 --hue 36 -- -modulate 110,150,120

echo "previews: the routine alone on the visible part (best of $RUNS)"
preview() {  # NAME AREA ARGS...
  local name=$1 area=$2
  shift 2
  printf '%-40s %9s ms\n' "$name" \
    "$("$CV" adjust "$in" "$TMP/o.bmp" "$@" --area "$area" --time --repeat "$RUNS" 2>&1 >/dev/null | sed -n 's/^adjust: \([0-9.]*\) ms$/\1/p')"
}
preview "blur 100, dialog pane 710x530" 710x530 --op blur --amount 100
preview "sharpen 50, dialog pane 710x530" 710x530 --op sharpen --amount 50
preview "oil 10, dialog pane 710x530" 710x530 --op oil --amount 10
preview "blur 100, 1920x1080" 1920x1080 --op blur --amount 100
preview "sharpen 50, 1920x1080" 1920x1080 --op sharpen --amount 50
preview "colours, 1920x1080" 1920x1080 --op colours --brightness 10 --saturation 50 --hue 36
