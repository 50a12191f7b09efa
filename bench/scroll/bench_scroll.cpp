// One step of the scrolling capture at 1920x1080: measuring the shift between two grabs (the
// matchers in their cascade, early and steady) and adding the step's band to the page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "core/scroll/matchers.h"
#include "core/scroll/scroll_session.h"
#include "core/scroll/scroll_simulator.h"

namespace cv::scroll {
namespace {

struct Frames {
  PixelGrid before, after;
  Frames() {
    SimulatorOptions o;
    o.view_height = 1080;
    o.step = 120;
    ScrollSimulator sim(MakeDocumentContent(1920, 4000, 5, false), o);
    sim.Grab(before);
    sim.ScrollDown(ScrollMethod::kMessages, 1);
    sim.Grab(after);
  }
};

const Frames& TheFrames() {
  static const Frames frames;
  return frames;
}

// The first steps: all four matchers run.
void BM_MeasureFirstSteps(benchmark::State& state) {
  const Frames& f = TheFrames();
  MatchContext c;
  for (auto _ : state) benchmark::DoNotOptimize(MeasureShift(f.before, f.after, c));
}
BENCHMARK(BM_MeasureFirstSteps)->Unit(benchmark::kMillisecond);

// A steady capture: the middle matcher tries M first.
void BM_MeasureSteady(benchmark::State& state) {
  const Frames& f = TheFrames();
  MatchContext c;
  c.successes = 10;
  c.largest_shift = 120;
  for (auto _ : state) benchmark::DoNotOptimize(MeasureShift(f.before, f.after, c));
}
BENCHMARK(BM_MeasureSteady)->Unit(benchmark::kMillisecond);

// A whole simulated capture of a 1920-wide page, per frame: grab copy, measure, stitch.
void BM_SessionPerFrame(benchmark::State& state) {
  SimulatorOptions o;
  o.view_height = 1080;
  o.step = 120;
  PixelGrid content = MakeDocumentContent(1920, 1080 + 120 * 60, 5, false);
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    ScrollSimulator sim(content, o);
    ScrollSession session(sim, {});
    const auto start = std::chrono::steady_clock::now();
    const SessionReport r = session.Run();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames += r.steps + r.failed_steps + 1;
  }
  state.counters["ms_per_frame"] = 1000.0 * seconds / static_cast<double>(std::max<int64_t>(1, frames));
}

// Adding one step's band to the page (the 2 M + 50 rows below the header, converted to 24 bits).
void BM_StitchStep(benchmark::State& state) {
  const Frames& f = TheFrames();
  auto stitcher = std::make_unique<PageStitcher>(1920, 1080);
  stitcher->Start(f.before);
  for (auto _ : state) {
    if (!stitcher->AddStep(f.after, 120)) state.SkipWithError("out of memory");
    if (stitcher->page_height() > 30000) {
      state.PauseTiming();
      stitcher = std::make_unique<PageStitcher>(1920, 1080);
      stitcher->Start(f.before);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_StitchStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SessionPerFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace cv::scroll

BENCHMARK_MAIN();
