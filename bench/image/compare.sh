#!/usr/bin/env bash
# Times cvimage against libjpeg-turbo's cjpeg/djpeg and ImageMagick's convert on the same synthetic
# screenshots (1920x1080 and 3840x2160), side by side in one run. Every command is a whole process
# run: reading the input file, the work, writing the output. The two sides of a comparison run in
# turns, RUNS times each, and the best time of each counts.
#
#   bench/image/compare.sh [BUILD_DIR]     (default build/bench; configured and built when missing)
#   RUNS=7 CONVERT=/usr/bin/convert bench/image/compare.sh
#
# Goals: JPEG q90 within 10% of cjpeg; PNG at least 2x faster than convert with at most 5% more bytes.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$REPO/build/bench}
RUNS=${RUNS:-5}
CONVERT=${CONVERT:-convert}

source "$REPO/bench/image/lib.sh"
for tool in cjpeg djpeg "$CONVERT"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
"$BENCH" --write-samples "$TMP" >/dev/null

size_of() { stat -c %s "$1"; }

row() {  # task, ours ms, theirs ms, their name, ours bytes, their bytes
  local ratio bytes=""
  ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", (a > 0 ? b / a : 0) }')
  if [ -n "${5:-}" ]; then
    bytes=$(awk -v a="$5" -v b="$6" 'BEGIN { printf "%10d %10d  %+.1f%%", a, b, (a - b) * 100.0 / b }')
  fi
  printf '%-28s %8s %8s  %-8s %6sx  %s\n' "$1" "$2" "$3" "$4" "$ratio" "$bytes"
}

echo "runs: $RUNS (best counts); times in ms; ratio = their time / our time (above 1: we are faster)"
printf '%-28s %8s %8s  %-8s %7s  %10s %10s\n' "task" "cvimage" "other" "other" "ratio" "our bytes" "their bytes"
for size in 1920x1080 3840x2160; do
  in=$TMP/shot_$size.bmp
  for sampling in "high 2x2 4:2:0" "none 1x1 4:4:4"; do
    set -- $sampling
    read -r ours theirs < <(pair_ms "$CV" convert "$in" "$TMP/o.jpg" --quality 90 --subsampling "$1" -- \
      cjpeg -quality 90 -sample "$2" -outfile "$TMP/c.jpg" "$in")
    row "$size jpeg q90 $3" "$ours" "$theirs" cjpeg "$(size_of "$TMP/o.jpg")" "$(size_of "$TMP/c.jpg")"
  done
  read -r ours theirs < <(pair_ms "$CV" convert "$in" "$TMP/o.png" -- "$CONVERT" "$in" "$TMP/m.png")
  row "$size png encode" "$ours" "$theirs" convert "$(size_of "$TMP/o.png")" "$(size_of "$TMP/m.png")"

  "$CONVERT" "$in" -quality 90 "$TMP/d.jpg"
  read -r ours theirs < <(pair_ms "$CV" convert "$TMP/d.jpg" "$TMP/o.bmp" -- djpeg -bmp -outfile "$TMP/c.bmp" "$TMP/d.jpg")
  row "$size jpeg decode" "$ours" "$theirs" djpeg
  read -r ours theirs < <(pair_ms "$CV" convert "$TMP/d.jpg" "$TMP/o.bmp" -- "$CONVERT" "$TMP/d.jpg" "$TMP/m.bmp")
  row "$size jpeg decode" "$ours" "$theirs" convert
  read -r ours theirs < <(pair_ms "$CV" convert "$TMP/m.png" "$TMP/o.bmp" -- "$CONVERT" "$TMP/m.png" "$TMP/m.bmp")
  row "$size png decode" "$ours" "$theirs" convert
done
in=$TMP/shot_3840x2160.bmp
read -r ours theirs < <(pair_ms "$CV" convert "$in" "$TMP/o.bmp" --resize 50% --filter lanczos3 -- \
  "$CONVERT" "$in" -filter Lanczos -resize 50% "$TMP/m.bmp")
row "3840x2160 lanczos to 50%" "$ours" "$theirs" convert
read -r base _ < <(pair_ms "$CV" convert "$in" "$TMP/o.bmp" -- true)
echo "(for scale: cvimage reading and writing the 3840x2160 BMP alone takes $base ms)"
