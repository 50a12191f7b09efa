#!/usr/bin/env bash
# Cross-builds the static libraries the Windows programs link: libjpeg-turbo, libpng, giflib,
# libtiff, pixman, cairo and libdeflate, from Debian's source packages, for one target: x86_64
# (the 64-bit program, the default) or i686 (the 32-bit one). zlib is Debian's libz-mingw-w64-dev
# and is not built here.
#
#   prefix=$(scripts/build-deps.sh x86_64 | tail -n1)
#   cmake -DCORVANE_DEPS_PREFIX="$prefix" ...
#
# The result lives outside the work tree, in
#   ${CORVANE_DEPS_CACHE:-~/.cache/corvane-deps}/<key>/prefix   (lib/*.a, include/...)
# where <key> follows the target, the source package versions, the cross toolchain and RECIPE
# below, so the two targets never share a prefix. A run
# that finds a complete prefix for its key does nothing but print it; an interrupted build is
# done again from the start. Progress goes to stderr; the prefix is the last line on stdout.
# Environment: CORVANE_DEPS_CACHE, CORVANE_DEPS_JOBS (default 2).
set -euo pipefail

# Bump when the build steps or flags below change, so that old prefixes are not reused.
RECIPE=2

ARCH=${1:-x86_64}
case "$ARCH" in
  x86_64) MESON_CPU_FAMILY=x86_64 ;;
  i686) MESON_CPU_FAMILY=x86 ;;
  *) printf 'build-deps: unknown target %s (x86_64 or i686)\n' "$ARCH" >&2; exit 2 ;;
esac
HOST=$ARCH-w64-mingw32
GCC_PACKAGE=gcc-mingw-w64-${ARCH//_/-}-posix
DEV_PACKAGE=mingw-w64-${ARCH//_/-}-dev
CC_BIN=$HOST-gcc-posix
CXX_BIN=$HOST-g++-posix
MINGW_ROOT=/usr/$HOST
ZLIB_LIB=$MINGW_ROOT/lib/libz.a
ZLIB_INC=$MINGW_ROOT/include
PACKAGES=(libjpeg-turbo libpng1.6 giflib tiff pixman cairo libdeflate)
OUTPUT_LIBS=(libjpeg.a libpng16.a libgif.a libtiff.a libpixman-1.a libcairo.a libdeflate.a)
JOBS=${CORVANE_DEPS_JOBS:-2}
CACHE_ROOT=${CORVANE_DEPS_CACHE:-$HOME/.cache/corvane-deps}

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TOOLCHAIN=$REPO/cmake/toolchain-mingw-$ARCH.cmake
START=$SECONDS

log() { printf '[deps %3ds] %s\n' "$((SECONDS - START))" "$*" >&2; }
die() { log "error: $*"; exit 1; }

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Versions of a source package that the apt indexes know, newest first (roughly: sort -V).
source_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' |
    sort -u | sort -r -V
}

# The version `apt-get source` would pick, by Debian's own ordering; empty when apt knows none.
highest_version() {
  local best="" v
  for v in $(source_versions "$1"); do
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best=$v; fi
  done
  printf '%s\n' "$best"
}

upstream_of() {  # 1:2.1.5-2 -> 2.1.5
  local v=${1#*:}
  printf '%s\n' "${v%-*}"
}

pkg_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo none; }

# ---------------------------------------------------------------------------------------------
# Which versions, and the cache key they give.

for tool in "$CC_BIN" "$CXX_BIN" "$HOST-ar" "$HOST-ranlib" cmake ninja meson nasm make \
            pkg-config apt-get dpkg-source flock sha256sum; do
  command -v "$tool" >/dev/null || die "$tool is missing: run scripts/setup.sh"
done
[ -f "$ZLIB_LIB" ] && [ -f "$ZLIB_INC/zlib.h" ] || die "$ZLIB_LIB is missing: run scripts/setup.sh"

declare -A VERSION
read_versions() {
  local p
  for p in "${PACKAGES[@]}"; do VERSION[$p]=$(highest_version "$p"); done
}
read_versions
for p in "${PACKAGES[@]}"; do
  if [ -z "${VERSION[$p]}" ]; then
    # No deb-src index yet: refresh once.
    log "apt knows no source package $p: running apt-get update"
    as_root apt-get update -qq >&2
    read_versions
    break
  fi
done
for p in "${PACKAGES[@]}"; do
  [ -n "${VERSION[$p]}" ] || die "no source package $p (is the deb-src entry of scripts/setup.sh there?)"
done

key_input() {
  local p
  for p in "${PACKAGES[@]}"; do printf '%s=%s\n' "$p" "${VERSION[$p]}"; done
  printf 'recipe=%s\n' "$RECIPE"
  printf 'host=%s\n' "$HOST"
  printf '%s=%s\n' "$GCC_PACKAGE" "$(pkg_version "$GCC_PACKAGE")"
  printf '%s=%s\n' "$DEV_PACKAGE" "$(pkg_version "$DEV_PACKAGE")"
  printf 'libz-mingw-w64-dev=%s\n' "$(pkg_version libz-mingw-w64-dev)"
}
KEY=$(key_input | sha256sum | cut -c1-16)
DIR=$CACHE_ROOT/$KEY
PREFIX=$DIR/prefix
STAMP=$DIR/complete

is_complete() {
  local l
  [ -f "$STAMP" ] || return 1
  for l in "${OUTPUT_LIBS[@]}"; do [ -f "$PREFIX/lib/$l" ] || return 1; done
}

if is_complete; then
  printf '%s\n' "$PREFIX"
  exit 0
fi

mkdir -p "$DIR"
# Two builds of the same key at once would trample each other: the second waits, then reuses.
exec 9>"$DIR/lock"
if ! flock -n 9; then
  log "another build of $KEY is running: waiting for it"
  flock 9
fi
if is_complete; then
  printf '%s\n' "$PREFIX"
  exit 0
fi

log "building for $HOST into $PREFIX"
key_input > "$DIR/key.txt"
rm -rf "$PREFIX" "$DIR"/work.*
WORK=$(mktemp -d "$DIR/work.XXXXXX")
LOGS=$WORK/logs
mkdir -p "$LOGS" "$PREFIX/lib" "$PREFIX/include"

# Runs a command with its output in logs/<name>.log; on failure shows the end of that log.
run() {
  local name=$1; shift
  if ! "$@" >>"$LOGS/$name.log" 2>&1; then
    log "failed: $* (log: $LOGS/$name.log)"
    tail -n 40 "$LOGS/$name.log" >&2
    exit 1
  fi
}

# ---------------------------------------------------------------------------------------------
# Sources. `apt-get source` fetches and applies Debian's patches. When a mirror no longer holds
# the newest revision of a package, an older revision of the same upstream release is taken;
# when no Debian diff can be had at all, the upstream tarball alone is used.
# Fetching runs in the background, in build order, while the earlier libraries build; each
# finished source tree is linked as src-<pkg>/tree.

fetch_source() {
  local pkg=$1 want=${VERSION[$1]} dest=$WORK/src-$1 v tree
  local upstream
  upstream=$(upstream_of "$want")
  for v in $(source_versions "$pkg"); do
    [ "$(upstream_of "$v")" = "$upstream" ] || continue
    dpkg --compare-versions "$v" le "$want" || continue
    rm -rf "$dest"; mkdir -p "$dest"
    if (cd "$dest" && apt-get source -qq --only-source "$pkg=$v") >>"$LOGS/fetch-$pkg.log" 2>&1; then
      [ "$v" = "$want" ] || log "$pkg $want could not be fetched: using $v"
      printf '%s=%s\n' "$pkg" "$v" >> "$DIR/sources.txt"
      tree=$(find "$dest" -mindepth 1 -maxdepth 1 -type d | head -n1)
      [ -d "$tree" ] || die "$pkg: no source folder after fetching"
      ln -s "$tree" "$dest/tree"
      return 0
    fi
  done
  log "$pkg: no Debian diff could be fetched: using the upstream tarball of $want"
  rm -rf "$dest"; mkdir -p "$dest"
  run "fetch-$pkg" sh -c "cd '$dest' && apt-get source -qq --only-source --tar-only '$pkg=$want'"
  local tarball
  tarball=$(find "$dest" -maxdepth 1 -name '*.orig.tar.*' | head -n1)
  [ -n "$tarball" ] || die "$pkg: no upstream tarball in $dest"
  run "fetch-$pkg" tar -C "$dest" -xf "$tarball"
  printf '%s=%s (upstream tarball only)\n' "$pkg" "$want" >> "$DIR/sources.txt"
  tree=$(find "$dest" -mindepth 1 -maxdepth 1 -type d | head -n1)
  [ -d "$tree" ] || die "$pkg: no source folder after fetching"
  ln -s "$tree" "$dest/tree"
}

: > "$DIR/sources.txt"
(
  for p in "${PACKAGES[@]}"; do
    log "fetching $p ${VERSION[$p]}"
    fetch_source "$p"
  done
) &
FETCH_PID=$!
trap 'kill "$FETCH_PID" 2>/dev/null || true' EXIT

# Prints the source tree of a package once the background fetch has it.
source_tree() {
  local link=$WORK/src-$1/tree
  while [ ! -L "$link" ]; do
    if ! kill -0 "$FETCH_PID" 2>/dev/null && [ ! -L "$link" ]; then
      die "fetching $1 failed (log: $LOGS/fetch-$1.log)"
    fi
    sleep 0.5
  done
  readlink -f "$link"
}

# ---------------------------------------------------------------------------------------------
# Builds.

# Everything below runs inside the temporary folder, so that a tool which resolves a relative
# install path against the current folder cannot write into the work tree.
cd "$WORK"
export PKG_CONFIG=pkg-config
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:$MINGW_ROOT/lib/pkgconfig
export PKG_CONFIG_PATH=
OPT_CFLAGS="-O2"

cmake_build() {  # name source-dir extra-args...
  local name=$1 src=$2; shift 2
  local build=$WORK/build-$name
  run "$name" cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$OPT_CFLAGS -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DZLIB_INCLUDE_DIR="$ZLIB_INC" -DZLIB_LIBRARY="$ZLIB_LIB" "$@"
  run "$name" cmake --build "$build" -j "$JOBS"
  run "$name" cmake --install "$build"
}

# Source trees are taken by assignment so that a failed fetch stops the script (set -e).
build_jpeg() {
  local src
  src=$(source_tree libjpeg-turbo)
  cmake_build jpeg "$src" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
    -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_INSTALL_LIBDIR="$PREFIX/lib"
}

build_png() {
  local src
  src=$(source_tree libpng1.6)
  cmake_build png "$src" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}

build_gif() {
  # Only the library: its own makefile also builds shared objects and the command-line tools.
  local src build=$WORK/build-gif f
  src=$(source_tree giflib)
  local sources=(dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c
                 openbsd-reallocarray.c quantize.c)
  mkdir -p "$build"
  for f in "${sources[@]}"; do
    run gif "$CC_BIN" -std=gnu99 $OPT_CFLAGS -Wall -c "$src/$f" -o "$build/${f%.c}.o"
  done
  run gif "$HOST-ar" rcs "$PREFIX/lib/libgif.a" "$build"/*.o
  run gif install -m 644 "$src/gif_lib.h" "$PREFIX/include/gif_lib.h"
}

build_tiff() {
  # LZW, CCITT fax and the other built-in codecs, plus JPEG and Deflate; no optional codec
  # libraries, tools, tests or C++ interface.
  local src
  src=$(source_tree tiff)
  cmake_build tiff "$src" \
    -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
    -Dcxx=OFF -Dtiff-opengl=OFF -Dsphinx=OFF \
    -Dlzw=ON -Dccitt=ON -Djpeg=ON -Dold-jpeg=ON -Dzlib=ON -Dpixarlog=ON -Djpeg12=OFF \
    -Dwebp=OFF -Dzstd=OFF -Dlzma=OFF -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF \
    -DJPEG_INCLUDE_DIR="$PREFIX/include" -DJPEG_LIBRARY="$PREFIX/lib/libjpeg.a" \
    -DJPEG_LIBRARY_RELEASE="$PREFIX/lib/libjpeg.a"
}

build_pixman() {
  local src build=$WORK/build-pixman cross=$WORK/meson-cross.ini
  src=$(source_tree pixman)
  cat > "$cross" <<EOF
[binaries]
c = '$CC_BIN'
cpp = '$CXX_BIN'
ar = '$HOST-ar'
strip = '$HOST-strip'
windres = '$HOST-windres'
pkg-config = 'pkg-config'

[properties]
needs_exe_wrapper = true

[host_machine]
system = 'windows'
cpu_family = '$MESON_CPU_FAMILY'
cpu = '$ARCH'
endian = 'little'
EOF
  run pixman meson setup "$build" "$src" --cross-file "$cross" \
    --prefix "$PREFIX" --libdir lib --buildtype release -Ddefault_library=static \
    -Dtests=disabled -Dgtk=disabled -Dlibpng=disabled -Dopenmp=disabled -Dtimers=false \
    -Dgnuplot=false
  run pixman ninja -C "$build" -j "$JOBS"
  run pixman meson install -C "$build" --no-rebuild
}

build_cairo() {
  local src build=$WORK/build-cairo
  src=$(source_tree cairo)
  # Debian's patches touch configure.ac and Makefile.am, which would make `make` rerun the
  # autotools; the shipped configure is what we want, so the patched inputs are given the age of
  # the oldest generated file.
  find "$src" -newer "$src/aclocal.m4" -type f ! -path '*/debian/*' ! -path '*/.pc/*' \
    -exec touch -r "$src/aclocal.m4" {} +
  # configure adds -Wp,-D_FORTIFY_SOURCE=2 to the warning flags; with MinGW that needs libssp
  # at every link of the program, so it goes.
  sed -i 's/-Wp,-D_FORTIFY_SOURCE=2//' "$src/configure"
  mkdir -p "$build"
  run cairo sh -c "cd '$build' && '$src/configure' --host=$HOST --prefix='$PREFIX' \
    --disable-shared --enable-static --disable-dependency-tracking \
    --enable-win32 --enable-win32-font --enable-png \
    --disable-xlib --disable-xlib-xrender --disable-xcb --disable-xlib-xcb --disable-xcb-shm \
    --disable-ft --disable-fc --disable-ps --disable-pdf --disable-svg --disable-script \
    --disable-gobject --disable-trace --disable-interpreter --disable-symbol-lookup \
    --disable-test-surfaces --disable-full-testing --disable-gtk-doc --disable-pthread \
    --disable-valgrind --disable-egl --disable-glx --disable-wgl --disable-gl \
    --disable-glesv2 --disable-glesv3 --disable-quartz --disable-quartz-font \
    --disable-quartz-image --disable-os2 --disable-beos --disable-drm --disable-directfb \
    --disable-vg --disable-cogl --disable-tee --disable-xml \
    CC='$CC_BIN' CXX='$CXX_BIN' AR='$HOST-ar' RANLIB='$HOST-ranlib' \
    CFLAGS='$OPT_CFLAGS -DCAIRO_WIN32_STATIC_BUILD' \
    CPPFLAGS='-I$PREFIX/include -I$ZLIB_INC' LDFLAGS='-L$PREFIX/lib'"
  if ! grep -q 'define CAIRO_HAS_WIN32_FONT 1' "$build/src/cairo-features.h"; then
    die "cairo was configured without the Windows font backend (log: $LOGS/cairo.log)"
  fi
  # Only the library: the test, perf and util folders are not wanted.
  run cairo make -C "$build/src" -j "$JOBS" libcairo.la
  run cairo make -C "$build/src" install-libLTLIBRARIES install-cairoincludeHEADERS \
    install-nodist_cairoincludeHEADERS install-pkgconfigDATA
}

build_deflate() {
  # Only the static library, made by its own makefile, which names it libdeflatestatic.lib for
  # MinGW; it is installed under the usual archive name.
  local src
  src=$(source_tree libdeflate)
  run deflate make -C "$src" -j "$JOBS" CC="$CC_BIN" AR="$HOST-ar" CFLAGS="$OPT_CFLAGS" \
    DISABLE_SHARED=1 libdeflatestatic.lib
  run deflate "$HOST-ranlib" "$src/libdeflatestatic.lib"
  run deflate install -m 644 "$src/libdeflatestatic.lib" "$PREFIX/lib/libdeflate.a"
  run deflate install -m 644 "$src/libdeflate.h" "$PREFIX/include/libdeflate.h"
}

for step in jpeg png gif tiff pixman cairo deflate; do
  log "building $step"
  "build_$step"
done

for l in "${OUTPUT_LIBS[@]}"; do
  [ -f "$PREFIX/lib/$l" ] || die "$l was not installed"
done
# Static builds only: drop libtool archives that point into the temporary build folders.
rm -f "$PREFIX"/lib/*.la
wait "$FETCH_PID" || true
rm -rf "$WORK"
touch "$STAMP"
log "done in $((SECONDS - START)) s"
printf '%s\n' "$PREFIX"
