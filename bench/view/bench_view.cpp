// Painting a zoomed view (a full 1280 x 800 view, and the strip a scroll step uncovers) and
// saving undo steps of a 3840 x 2160 capture.
//   bench_view [benchmark options]
#include <benchmark/benchmark.h>

#include <map>

#include "core/image/transform.h"
#include "core/undo/undo_stack.h"
#include "core/view/view_render.h"
#include "screenshot.h"

namespace {

const cv::Image& Shot(int w, int h) {
  static std::map<std::pair<int, int>, cv::Image> cache;
  auto it = cache.find({w, h});
  if (it == cache.end()) it = cache.emplace(std::pair{w, h}, bench::MakeScreenshot(w, h)).first;
  return it->second;
}

// Args: image width, height, zoom percent, painted height (800 = the whole view, 60 = one scroll step).
void BM_PaintView(benchmark::State& state) {
  const cv::Image& img = Shot(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const cv::view::ViewMapping m(img.width(), img.height(), static_cast<double>(state.range(2)), 1280, 800, 300, 200);
  const int rows = static_cast<int>(state.range(3));
  cv::Image out = std::move(cv::Image::Create(1280, rows, cv::PixelFormat::kBgra32).value());
  cv::view::RenderOptions o;
  for (auto _ : state) {
    cv::view::RenderView(img, m, cv::view::IntRect{0, 800 - rows, 1280, 800}, o, out.view());
    benchmark::ClobberMemory();
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(1280.0 * rows / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PaintView)
    ->Args({3840, 2160, 100, 800})
    ->Args({3840, 2160, 33, 800})
    ->Args({3840, 2160, 100, 60})
    ->Args({3840, 2160, 33, 60})
    ->Args({1920, 30000, 4, 800})
    ->Args({3840, 2160, 250, 800})
    ->Unit(benchmark::kMillisecond);

void BM_UndoStep(benchmark::State& state) {
  const cv::Image& img = Shot(3840, 2160);
  size_t bytes = 0;
  for (auto _ : state) {
    auto snap = cv::undo::Snapshot::Take(img);
    bytes = snap->bytes();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMillisecond);

void BM_UndoRestore(benchmark::State& state) {
  const auto snap = cv::undo::Snapshot::Take(Shot(3840, 2160));
  for (auto _ : state) {
    auto img = snap->Decode();
    benchmark::DoNotOptimize(img->pixels());
  }
}
BENCHMARK(BM_UndoRestore)->Unit(benchmark::kMillisecond);

// Fifty steps of an editing session on a 4K capture: each step is followed by a change to part of
// the image. Reports the stack's memory.
void BM_FiftyUndoSteps(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cv::Image img = std::move(Shot(3840, 2160).Clone().value());
    cv::undo::UndoStack stack;
    state.ResumeTiming();
    for (int i = 0; i < 50; ++i) {
      (void)stack.SaveStep("CVC_Others", img);
      cv::Negate(img.view(cv::Rect{(i * 211) % 3000, (i * 127) % 1800, 600, 300}));
    }
    bytes = stack.memory_bytes();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1048576.0;
}
BENCHMARK(BM_FiftyUndoSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
