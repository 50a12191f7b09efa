#!/usr/bin/env bash
# Times drawing 100 annotation objects into a 3840x2160 picture: our renderer (bench_draw's flatten,
# without shadows, so both draw the same) against ImageMagick's convert drawing the same scene from a
# vector description, in one run; then the view repaint with 500 objects.
#
#   bench/draw/compare_draw.sh [BUILD_DIR]     (default build/bench; configured and built when missing)
#
# convert's time is a whole process (it also makes and writes the picture); ours is the drawing alone
# (the picture in memory), so the comparison favours convert a little.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$REPO/build/bench}
RUNS=${RUNS:-5}
BENCH=$BUILD/bench/draw/bench_draw
if [ ! -x "$BENCH" ]; then
  cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE=OFF \
    -DCORVANE_BUILD_BENCHMARKS=ON -DCORVANE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD" --target bench_draw -j2 >/dev/null
fi
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
"$BENCH" --scene-mvg "$TMP/scene.mvg"
best=999999
for ((i = 0; i < RUNS; i++)); do
  start=$(date +%s%N)
  convert -size 3840x2160 xc:white -draw "$(cat "$TMP/scene.mvg")" "$TMP/out.bmp"
  t=$(( ($(date +%s%N) - start) / 1000000 ))
  (( t < best )) && best=$t
done
"$BENCH" --benchmark_repetitions="$RUNS" --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 \
  --benchmark_filter='BM_(Flatten4K|RepaintAfterMove)' 2>/dev/null | grep -E '_(min|mean)|^BM' || true
echo "convert -draw, same 100 objects at 3840x2160 (whole process, best of $RUNS): $best ms"
