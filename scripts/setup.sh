#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine (run as root).
# Safe to run again: it only installs what is missing.
set -euo pipefail

log() { printf '[setup] %s\n' "$*" >&2; }

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # toolchains and build tools
  build-essential cmake ninja-build pkg-config git ca-certificates dpkg-dev
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  libz-mingw-w64-dev nasm autoconf automake libtool meson python3
  # native libraries for the core and its tests
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  zlib1g-dev libdeflate-dev libpng-dev libjpeg-dev libtiff-dev libgif-dev libcairo2-dev
  # running and driving the Windows program
  wine wine64 wine32 xvfb xdotool x11-utils x11-xserver-utils imagemagick xcompmgr
  xserver-xorg-core xserver-xorg-video-dummy libxrandr2:i386
  fonts-wqy-microhei fonts-wine locales
  # independent checkers used by format tests, and the benchmarks' yardsticks
  poppler-utils qpdf libtiff-tools pngcheck img2pdf libimage-exiftool-perl
  libjpeg-turbo-progs
)

need_i386=1
if dpkg --print-foreign-architectures | grep -qx i386; then need_i386=0; fi
if [ "$need_i386" = 1 ]; then
  log "adding the i386 architecture"
  $SUDO dpkg --add-architecture i386
fi

# Source packages are needed by the dependency build.
SRC_LIST=/etc/apt/sources.list.d/corvane-deb-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list 2>/dev/null; then
  log "adding deb-src entries"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $SUDO tee "$SRC_LIST" >/dev/null
  else
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' | $SUDO tee "$SRC_LIST" >/dev/null
  fi
  need_i386=1   # force an update below
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ] || [ "$need_i386" = 1 ]; then
  log "installing: ${missing[*]:-(index refresh only)}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  if [ "${#missing[@]}" -gt 0 ]; then
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
fi

# The zh_CN.UTF-8 locale gives Wine the 936 ANSI code page and keeps non-ASCII arguments intact.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf8$'; then
  log "generating the zh_CN.UTF-8 locale"
  if ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
log "system packages ready"
