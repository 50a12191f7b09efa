/*
 * Tests BackgroundPass, which runs one job on a worker thread and hands it an abort flag.
 * finished() turns true once the job has returned; TakeFinished() then reports that completion a
 * single time. Stop() raises the flag and returns with the pass no longer running, and a stopped
 * pass does not count as finished. The last test follows the colour preview: each change stops the
 * old pass, adjusts the visible rectangle on the calling thread, and starts a new pass for the
 * rest.
 */
#include "core/adjust/background_pass.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/adjust/colour_adjust.h"
#include "test_images.h"

namespace cv::adjust {
namespace {

using testing::At;
using testing::Solid;

// The first TakeFinished() after the job ends returns true and the second returns false, so a
// caller sees each completion only once.
TEST(BackgroundPass, FinishesAndIsTakenOnce) {
  BackgroundPass pass;
  int rows = 0;
  pass.Start([&](const std::atomic<bool>&) {
    rows = 10;
    return true;
  });
  while (!pass.finished()) std::this_thread::yield();
  EXPECT_TRUE(pass.TakeFinished());
  EXPECT_FALSE(pass.TakeFinished());
  EXPECT_EQ(rows, 10);  // seen after the thread ended
}

TEST(BackgroundPass, StopEndsALongPassWhileItRuns) {
  BackgroundPass pass;
  std::atomic<bool> started{false};
  // The job loops until the abort flag is raised, so it can only end through Stop().
  pass.Start([&](const std::atomic<bool>& abort) {
    started = true;
    while (!abort.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  });
  while (!started) std::this_thread::yield();
  EXPECT_TRUE(pass.running());
  // The job returns true after the abort, yet finished() stays false, so a stopped pass never
  // looks completed.
  pass.Stop();
  EXPECT_FALSE(pass.running());
  EXPECT_FALSE(pass.finished());
}

// The preview's pattern: the user-interface thread does the visible rectangle, the worker the rest
// skipping it; changes stop the worker before anything else touches the preview.
TEST(BackgroundPass, ColourPreviewWithRestarts) {
  Image src = Solid(300, 200, Rgb(10, 20, 30));
  Image shown = Solid(300, 200, Rgb(0, 0, 0));
  const ChannelMeans means = MeasureMeans(src.view());
  BackgroundPass pass;
  const Rect visible{50, 40, 100, 60};
  // Every fifth change waits for the pass to finish, so Stop() is called both on a running pass
  // and on one that has already ended.
  for (int brightness = 1; brightness <= 20; ++brightness) {
    pass.Stop();
    ColourAdjustment a;
    a.brightness = brightness;
    ASSERT_TRUE(ApplyColourAdjustment(src.view().Sub(visible), shown.view().Sub(visible), a, means));
    // The adjustment is captured by value, so the worker keeps its own copy while the loop builds
    // the next one. src, shown and means are captured by reference; they are declared before pass,
    // so they outlive it.
    pass.Start([&, a](const std::atomic<bool>& abort) {
      return ApplyColourAdjustment(src.view(), shown.view(), a, means, visible, &abort);
    });
    if (brightness % 5 == 0) {
      while (!pass.finished()) std::this_thread::yield();
    }
  }
  // The visible rectangle already holds brightness 20 from the last loop pass. This uninterrupted
  // pass brings every other pixel to the same value.
  pass.Stop();
  pass.Start([&](const std::atomic<bool>& abort) {
    ColourAdjustment a;
    a.brightness = 20;
    return ApplyColourAdjustment(src.view(), shown.view(), a, means, visible, &abort);
  });
  while (!pass.finished()) std::this_thread::yield();
  ASSERT_TRUE(pass.TakeFinished());
  // Brightness 20 adds 20 to each channel of (10, 20, 30). The three points are one before the
  // visible rectangle, one inside it and the last corner.
  EXPECT_EQ(At(shown, 0, 0), Rgb(30, 40, 50));
  EXPECT_EQ(At(shown, 60, 50), Rgb(30, 40, 50));
  EXPECT_EQ(At(shown, 299, 199), Rgb(30, 40, 50));
}

}  // namespace
}  // namespace cv::adjust
