// 50 rounds of select, crop and paste on a 3840 x 2160 capture, each saving its undo steps as the
// editor does: the undo memory must stay under the stack's byte budget (the oldest steps go first),
// and the time of a round is reported.
//   bench_selection [benchmark options]
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core/selection/selection.h"
#include "core/selection/selection_rules.h"
#include "core/undo/undo_stack.h"
#include "screenshot.h"

namespace {

void BM_SelectCropPaste50(benchmark::State& state) {
  const cv::Image shot = bench::MakeScreenshot(3840, 2160);
  size_t peak = 0, budget = 0;
  for (auto _ : state) {
    cv::undo::UndoStack undo;
    budget = undo.limits().max_bytes;
    cv::Image image = std::move(shot.Clone().value());
    for (int round = 0; round < 50; ++round) {
      // An ellipse a little different every round, cropped with white outside.
      const cv::Rect dragged{100 + round * 7, 80 + round * 5, 2400 - round * 11, 1400 - round * 9};
      auto ellipse = cv::sel::MakeEllipse(dragged, cv::Rect{0, 0, image.width(), image.height()});
      if (!ellipse || !ellipse->has_value()) state.SkipWithError("no selection");
      if (!undo.SaveStep(std::string(cv::sel::kCaptionCropSelection), image)) state.SkipWithError("undo step");
      image = std::move(cv::sel::CropToSelection(image, **ellipse).value());
      // The capture pasted back: larger than the cropped image, so it replaces it.
      if (!undo.SaveStep(std::string(cv::sel::kCaptionPaste), image)) state.SkipWithError("undo step");
      image = std::move(shot.Clone().value());
      peak = std::max(peak, undo.memory_bytes());
    }
    benchmark::DoNotOptimize(image);
  }
  state.counters["undo_MB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["budget_MB"] = static_cast<double>(budget) / (1 << 20);
  if (peak > budget) state.SkipWithError("undo memory passed its budget");
}
BENCHMARK(BM_SelectCropPaste50)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
