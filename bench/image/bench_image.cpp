// Encoding and decoding a screenshot-like picture as JPEG and PNG, Lanczos reduction, rotation by
// any angle, colour reduction and the edge effects.
//   bench_image [--screenshots DIR] [benchmark options]
//   bench_image --write-samples DIR   (writes shot_1920x1080.bmp and shot_3840x2160.bmp)
// --screenshots takes the pictures from DIR/1920x1080.png and DIR/3840x2160.png (real screenshots,
// say from `import -window root`) where they exist, instead of drawing them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "core/base/utf.h"
#include "core/effects/edge_effects.h"
#include "core/image/codec.h"
#include "core/image/quantize.h"
#include "core/image/resample.h"
#include "core/image/rotate.h"
#include "screenshot.h"

namespace {

// Directory given with --screenshots, set by main before any benchmark runs; when empty, every
// picture is drawn by MakeScreenshot.
std::string g_screenshots;

cv::Image LoadOrMake(int w, int h) {
  if (!g_screenshots.empty()) {
    // For 1920 x 1080 this reads DIR/1920x1080.png; a file that fails to load or has another size
    // falls back to the drawn picture.
    const std::string path = g_screenshots + "/" + std::to_string(w) + "x" + std::to_string(h) + ".png";
    if (auto img = cv::LoadImageFile(cv::Utf8ToUtf16(path)); img && img->width() == w && img->height() == h) {
      return std::move(*img);
    }
  }
  return bench::MakeScreenshot(w, h);
}

const cv::Image& Shot(int w, int h) {
  // Each size is loaded or drawn once per process. Entries in a std::map do not move when others
  // are added, so returned references stay valid. Every benchmark calls Shot before its timed
  // loop, so this cost is never timed.
  static std::map<std::pair<int, int>, cv::Image> cache;
  auto it = cache.find({w, h});
  if (it == cache.end()) it = cache.emplace(std::pair{w, h}, LoadOrMake(w, h)).first;
  return it->second;
}

std::vector<uint8_t> Encode(const cv::Image& img, cv::ImageFormat f, const cv::EncodeOptions& o) {
  cv::MemoryStream m;
  // Aborting on failure stops the whole run instead of timing an encoder that produced nothing.
  if (!cv::EncodeImage(img, f, o, m)) std::abort();
  return m.TakeBytes();
}

cv::EncodeOptions Jpeg(int subsampling) {
  cv::EncodeOptions o;
  o.jpeg.quality = 90;
  // The argument is cast straight to the enum, so 0, 1 and 2 must match the enum's own numbering.
  o.jpeg.subsampling = static_cast<cv::ChromaSubsampling>(subsampling);
  return o;
}

cv::EncodeOptions Png(int level, cv::PngDeflater deflater = cv::PngDeflater::kLibdeflate) {
  cv::EncodeOptions o;
  o.png.compression_level = level;
  o.png.deflater = deflater;
  return o;
}

void Label(benchmark::State& state, const cv::Image& img, size_t bytes) {
  state.counters["bytes"] = double(bytes);
  // bytes is the size from the last iteration. Mpx/s counts the source picture's pixels per
  // iteration over the measured time; a 3840 x 2160 picture counts 8.2944 Mpx.
  state.counters["Mpx/s"] = benchmark::Counter(double(img.width()) * img.height() / 1e6,
                                               benchmark::Counter::kIsIterationInvariantRate);
}

// Args: width, height, subsampling (0 none, 1 medium, 2 high).
void BM_EncodeJpeg(benchmark::State& state) {
  const cv::Image& img = Shot(int(state.range(0)), int(state.range(1)));
  size_t bytes = 0;
  for (auto _ : state) bytes = Encode(img, cv::ImageFormat::kJpeg, Jpeg(int(state.range(2)))).size();
  Label(state, img, bytes);
}
BENCHMARK(BM_EncodeJpeg)->Args({1920, 1080, 0})->Args({1920, 1080, 2})->Args({3840, 2160, 0})->Args({3840, 2160, 2})
    ->Unit(benchmark::kMillisecond);

// Args: width, height, level, deflater (0 libdeflate, as saved; 1 zlib alone, for comparison).
// CPU is the whole process's, all worker threads together; Time is the wall clock.
void BM_EncodePng(benchmark::State& state) {
  const cv::Image& img = Shot(int(state.range(0)), int(state.range(1)));
  // state.range(3) picks the deflater: 0 is libdeflate and 1 is zlib alone, matching the zlib
  // argument name.
  const cv::EncodeOptions o = Png(int(state.range(2)), static_cast<cv::PngDeflater>(state.range(3)));
  size_t bytes = 0;
  for (auto _ : state) bytes = Encode(img, cv::ImageFormat::kPng, o).size();
  Label(state, img, bytes);
}
// Each ArgsProduct adds the 2 levels times the 2 deflaters for one size, giving eight runs.
BENCHMARK(BM_EncodePng)
    ->ArgNames({"w", "h", "level", "zlib"})
    ->ArgsProduct({{1920}, {1080}, {6, 9}, {0, 1}})
    ->ArgsProduct({{3840}, {2160}, {6, 9}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

void Decode(benchmark::State& state, cv::ImageFormat f, const cv::EncodeOptions& o) {
  const cv::Image& img = Shot(int(state.range(0)), int(state.range(1)));
  // The picture is encoded once, outside the loop, so only decoding is timed and bytes reports the
  // encoded size.
  const std::vector<uint8_t> data = Encode(img, f, o);
  for (auto _ : state) {
    // A new stream each iteration makes every decode start at the first byte.
    cv::SpanStream in(data);
    auto back = cv::DecodeImage(in);
    if (!back) std::abort();
    benchmark::DoNotOptimize(back->pixels());
  }
  Label(state, img, data.size());
}
void BM_DecodeJpeg(benchmark::State& state) { Decode(state, cv::ImageFormat::kJpeg, Jpeg(2)); }
void BM_DecodePng(benchmark::State& state) { Decode(state, cv::ImageFormat::kPng, Png(6)); }
BENCHMARK(BM_DecodeJpeg)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

void BM_LanczosHalf(benchmark::State& state) {
  const cv::Image& img = Shot(3840, 2160);
  for (auto _ : state) {
    // Halves both sides of the 4K picture; the rate is counted on the source pixels.
    auto half = cv::Resample(img, 1920, 1080, cv::ResampleFilter::kLanczos3);
    if (!half) std::abort();
    benchmark::DoNotOptimize(half->pixels());
  }
  Label(state, img, 0);
}
BENCHMARK(BM_LanczosHalf)->Unit(benchmark::kMillisecond);

// Args: auto crop (0, 1), threads (0: one per core).
void BM_Rotate4K(benchmark::State& state) {
  const cv::Image& img = Shot(3840, 2160);
  cv::RotateOptions o;
  o.degrees = 7.5;
  o.auto_crop = state.range(0) != 0;
  o.threads = static_cast<int>(state.range(1));
  for (auto _ : state) {
    auto turned = cv::RotateImage(img, o);
    if (!turned) std::abort();
    benchmark::DoNotOptimize(turned->pixels());
  }
  Label(state, img, 0);
}
// With threads set to 0 the work runs on all cores, so the library's iteration count and Time are
// based on wall time rather than the main thread's CPU time.
BENCHMARK(BM_Rotate4K)->Args({1, 0})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Reduce4K(benchmark::State& state) {
  const cv::Image& img = Shot(3840, 2160);
  for (auto _ : state) {
    auto reduced = cv::ReduceColors(img, static_cast<int>(state.range(0)));
    if (!reduced) std::abort();
    benchmark::DoNotOptimize(reduced->pixels());
  }
  Label(state, img, 0);
}
BENCHMARK(BM_Reduce4K)->Arg(256)->Arg(16)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole edge-effect chain on a 4K screenshot: fading edges, torn edges, frame, shadow and a
// watermark. Args: torn edges (0, 1).
void BM_EdgeEffects4K(benchmark::State& state) {
  const cv::Image& img = Shot(3840, 2160);
  // A flat 320 x 120 watermark, every pixel the same colour with alpha 192, built outside the
  // timed loop.
  cv::Image mark = std::move(cv::Image::Create(320, 120, cv::PixelFormat::kBgra32).value());
  for (int y = 0; y < mark.height(); ++y) {
    uint8_t* p = mark.row(y);
    for (int x = 0; x < mark.width(); ++x, p += 4) p[0] = 192, p[1] = 96, p[2] = 32, p[3] = 192;
  }
  cv::effects::EdgeEffectsOptions o;
  o.fade_size = 4;
  o.fade_sides = cv::effects::kAllSides;
  // Torn edges are applied to the bottom and right only, and only when the argument is 1.
  if (state.range(0)) o.torn_size = 10, o.torn_sides = cv::effects::kSideBottom | cv::effects::kSideRight;
  o.frame_width = 3;
  o.shadow_shift = 3;
  o.shadow_blur = 3;
  o.watermark = &mark;
  for (auto _ : state) {
    auto out = cv::effects::ApplyEdgeEffects(img, o);
    if (!out) std::abort();
    benchmark::DoNotOptimize(out->pixels());
  }
  Label(state, img, 0);
}
BENCHMARK(BM_EdgeEffects4K)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int WriteSamples(const char* dir) {
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    const std::string path = std::string(dir) + "/shot_" + std::to_string(w) + "x" + std::to_string(h) + ".bmp";
    // main handles --write-samples before --screenshots, so g_screenshots is empty here and the
    // samples are always drawn.
    if (cv::Status s = cv::SaveImageFile(Shot(w, h), cv::Utf8ToUtf16(path)); !s) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), s.error().c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Recognised only with exactly one argument after it.
  if (argc == 3 && std::strcmp(argv[1], "--write-samples") == 0) return WriteSamples(argv[2]);
  if (argc >= 3 && std::strcmp(argv[1], "--screenshots") == 0) {
    g_screenshots = argv[2];
    // Copies the program name over DIR, then skips the first two entries so benchmark::Initialize
    // sees the name followed by the remaining options; "bench_image --screenshots D
    // --benchmark_filter=X" becomes "bench_image --benchmark_filter=X".
    argv[2] = argv[0];
    argc -= 2, argv += 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
