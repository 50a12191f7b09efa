#include "core/adjust/reflection.h"

#include <gtest/gtest.h>

#include "test_images.h"

namespace cv::adjust {
namespace {

using testing::At;
using testing::Solid;

TEST(Reflection, GapAndLength) {
  EXPECT_EQ(DistanceGap(200, 40), 40);
  EXPECT_EQ(DistanceGap(200, 0), 0);
  EXPECT_EQ(DistanceGap(7, 1), 0);
  EXPECT_EQ(ReflectionLength(50, 0), 50);
  EXPECT_EQ(ReflectionLength(50, 40), 58);   // (50 + 20) / 120 x 100 = 58.3
  EXPECT_EQ(ReflectionLength(100, 100), 100);
}

TEST(Reflection, MirrorAlphaFades) {
  // H 100, size 50: rows 50..99 reflect, strongest at the bottom row.
  EXPECT_EQ(MirrorAlpha(49, 100, 50, 255, 255), 0);
  EXPECT_EQ(MirrorAlpha(50, 100, 50, 255, 255), 0);
  EXPECT_EQ(MirrorAlpha(99, 100, 50, 255, 255), 255);
  EXPECT_EQ(MirrorAlpha(99, 100, 50, 255, 127), 127);
  EXPECT_EQ(MirrorAlpha(74, 100, 50, 255, 255), 124);  // 24 / 49 x 255 = 124.9
  // Size 0: nothing reflects.
  EXPECT_EQ(MirrorAlpha(99, 100, 0, 255, 255), 0);
  // First and last row the same (height 50 at size 2): the one row keeps its alpha.
  EXPECT_EQ(MirrorAlpha(49, 50, 2, 200, 255), 200);
  EXPECT_EQ(MirrorAlpha(0, 1, 100, 255, 128), 128);
}

TEST(Reflection, FlatReflectionIsThePictureOverItsMirror) {
  // 40 x 20, the top half red, the bottom half blue; turn 0, size 100, opacity 100.
  Image pic = Solid(40, 20, Rgb(255, 0, 0), PixelFormat::kBgra32);
  for (int y = 10; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) testing::Put(pic, x, y, Rgb(0, 0, 255));
  }
  ReflectionOptions o;
  o.size = 100;
  o.opacity = 100;
  auto out = ProjectReflection(pic.view(), 20, o);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->width(), 40);
  EXPECT_EQ(out->height(), 40);  // z = 100: not cut
  EXPECT_EQ(At(*out, 5, 2), Rgb(255, 0, 0, 255));
  EXPECT_EQ(At(*out, 5, 19), Rgb(0, 0, 255, 255));
  // Right below: the bottom row, strongest; the far end the top row, faded out.
  EXPECT_EQ(At(*out, 5, 20), Rgb(0, 0, 255, 255));
  EXPECT_EQ(At(*out, 5, 39).r, 255);
  EXPECT_EQ(At(*out, 5, 39).a, 0);
  // Size 50: the canvas is cut to P + 50 % less one row.
  o.size = 50;
  out = ProjectReflection(pic.view(), 20, o);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->height(), 29);
}

TEST(Reflection, OneRowAndTurnedPicturesDoNotCrash) {
  Image line = Solid(30, 1, Rgb(10, 20, 30), PixelFormat::kBgra32);
  ReflectionOptions o;
  o.size = 100;
  for (int turn : {0, 30, -80}) {
    o.turn = turn;
    auto out = ProjectReflection(line.view(), 1, o);
    ASSERT_TRUE(out.ok()) << turn;
    EXPECT_GE(out->height(), 1);
  }
  Image pic = Solid(50, 50, Rgb(10, 20, 30), PixelFormat::kBgra32);
  o.size = 2;
  o.turn = 45;
  auto turned = ProjectReflection(pic.view(), 50, o);
  ASSERT_TRUE(turned.ok());
  EXPECT_LT(turned->width(), 50);  // turned away, it looks narrower
}

TEST(Reflection, GapRowsAreBackground) {
  Image pic = Solid(10, 200, Rgb(1, 2, 3));
  auto gapped = WithGap(pic.view(), DistanceGap(200, 40), Rgb(250, 250, 250));
  ASSERT_TRUE(gapped.ok());
  EXPECT_EQ(gapped->height(), 240);
  EXPECT_EQ(At(*gapped, 0, 239), Rgb(250, 250, 250, 255));
  EXPECT_EQ(At(*gapped, 0, 199), Rgb(1, 2, 3, 255));
}

TEST(Reflection, SupersamplingAndReducedSize) {
  struct Case {
    int turn;
    int64_t pixels;
    bool reduced;
    int k;
  };
  for (const Case& c : {Case{0, 500, false, 1}, Case{0, 5000000, true, 1}, Case{10, 1000000, false, 4},
                        Case{10, 1000001, false, 3}, Case{-10, 2000000, false, 3}, Case{10, 2000001, false, 2},
                        Case{10, 3000000, false, 2}, Case{10, 3000001, false, 1}, Case{10, 9000000, true, 4}}) {
    EXPECT_EQ(ReflectionSupersampling(c.turn, c.pixels, c.reduced), c.k) << c.turn << " " << c.pixels;
  }
  EXPECT_EQ(ReflectionReducedSize(3000, 1500), (geo::Size{1024, 512}));
  EXPECT_EQ(ReflectionReducedSize(1000, 3000), (geo::Size{256, 768}));
}

TEST(Reflection, RenderedWithoutTurnIsThePictureOverItsFadingMirror) {
  // 20 x 40 red picture whose top-right pixel is see-through; white ground; size 50, opacity 100.
  Image pic = Solid(20, 40, Rgb(255, 0, 0), PixelFormat::kBgra32);
  testing::Put(pic, 19, 0, Rgb(0, 0, 0, 0));
  ReflectionOptions o;
  o.size = 50;
  o.opacity = 100;
  auto out = RenderReflection(pic.view(), o, 1, false);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out->format(), PixelFormat::kBgr24);
  EXPECT_EQ(out->width(), 20);
  EXPECT_EQ(out->height(), 59);  // 40 + 50 % less one row
  EXPECT_EQ(At(*out, 19, 0), Rgb(255, 255, 255));  // transparency laid on the ground
  EXPECT_EQ(At(*out, 5, 39), Rgb(255, 0, 0));
  EXPECT_EQ(At(*out, 5, 40), Rgb(255, 0, 0));  // the mirror starts at full strength
  const Bgra far = At(*out, 5, 58);             // and fades towards white
  EXPECT_EQ(far.r, 255);
  EXPECT_GT(far.g, 200);
  // A distance of 40 puts 8 white rows between the picture and its mirror.
  o.distance = 40;
  out = RenderReflection(pic.view(), o, 1, false);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(At(*out, 5, 40), Rgb(255, 255, 255));
  EXPECT_EQ(At(*out, 5, 47), Rgb(255, 255, 255));
  EXPECT_EQ(At(*out, 5, 48), Rgb(255, 255, 255));  // the gap's own mirror comes first
}

TEST(Reflection, RenderedTurnIsSupersampledAndTrimmed) {
  Image pic = Solid(60, 40, Rgb(0, 0, 200));
  ReflectionOptions o;
  o.turn = 30;
  o.size = 100;
  auto one = RenderReflection(pic.view(), o, 1, false);
  auto four = RenderReflection(pic.view(), o, 4, false);
  ASSERT_TRUE(one.ok());
  ASSERT_TRUE(four.ok());
  // k = 4 works at four times the size and comes back to about the size of k = 1.
  EXPECT_NEAR(four->width(), one->width(), 3);
  EXPECT_NEAR(four->height(), one->height(), 3);
  EXPECT_LT(one->width(), 60);
  // Never more than two white columns are trimmed off the right edge.
  for (const Image* img : {&*one, &*four}) {
    bool any_blue = false;
    for (int y = 0; y < img->height(); ++y) any_blue |= At(*img, img->width() - 3, y).b > 150;
    EXPECT_TRUE(any_blue);
  }
}

}  // namespace
}  // namespace cv::adjust
