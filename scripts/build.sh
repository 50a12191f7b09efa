#!/usr/bin/env bash
# Installs what is missing, cross-builds the libraries once, and builds the programs.
#   scripts/build.sh [win64|win32|windows|native|all]   (default: win64)
#     win64    the 64-bit Windows programs and their tests   -> build/win64
#     win32    the 32-bit Windows programs and their tests   -> build/win32
#     windows  both of them
#     native   the platform-free core and its tests (ASan/UBSan) -> build/native
#     all      everything
# The build root is ${CORVANE_BUILD_DIR:-<repo>/build}.
set -euo pipefail
REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${CORVANE_BUILD_DIR:-$REPO/build}
WHAT=${1:-win64}
JOBS=${CORVANE_JOBS:-2}

case "$WHAT" in
  win64|win32|windows|native|all) ;;
  *) echo "usage: scripts/build.sh [win64|win32|windows|native|all]" >&2; exit 2 ;;
esac

bash "$REPO/scripts/setup.sh"

build_windows() {  # win64|win32
  local target=$1 arch bits
  if [ "$target" = win64 ]; then arch=x86_64; bits=64; else arch=i686; bits=32; fi
  local start=$SECONDS prefix
  prefix=$(bash "$REPO/scripts/build-deps.sh" "$arch" | tail -n1)
  cmake -S "$REPO" -B "$BUILD/$target" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/toolchain-mingw-$arch.cmake" \
    -DCORVANE_DEPS_PREFIX="$prefix" >/dev/null
  echo "[build] $bits-bit Windows programs" >&2
  cmake --build "$BUILD/$target" -j "$JOBS"
  echo "[build] $bits-bit Windows programs built in $((SECONDS - start)) s" >&2
}

case "$WHAT" in win64|windows|all) build_windows win64 ;; esac
case "$WHAT" in win32|windows|all) build_windows win32 ;; esac
if [ "$WHAT" = native ] || [ "$WHAT" = all ]; then
  start=$SECONDS
  cmake -S "$REPO" -B "$BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON >/dev/null
  echo "[build] native core and its tests (ASan/UBSan)" >&2
  cmake --build "$BUILD/native" -j "$JOBS"
  echo "[build] native core built in $((SECONDS - start)) s" >&2
fi
