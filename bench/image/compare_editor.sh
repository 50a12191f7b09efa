#!/usr/bin/env bash
# Times the editor's image commands in cvimage against ImageMagick's convert on a synthetic
# 3840x2160 screenshot (and, for colour reduction, a photo-like plasma picture), side by side in one
# run, and measures how far each result is from the source (PSNR in dB, higher is closer):
#   rotate 7.5 degrees   ours with auto crop (the editor's default output) vs `-rotate 7.5`; the
#                        quality is a round trip (+7.5 then -7.5 by the same tool, grown canvases),
#                        compared with the source over its central 3000x1400 pixels
#   resize to 50 %       Lanczos-3 vs `-resize 50%`; quality: each result enlarged back by the same
#                        `convert -resize 200%`, compared with the source
#   256 colours          vs `-colors 256`; quality: the result against the source
# Every command is a whole process run (read, work, write BMP); RUNS runs each in turns, best counts.
#
#   bench/image/compare_editor.sh [BUILD_DIR]     (default build/bench; configured and built when missing)
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$REPO/build/bench}
RUNS=${RUNS:-5}
CONVERT=${CONVERT:-convert}
COMPARE=${COMPARE:-compare}

source "$REPO/bench/image/lib.sh"
for tool in "$CONVERT" "$COMPARE"; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
"$BENCH" --write-samples "$TMP" >/dev/null
SHOT=$TMP/shot_3840x2160.bmp
PHOTO=$TMP/photo.bmp
"$CONVERT" -seed 7 -size 3840x2160 plasma:fractal -blur 0x1 "$PHOTO"

psnr() {  # A B [CROP]: PSNR of A against B (dB), optionally of the same crop of both
  local a=$1 b=$2
  if [ -n "${3:-}" ]; then
    "$CONVERT" "$a" -crop "$3" +repage "$TMP/pa.bmp"
    "$CONVERT" "$b" -crop "$3" +repage "$TMP/pb.bmp"
    a=$TMP/pa.bmp b=$TMP/pb.bmp
  fi
  "$COMPARE" -metric PSNR "$a" "$b" null: 2>&1 | awk '{printf "%.2f", $1}' || true
}

size_of() { identify -format '%w %h' "$1"; }

# The central W x H of a round trip's canvas, whose centre is the source's centre.
centre_crop() {  # FILE W H
  local cw ch
  read -r cw ch < <(size_of "$1")
  echo "$2x$3+$(( (cw - $2) / 2 ))+$(( (ch - $3) / 2 ))"
}

row() {  # task, ours ms, theirs ms, our PSNR, their PSNR, note
  local ratio
  ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", (a > 0 ? b / a : 0) }')
  printf '%-30s %8s %8s %7sx  %9s %9s  %s\n' "$1" "$2" "$3" "$ratio" "$4" "$5" "${6:-}"
}

echo "runs: $RUNS (best counts); times in ms; ratio = convert's time / ours (above 1: we are faster)"
echo "PSNR in dB against the source (higher is closer; see the header for how each is measured)"
printf '%-30s %8s %8s %8s  %9s %9s\n' "task" "cvimage" "convert" "ratio" "our PSNR" "their PSNR"

# Rotation.
read -r ours theirs < <(pair_ms "$CV" convert "$SHOT" "$TMP/o_rot.bmp" --rotate 7.5 --auto-crop --keep-aspect -- \
  "$CONVERT" "$SHOT" -rotate 7.5 "$TMP/m_rot.bmp")
"$CV" convert "$SHOT" "$TMP/o_r1.bmp" --rotate 7.5 && "$CV" convert "$TMP/o_r1.bmp" "$TMP/o_r2.bmp" --rotate -7.5
"$CONVERT" "$SHOT" -rotate 7.5 "$TMP/m_r1.bmp" && "$CONVERT" "$TMP/m_r1.bmp" -rotate -7.5 "$TMP/m_r2.bmp"
src_crop="3000x1400+420+380"
"$CONVERT" "$SHOT" -crop "$src_crop" +repage "$TMP/src_c.bmp"
"$CONVERT" "$TMP/o_r2.bmp" -crop "$(centre_crop "$TMP/o_r2.bmp" 3000 1400)" +repage "$TMP/o_c.bmp"
"$CONVERT" "$TMP/m_r2.bmp" -crop "$(centre_crop "$TMP/m_r2.bmp" 3000 1400)" +repage "$TMP/m_c.bmp"
ours_q=$(psnr "$TMP/o_c.bmp" "$TMP/src_c.bmp")
theirs_q=$(psnr "$TMP/m_c.bmp" "$TMP/src_c.bmp")
row "3840x2160 rotate 7.5" "$ours" "$theirs" "$ours_q" "$theirs_q" \
  "(ours $(size_of "$TMP/o_rot.bmp" | tr ' ' x) auto-cropped, theirs $(size_of "$TMP/m_rot.bmp" | tr ' ' x))"

# Resize to half.
read -r ours theirs < <(pair_ms "$CV" convert "$SHOT" "$TMP/o_half.bmp" --resize 50% --filter lanczos3 -- \
  "$CONVERT" "$SHOT" -resize 50% "$TMP/m_half.bmp")
"$CONVERT" "$TMP/o_half.bmp" -resize 200% "$TMP/o_back.bmp"
"$CONVERT" "$TMP/m_half.bmp" -resize 200% "$TMP/m_back.bmp"
row "3840x2160 resize 50%" "$ours" "$theirs" "$(psnr "$TMP/o_back.bmp" "$SHOT")" "$(psnr "$TMP/m_back.bmp" "$SHOT")"

# Colour reduction.
for pic in "$SHOT" "$PHOTO"; do
  name=$(basename "$pic" .bmp)
  read -r ours theirs < <(pair_ms "$CV" convert "$pic" "$TMP/o_256.bmp" --colors 256 -- \
    "$CONVERT" "$pic" -colors 256 "$TMP/m_256.bmp")
  row "3840x2160 256 colours ($name)" "$ours" "$theirs" "$(psnr "$TMP/o_256.bmp" "$pic")" "$(psnr "$TMP/m_256.bmp" "$pic")"
done

read -r base _ < <(pair_ms "$CV" convert "$SHOT" "$TMP/o.bmp" -- true)
echo "(for scale: cvimage reading and writing the 3840x2160 BMP alone takes $base ms)"
