#!/usr/bin/env bash
# Times the edge effects on a 3840x2160 screenshot against the nearest chain ImageMagick's convert
# has (vignette for the fading edges, a border for the frame, a shadow, a dissolved watermark),
# side by side in one run. Both sides are whole process runs (read BMP, effects, write BMP); ours
# also reports the effects' own time. Torn edges have no counterpart in convert: they run on our
# side only, so our chain does more work.
#
#   bench/image/compare_effects.sh [BUILD_DIR]     (default build/bench; configured and built when missing)
#
# Goal: the whole chain under 300 ms at 4K, and faster than convert's.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$REPO/build/bench}
RUNS=${RUNS:-5}
CONVERT=${CONVERT:-convert}

source "$REPO/bench/image/lib.sh"
command -v "$CONVERT" >/dev/null || { echo "missing $CONVERT" >&2; exit 1; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
"$BENCH" --write-samples "$TMP" >/dev/null
in=$TMP/shot_3840x2160.bmp
# A watermark with soft transparency.
"$CONVERT" -size 320x120 xc:none -fill '#2060c0c0' -draw "roundrectangle 0,0 319,119 20,20" \
  -fill white -draw "ellipse 160,60 120,40 0,360" "$TMP/mark.png"

ours=("$CV" effects "$in" "$TMP/o.bmp" --fade 4 --fade-sides 15 --torn 10 --torn-sides 5 --frame 3
      --frame-colour 255 --shadow-shift 3 --shadow-blur 3 --shadow-dark 7 --watermark "$TMP/mark.png"
      --watermark-opacity 8)
theirs=("$CONVERT" "$in" -background white -vignette 0x26+0+0 -bordercolor red -border 3
        \( +clone -background black -shadow 70x3+3+3 \) +swap -background white -layers merge +repage
        "$TMP/mark.png" -gravity southeast -geometry +35+35 -compose dissolve -define compose:args=80 -composite
        "$TMP/m.bmp")

echo "runs: $RUNS (best counts); times in ms; ratio = their time / our time (above 1: we are faster)"
read -r a b < <(pair_ms "${ours[@]}" -- "${theirs[@]}")
ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (a > 0 ? b / a : 0) }')
printf '%-44s %8s %8s  %6sx\n' "task" "cvimage" "convert" "ratio"
printf '%-44s %8s %8s  %6sx\n' "3840x2160 fade+torn+frame+shadow+watermark" "$a" "$b" "$ratio"
# The routine alone: in a fresh process (its buffers are new memory, which costs page faults) and
# again in the same process (memory the process already has, as in the running program).
best=999999
for ((i = 0; i < RUNS; i++)); do
  t=$("${ours[@]}" --time 2>&1 >/dev/null | sed -n 's/^effects: \([0-9.]*\) ms$/\1/p')
  best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
done
warm=$("${ours[@]}" --time --repeat "$RUNS" 2>&1 >/dev/null | sed -n 's/^effects: \([0-9.]*\) ms$/\1/p')
printf '%-44s %8s ms\n' "the effects alone, first run in a process" "$best"
printf '%-44s %8s ms\n' "the effects alone, run again in the process" "$warm"
