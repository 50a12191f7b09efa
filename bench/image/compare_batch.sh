#!/usr/bin/env bash
# Times the batch tools' work in cvimage against the usual command-line tools, side by side in one
# run, on synthetic 1920x1080 screenshots saved as PNG (each a little different):
#   100 screenshots into one PDF   ours (lossless pages at the image's size, the conversion window's
#                                  writer) vs img2pdf (lossless, embeds the PNG data as it is) and
#                                  ImageMagick `convert IN... OUT.pdf`; also the file sizes
#   join 10 screenshots            ours top to bottom without spacing vs `convert -append`
# Every command is a whole process run; RUNS runs each in turns, best counts.
#
#   bench/image/compare_batch.sh [BUILD_DIR]     (default build/bench; configured and built when missing)
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$REPO/build/bench}
RUNS=${RUNS:-3}
COUNT=${COUNT:-100}

source "$REPO/bench/image/lib.sh"
for tool in convert img2pdf; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
"$BENCH" --write-samples "$TMP" >/dev/null
# The screenshot with a different strip of text-like marks in each, so no two files are the same.
for n in $(seq 1 "$COUNT"); do
  i=$(printf '%03d' "$n")
  convert "$TMP/shot_1920x1080.bmp" -fill "#$(printf '%06x' $((n * 2654435 % 16777216)))" \
    -draw "rectangle $((n * 17 % 1800)),40 $((n * 17 % 1800 + 100)),60" "$TMP/s$i.png"
done
SHOTS=("$TMP"/s*.png)
TEN=("${SHOTS[@]:0:10}")

row() {  # task, ours ms, theirs ms, note
  local ratio
  ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", (a > 0 ? b / a : 0) }')
  printf '%-34s %8s %8s %7sx  %s\n' "$1" "$2" "$3" "$ratio" "${4:-}"
}

echo "runs: $RUNS (best counts); times in ms; ratio = theirs / ours (above 1: we are faster)"
printf '%-34s %8s %8s %8s\n' "task" "ours" "theirs" "ratio"
read -r ours img2 < <(pair_ms "$CV" pdf "${SHOTS[@]}" "$TMP/ours.pdf" --page-size image -- \
  img2pdf "${SHOTS[@]}" -o "$TMP/img2pdf.pdf")
size() { stat -c %s "$1"; }
row "$COUNT shots to PDF vs img2pdf" "$ours" "$img2" "sizes: ours $(size "$TMP/ours.pdf"), img2pdf $(size "$TMP/img2pdf.pdf")"
# ImageMagick writes PDF only where its security policy allows it (Debian's forbids it).
if convert "${SHOTS[0]}" "$TMP/probe.pdf" 2>/dev/null; then
  start=$(date +%s%N)
  convert "${SHOTS[@]}" "$TMP/convert.pdf"
  magick=$(( ($(date +%s%N) - start) / 1000000 ))
  row "$COUNT shots to PDF vs convert" "$ours" "$magick" "convert $(size "$TMP/convert.pdf") bytes (one run)"
else
  echo "$COUNT shots to PDF vs convert: not measured, ImageMagick's security policy refuses to write PDF here"
fi
read -r ours theirs < <(pair_ms "$CV" join "${TEN[@]}" "$TMP/joined.png" --distance 0 -- \
  convert "${TEN[@]}" -append "$TMP/appended.png")
row "join 10 shots vs convert -append" "$ours" "$theirs" "$(identify -format '%wx%h' "$TMP/joined.png") vs $(identify -format '%wx%h' "$TMP/appended.png")"
