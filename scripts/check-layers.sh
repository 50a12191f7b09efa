#!/usr/bin/env bash
# Fails when a lower layer of the program includes a higher one. The layers, lowest first:
#   core  <-  common  <-  capture, output  <-  editor, draw, tools, batch  <-  app
# `resources/` holds the resource ids, which every Win32 layer may include (the core may not).
# Capture and output sit side by side and do not include each other.
#   scripts/check-layers.sh [SOURCE-ROOT]      (default: the repository's src/)
set -uo pipefail
ROOT=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}

rank() {
  case "$1" in
    core) echo 0 ;;
    common) echo 1 ;;
    resources) echo 1 ;;
    capture | output) echo 2 ;;
    editor | draw | tools | batch) echo 3 ;;
    app) echo 4 ;;
    *) echo -1 ;;
  esac
}

bad=0
checked=0
for layer_dir in "$ROOT"/*/; do
  layer=$(basename "$layer_dir")
  own=$(rank "$layer")
  [ "$own" -lt 0 ] && continue
  while IFS= read -r -d '' file; do
    checked=$((checked + 1))
    while IFS= read -r line; do
      target=$(sed -E 's/^[0-9]+:#include "([a-z_]+)\/.*/\1/' <<<"$line")
      other=$(rank "$target")
      [ "$other" -lt 0 ] && continue
      if [ "$target" = resources ] && [ "$layer" = core ]; then other=99; fi
      if [ "$other" -gt "$own" ] ||
         { [ "$other" = "$own" ] && [ "$target" != "$layer" ] && [ "$own" = 2 ]; }; then
        echo "layer check: ${file#"$ROOT"/}:${line%%:*} ($layer) includes $target/" >&2
        bad=$((bad + 1))
      fi
    done < <(grep -nE '^#include "[a-z_]+/' "$file")
  done < <(find "$layer_dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
if [ "$bad" -gt 0 ]; then
  echo "layer check: $bad include(s) of a higher layer in $checked files" >&2
  exit 1
fi
echo "layer check: $checked files, no include of a higher layer" >&2
