# Sourced by the image benchmarks: sets CV and BENCH to cvimage and bench_image in $BUILD (a release
# build without sanitizers), configuring and building them when they are missing.
CV=$BUILD/devtools/cvimage/cvimage
BENCH=$BUILD/bench/image/bench_image
if [ ! -x "$CV" ] || [ ! -x "$BENCH" ]; then
  echo "building cvimage and bench_image in $BUILD" >&2
  cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE=OFF \
    -DCORVANE_BUILD_BENCHMARKS=ON -DCORVANE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD" --target cvimage bench_image -j2 >/dev/null
fi
