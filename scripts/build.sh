#!/usr/bin/env bash
# Installs what is missing, cross-builds the libraries once, and builds the program.
#   scripts/build.sh [win32|native|all]   (default: win32)
# Build folders: ${CORVANE_BUILD_DIR:-<repo>/build}/{win32,native}.
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}
WHAT=${1:-win32}
JOBS=${CORVANE_JOBS:-2}

bash "$REPO/scripts/setup.sh"

if [ "$WHAT" = win32 ] || [ "$WHAT" = all ]; then
  prefix=$(bash "$REPO/scripts/build-deps.sh" | tail -n1)
  cmake -S "$REPO" -B "$BUILD/win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/toolchain-mingw32.cmake" -DCORVANE_DEPS_PREFIX="$prefix" >/dev/null
  echo "[build] 32-bit Windows program" >&2
  cmake --build "$BUILD/win32" -j "$JOBS"
fi
if [ "$WHAT" = native ] || [ "$WHAT" = all ]; then
  cmake -S "$REPO" -B "$BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON >/dev/null
  echo "[build] native core and its tests (ASan/UBSan)" >&2
  cmake --build "$BUILD/native" -j "$JOBS"
fi
