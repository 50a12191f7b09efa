#!/usr/bin/env bash
# Peak memory of the scrolling capture against its result's size, for results of 10,000, 50,000
# and 100,000 rows at 1,000 pixels wide, held in memory and with the strips spilling past 64 MB.
#   bench/scroll/memory.sh   (after building the benchmarks, see bench/CMakeLists.txt)
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BIN=${CORVANE_BUILD_DIR:-$REPO/build}/bench/bench/scroll/scroll_memory
for rows in 10000 50000 100000; do
  "$BIN" 1000 "$rows"
  "$BIN" 1000 "$rows" 64
done
