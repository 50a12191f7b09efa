#include "core/view/zoom.h"

#include "core/view/touch_zoom.h"

#include <gtest/gtest.h>

namespace cv::view {
namespace {

struct StepCase {
  double current;
  double fit;
  double in;
  double out;
};

TEST(ZoomSteps, FitValueTakesThePlaceOfItsNearestStep) {
  const StepCase cases[] = {
      {30, 37, 37, 20},      // 37 replaces 40
      {37, 37, 50, 30},
      {50, 37, 60, 37},
      {100, 100, 200, 80},   // an image smaller than the view: fit is 100, nothing changes
      {40, 45, 45, 30},      // 45 is as near 40 as 50: the higher step (50) gives way
      {45, 45, 60, 40},
      {100, 2, 200, 80},     // fit at a limit is not substituted
      {100, 5000, 200, 80},
      {5000, 100, 5000, 3000},  // nothing beyond the ends: the zoom stays
      {2, 100, 5, 2},
      {33.3, 100, 40, 30},   // from between two steps
      {7000, 100, 7000, 5000},
      {250, 260, 260, 200},  // 260 replaces 300
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(c.in, ZoomStepIn(c.current, c.fit)) << c.current << " fit " << c.fit;
    EXPECT_DOUBLE_EQ(c.out, ZoomStepOut(c.current, c.fit)) << c.current << " fit " << c.fit;
  }
}

TEST(ZoomSteps, NoPathLeavesTheLimits) {
  for (double fit : {1.0, 2.0, 3.5, 37.0, 100.0, 4999.0, 9000.0}) {
    double z = 100;
    for (int i = 0; i < 40; ++i) z = ZoomStepIn(z, fit);
    // A fit value of 4999 takes the place of 5000 and becomes the top step.
    EXPECT_DOUBLE_EQ(fit == 4999.0 ? 4999 : 5000, z);
    for (int i = 0; i < 40; ++i) z = ZoomStepOut(z, fit);
    EXPECT_DOUBLE_EQ(2, z);
  }
  EXPECT_DOUBLE_EQ(2, ClampZoom(0.5));
  EXPECT_DOUBLE_EQ(5000, ClampZoom(1e9));
}

TEST(ZoomFit, FitValueNeverEnlarges) {
  const ViewBox box{1017, 617, 17, 17};  // 1000 x 600 left after the scroll bars
  struct Case {
    int w, h;
    double fit;
  } cases[] = {
      {1000, 600, 100},  {10, 10, 100},    {0, 0, 100},   {2000, 600, 50},
      {1000, 1200, 50},  {4000, 600, 25},  {1001, 1, 1000.0 / 1001 * 100},
      {1000000, 10, 2},  // limited to 2
  };
  for (const auto& c : cases) EXPECT_NEAR(c.fit, FitValue(c.w, c.h, box), 1e-9) << c.w << "x" << c.h;
}

TEST(ZoomFit, FitToWindowEnlargesSmallImages) {
  const ViewBox box{1017, 617, 17, 17};
  struct Case {
    int w, h;
    double zoom;
  } cases[] = {
      {100, 50, 1000}, {100, 100, 600}, {2000, 600, 50}, {1, 1, 5000}, {0, 5, 100}, {1000000, 10, 2},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.zoom, FitToWindowZoom(c.w, c.h, box), 1e-9) << c.w << "x" << c.h;
  EXPECT_NEAR(200, ZoomToFill(500, 100, box), 1e-9);
}

TEST(ZoomFit, FitToWidthNeedsTwoPixels) {
  EXPECT_FALSE(FitToWidthZoom(1, 1000));
  EXPECT_FALSE(FitToWidthZoom(0, 1000));
  EXPECT_NEAR(100, *FitToWidthZoom(998, 1000), 1e-9);
  EXPECT_NEAR(50, *FitToWidthZoom(1998, 1000), 1e-9);
  EXPECT_NEAR(5000, *FitToWidthZoom(2, 1000), 1e-9);  // 25000 % limited
}

TEST(ZoomMenu, FaceCaptionAndChoice) {
  struct Case {
    int n;
    const char16_t* caption;
    ZoomChoice::Kind kind;
    int percent;
  } cases[] = {
      {0, u"100%", ZoomChoice::Kind::kActualSize, 100}, {1, u"Fit", ZoomChoice::Kind::kFit, 0},
      {2, u"100%", ZoomChoice::Kind::kPercent, 100},    {3, u"200%", ZoomChoice::Kind::kPercent, 200},
      {10, u"900%", ZoomChoice::Kind::kPercent, 900},   {11, u"100%", ZoomChoice::Kind::kActualSize, 100},
      {-3, u"100%", ZoomChoice::Kind::kActualSize, 100},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::u16string(c.caption), ZoomMenuCaption(c.n)) << c.n;
    EXPECT_EQ(c.kind, ZoomMenuChoice(c.n).kind) << c.n;
    if (c.kind != ZoomChoice::Kind::kFit) {
      EXPECT_EQ(c.percent, ZoomMenuChoice(c.n).percent) << c.n;
    }
  }
}

TEST(TouchZoom, PinchFollowsTheFingersWithinTheLimits) {
  TouchZoomTracker t;
  const IntPoint centre{300, 200};
  EXPECT_FALSE(t.OnDistance(100, 100, centre));  // the first message starts a sequence
  EXPECT_TRUE(t.active());
  EXPECT_FALSE(t.OnDistance(100, 100, centre));  // no change of distance
  auto z = t.OnDistance(120, 100, centre);       // spreading: 1.2 x 100 x 1.1
  ASSERT_TRUE(z);
  EXPECT_NEAR(132, *z, 1e-9);
  t.Applied(*z);
  z = t.OnDistance(110, 132, centre);  // closing from the new start (120): 110/120 x 132 / 1.1
  ASSERT_TRUE(z);
  EXPECT_NEAR(110, *z, 1e-9);
  t.Applied(*z);
  EXPECT_FALSE(t.OnDistance(200, 110, IntPoint{1, 2}));  // a jump (x1.8) starts a new sequence
  EXPECT_EQ((IntPoint{1, 2}), t.centre());
  EXPECT_FALSE(t.OnDistance(180, 90.5, centre));  // 0.9 x 110 / 1.1 = 90: within 1 of the zoom shown

  // No pinch leaves 2 .. 5000.
  TouchZoomTracker big;
  big.OnDistance(100, 4900, centre);
  EXPECT_DOUBLE_EQ(5000, *big.OnDistance(140, 4900, centre));
  TouchZoomTracker small;
  small.OnDistance(100, 2.5, centre);
  EXPECT_DOUBLE_EQ(2, *small.OnDistance(80, 5, centre));
  EXPECT_FALSE(small.OnDistance(0, 5, centre));
}

}  // namespace
}  // namespace cv::view
