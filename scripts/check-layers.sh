#!/usr/bin/env bash
# Fails when a lower layer of the program includes a higher one. The layers, lowest first:
#   core  <-  common  <-  capture, output  <-  editor, draw, tools, batch  <-  app
# `resources/` holds the resource ids, which every Win32 layer may include (the core may not).
# Capture and output sit side by side and do not include each other.
#   scripts/check-layers.sh [SOURCE-ROOT]      (default: the repository's src/)
set -uo pipefail
ROOT=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}
ROOT=${ROOT%/}

files=$(find "$ROOT" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' \) | wc -l)
grep -rnE '^#include "[a-z_]+/' --include='*.h' --include='*.cpp' "$ROOT" |
  awk -v root="$ROOT/" -v files="$files" '
    function rank(layer) {
      if (layer == "core") return 0
      if (layer == "common" || layer == "resources") return 1
      if (layer == "capture" || layer == "output") return 2
      if (layer == "editor" || layer == "draw" || layer == "tools" || layer == "batch") return 3
      if (layer == "app") return 4
      return -1
    }
    {
      path = substr($0, length(root) + 1)
      split(path, parts, ":")
      file = parts[1]; line = parts[2]
      split(file, dirs, "/"); layer = dirs[1]
      match($0, /#include "[a-z_]+\//)
      target = substr($0, RSTART + 10, RLENGTH - 11)
      own = rank(layer); other = rank(target)
      if (own < 0 || other < 0) next
      if (layer == "core" && target == "resources") other = 99
      if (other > own || (other == own && own == 2 && target != layer)) {
        printf "layer check: %s:%s (%s) includes %s/\n", file, line, layer, target > "/dev/stderr"
        bad++
      }
    }
    END {
      if (bad > 0) {
        printf "layer check: %d include(s) of a higher layer in %d files\n", bad, files > "/dev/stderr"
        exit 1
      }
      printf "layer check: %d files, no include of a higher layer\n", files > "/dev/stderr"
    }'
