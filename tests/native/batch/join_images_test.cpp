/*
 * Tests for joining images into one picture. JoinLabelBand and JoinTargetSize derive the label
 * band and per-image size from JoinOptions, PrepareJoinImage scales one image, PlanJoin lays the
 * prepared sizes out using a label-measuring callback, and ComposeJoin draws them. The tests call
 * these in that order and pass ComposeJoin the same vector that was planned.
 */
#include "core/batch/join_images.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cv {
namespace {

// memset fills every byte, so blue, green and red all equal grey and any pixel check can read one
// byte.
Image Plain(int w, int h, uint8_t grey) {
  auto img = Image::Create(w, h, PixelFormat::kBgr24);
  std::memset(img->pixels(), grey, img->size_bytes());
  return std::move(*img);
}

std::vector<PixelSize> Sizes(const std::vector<Image>& images) {
  std::vector<PixelSize> out;
  for (const Image& i : images) out.push_back({i.width(), i.height()});
  return out;
}

// Every label is 14 by 16 whatever its number, so the label offsets below can be worked out by
// hand.
PixelSize FixedLabel(int) { return {14, 16}; }

bool At(const Point& p, int x, int y) { return p.x == x && p.y == y; }

TEST(JoinImages, BandAndTargetSize) {
  struct Case {
    bool horizontal, shadow, numbers;
    int size, distance;
    int band, target;
  };
  // Side by side, the numbers fit size - 2*distance - band, less 21 more with shadow: 800-21=779,
  // 800-12-21=767, 800-10-16=774, 800-40-21=739. Stacked, the band is never subtracted, so 760 and
  // 739 hold with or without numbers.
  const Case cases[] = {
      {false, false, false, 800, 20, 0, 760},
      {false, true, false, 800, 20, 0, 739},
      {false, true, true, 800, 20, 16, 739},
      {false, false, true, 800, 20, 21, 760},
      {true, false, true, 800, 0, 21, 779},   // no spacing: the whole band
      {true, true, true, 800, 0, 12, 767},
      {true, false, true, 800, 5, 16, 774},   // the band less the spacing
      {true, true, true, 800, 20, 0, 739},    // the spacing swallows the band
      {false, true, false, 20, 0, 0, 20},     // no shadow room taken from a tiny size
      {false, false, false, 5, 100, 0, 5},    // never below 5
  };
  for (const Case& c : cases) {
    JoinOptions o;
    o.horizontal = c.horizontal;
    o.shadow = c.shadow;
    o.numbers = c.numbers;
    o.resize = true;
    o.size = c.size;
    o.distance = c.distance;
    EXPECT_EQ(JoinLabelBand(o), c.band) << c.horizontal << c.shadow << c.numbers << c.distance;
    EXPECT_EQ(JoinTargetSize(o), c.target) << c.horizontal << c.shadow << c.numbers << c.distance;
  }
  // Out-of-range size and spacing fall back to 800 and 20, the defaults the next tests rely on.
  EXPECT_EQ(NormalisedJoinOptions({false, false, false, false, 4, 101}).size, 800);
  EXPECT_EQ(NormalisedJoinOptions({false, false, false, false, 4, 101}).distance, 20);
}

TEST(JoinImages, ThreeImagesStackedAtWidth800) {
  JoinOptions o;
  o.resize = true;
  std::vector<Image> prepared;
  // At width 800 and spacing 20, each 1000x500 image becomes 760 wide and keeps its aspect:
  // 500*760/1000 = 380.
  for (int i = 0; i < 3; ++i) {
    auto p = PrepareJoinImage(Plain(1000, 500, 40).view(), o);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->width(), 760);
    EXPECT_EQ(p->height(), 380);
    prepared.push_back(std::move(*p));
  }
  const JoinPlan plan = PlanJoin(Sizes(prepared), o, FixedLabel);
  // 4*20 + 3*380 = 1220, so each image starts 400 rows below the one before.
  EXPECT_EQ(plan.canvas, (PixelSize{800, 1220}));
  ASSERT_EQ(plan.placements.size(), 3u);
  EXPECT_EQ(plan.placements[0].at.y, 20);
  EXPECT_EQ(plan.placements[1].at.y, 420);
  EXPECT_EQ(plan.placements[2].at.y, 820);
  auto joined = ComposeJoin(prepared, plan);
  ASSERT_TRUE(joined.ok());
  // White margins and spacing, the images' own pixels between.
  EXPECT_EQ(joined->row(0)[0], 255);
  // Offsets are x*3 because BGR24 uses three bytes per pixel. Row 1199 and column 779 are the last
  // of the third image (820+380-1, 20+760-1).
  EXPECT_EQ(joined->row(19)[400 * 3], 255);
  EXPECT_EQ(joined->row(20)[20 * 3], 40);
  EXPECT_EQ(joined->row(20)[19 * 3], 255);
  EXPECT_EQ(joined->row(410)[400 * 3], 255);
  EXPECT_EQ(joined->row(1199)[779 * 3], 40);
  EXPECT_EQ(joined->row(1200)[400 * 3], 255);
}

TEST(JoinImages, ShadowKeepsTheWidthAndOverlapsNeighbours) {
  JoinOptions o;
  o.resize = true;
  o.shadow = true;
  std::vector<Image> prepared;
  for (int i = 0; i < 3; ++i) {
    auto p = PrepareJoinImage(Plain(1000, 500, 40).view(), o);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->width(), 739 + 21);
    prepared.push_back(std::move(*p));
  }
  const Image& one = prepared[0];
  // The image at 10,10; its shadow falls below and to the right, lighter further out; white at the far corner.
  EXPECT_EQ(one.row(10)[10 * 3], 40);
  const int below = one.row(one.height() - 8)[400 * 3];
  EXPECT_LT(below, 200);
  EXPECT_GT(below, 13);
  EXPECT_EQ(one.row(0)[0], 255);
  EXPECT_EQ(one.row(2)[400 * 3], 255);  // nothing above the image beyond the blur

  const JoinPlan plan = PlanJoin(Sizes(prepared), o, FixedLabel);
  EXPECT_EQ(plan.canvas.width, 800);
  EXPECT_EQ(plan.placements[0].hidden, 0);
  // Each later image is pulled 7 rows up over the shadow above it, and those rows drop out of the
  // canvas height.
  EXPECT_EQ(plan.placements[1].hidden, 7);
  EXPECT_EQ(plan.placements[2].hidden, 7);
  const int h = prepared[0].height();
  EXPECT_EQ(plan.canvas.height, 20 + h + 20 + (h - 7) + 20 + (h - 7) + 20);
}

TEST(JoinImages, SideBySideOfDifferentHeights) {
  JoinOptions o;
  o.horizontal = true;
  o.numbers = true;
  o.distance = 10;
  std::vector<Image> prepared;
  // resize stays unset, and the expected canvas uses the sources' own widths of 100 and 60.
  prepared.push_back(PrepareJoinImage(Plain(100, 50, 0).view(), o).value());
  prepared.push_back(PrepareJoinImage(Plain(60, 80, 0).view(), o).value());
  const JoinPlan plan = PlanJoin(Sizes(prepared), o, FixedLabel);
  const int band = 21 - 10;
  EXPECT_EQ(plan.canvas, (PixelSize{10 + 100 + 10 + 60 + 10, 80 + band + 20}));
  EXPECT_TRUE(At(plan.placements[0].at, 10, band + 10));  // shorter images sit at the top
  EXPECT_TRUE(At(plan.placements[1].at, 120, band + 10));
  EXPECT_TRUE(At(plan.placements[1].label, 120, 3));  // max(3, band + D - text height - 8)
  auto joined = ComposeJoin(prepared, plan);
  ASSERT_TRUE(joined.ok());
  // Row 81 is 60 rows into the pictures: past the 50-high first image, inside the 80-high second.
  EXPECT_EQ(joined->row(band + 10 + 60)[20 * 3], 255);  // below the shorter image
  EXPECT_EQ(joined->row(band + 10 + 60)[130 * 3], 0);
}

TEST(JoinImages, LabelsOfAStack) {
  JoinOptions o;
  o.numbers = true;
  o.distance = 20;
  // With spacing 20 the band is 21, so the first image starts at row 41.
  const JoinPlan plain = PlanJoin({{100, 50}, {100, 50}}, o, FixedLabel);
  EXPECT_EQ(plain.placements[0].at.y, 20 + 21);
  EXPECT_TRUE(At(plain.placements[0].label, 6, 24));  // max(2, D - width), p + 4
  o.shadow = true;
  // These sizes already include 21 pixels of shadow room. With shadow the band is 16, which the
  // second label's y adds.
  const JoinPlan shadowed = PlanJoin({{121, 71}, {121, 71}}, o, FixedLabel);
  EXPECT_TRUE(At(shadowed.placements[0].label, 14, 27));  // D - width + 8, first: p + 7
  EXPECT_EQ(shadowed.placements[1].label.y, 20 + 16 + 71 + 20 - 0);
}

}  // namespace
}  // namespace cv
