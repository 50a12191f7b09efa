#!/usr/bin/env bash
# Peak memory and time of writing PNG files, zlib alone against libdeflate: each row is one
# `cvimage convert IN OUT.png` run under /usr/bin/time. The first row of a picture writes a BMP
# instead, which holds nothing but the decoded picture: the PNG rows' extra over it is what the
# PNG writer holds at its peak.
#
#   bench/image/png_memory.sh [BUILD_DIR]      (default build/bench; configured and built when missing)
#   SCREENSHOTS=DIR LEVELS="6 9" THREADS="0 8" bench/image/png_memory.sh
#
# Pictures: the synthetic screenshots of bench_image, and DIR/*.png when SCREENSHOTS is set.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$REPO/build/bench}
LEVELS=${LEVELS:-"6 9"}
THREADS=${THREADS:-"0 8"}

source "$REPO/bench/image/lib.sh"
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (Debian's time package)" >&2; exit 1; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
"$BENCH" --write-samples "$TMP" >/dev/null
inputs=("$TMP"/shot_*.bmp)
if [ -n "${SCREENSHOTS:-}" ]; then inputs+=("$SCREENSHOTS"/*.png); fi

# Prints "peak-MB seconds bytes" of one run.
measure() {
  local out=$1; shift
  /usr/bin/time -f '%M %e' -o "$TMP/time" "$CV" convert "$@" "$out" >/dev/null 2>&1 ||
    { echo "failed: cvimage convert $* $out" >&2; exit 1; }
  read -r kb seconds < "$TMP/time"
  awk -v kb="$kb" -v s="$seconds" -v b="$(stat -c %s "$out")" 'BEGIN { printf "%8.1f %7.2f %10d\n", kb / 1024, s, b }'
}

printf '%-28s %-22s %8s %7s %10s %8s\n' "picture" "writer" "peak MB" "s" "bytes" "extra MB"
for in in "${inputs[@]}"; do
  name=$(basename "$in")
  read -r base _ _ < <(measure "$TMP/o.bmp" "$in")
  printf '%-28s %-22s %8.1f\n' "$name" "bmp (the picture alone)" "$base"
  for level in $LEVELS; do
    for threads in $THREADS; do
      for deflater in zlib libdeflate; do
        read -r peak seconds bytes < <(measure "$TMP/o.png" "$in" --png-level "$level" --png-threads "$threads" \
          --png-deflater "$deflater")
        printf '%-28s %-22s %8.1f %7.2f %10d %8.1f\n' "$name" "$deflater L$level t$threads" "$peak" "$seconds" \
          "$bytes" "$(awk -v a="$peak" -v b="$base" 'BEGIN { print a - b }')"
      done
    done
  done
done
