# Sourced by the image benchmarks (with REPO, BUILD and RUNS set): sets CV and BENCH to cvimage and
# bench_image in $BUILD (a release build without sanitizers), configuring and building them when
# they are missing, and gives the timing helpers.
CV=$BUILD/devtools/cvimage/cvimage
BENCH=$BUILD/bench/image/bench_image
if [ ! -x "$CV" ] || [ ! -x "$BENCH" ]; then
  echo "building cvimage and bench_image in $BUILD" >&2
  cmake -S "$REPO" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE=OFF \
    -DCORVANE_BUILD_BENCHMARKS=ON -DCORVANE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD" --target cvimage bench_image -j2 >/dev/null
fi

# Wall time of one run of a command, in milliseconds.
once_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(( (end - start) / 1000000 ))
}

# Best times of two commands (separated by --), run in turns so that both meet the same load.
# Prints "ours theirs".
pair_ms() {
  local a=() b=() seen=0 arg best_a=999999999 best_b=999999999 t
  for arg in "$@"; do
    if [ "$arg" = "--" ]; then seen=1; elif [ $seen = 0 ]; then a+=("$arg"); else b+=("$arg"); fi
  done
  for ((i = 0; i < RUNS; i++)); do
    t=$(once_ms "${a[@]}"); (( t < best_a )) && best_a=$t
    t=$(once_ms "${b[@]}"); (( t < best_b )) && best_b=$t
  done
  echo "$best_a $best_b"
}
