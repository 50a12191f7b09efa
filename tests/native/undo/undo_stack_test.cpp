/*
 * Checks UndoStack and Snapshot: whole-image and region steps with captions, redo clearing, round
 * trips of every pixel format with palette and resolution, step-count and byte limits, and
 * snapshot memory on a long session. Filled makes a uniform image, Screen makes a compressible
 * screenshot-like one, and Equal compares visible row bytes. SaveStep and SaveRegionStep are
 * called with the image before the edit, and Undo and Redo then rewrite the image passed in.
 */
#include "core/undo/undo_stack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/image/transform.h"

namespace cv::undo {
namespace {

// Creation is assumed to succeed, since value() is taken directly.
Image Filled(int w, int h, uint8_t v, PixelFormat f = PixelFormat::kBgr24) {
  Image img = std::move(Image::Create(w, h, f).value());
  std::memset(img.pixels(), v, img.size_bytes());
  return img;
}

// Something like a screenshot: flat panels, a few gradients, text-like speckles.
Image Screen(int w, int h) {
  Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  // The fixed seed makes the speckles the same on every run.
  uint32_t seed = 7;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = img.row(y);
    for (int x = 0; x < w; ++x) {
      uint8_t* p = row + x * 3;
      const bool title = y % 400 < 30;
      const bool text = (y % 20 > 6 && y % 20 < 16) && ((x / 7 + y / 20) % 5 != 0);
      if (title) {
        p[0] = 200, p[1] = static_cast<uint8_t>(120 + x * 60 / w), p[2] = 40;
      } else if (text && x % 400 < 320) {
        seed = seed * 1103515245 + 12345;
        // About a third of text pixels come out dark and the rest light.
        const uint8_t v = (seed >> 16) % 3 == 0 ? 30 : 245;
        p[0] = p[1] = p[2] = v;
      } else {
        p[0] = 245, p[1] = 245, p[2] = 245;
      }
    }
  }
  return img;
}

bool Equal(const Image& a, const Image& b) {
  if (a.width() != b.width() || a.height() != b.height() || a.format() != b.format()) return false;
  // Only width x bytes-per-pixel bytes are compared per row, so any row padding is ignored.
  const size_t row = static_cast<size_t>(a.width()) * BytesPerPixel(a.format());
  for (int y = 0; y < a.height(); ++y) {
    if (std::memcmp(a.row(y), b.row(y), row) != 0) return false;
  }
  return true;
}

TEST(UndoStack, UndoRedoWithCaptionsAcrossSizeChanges) {
  UndoStack stack;
  Image img = Screen(120, 80);
  const Image original = std::move(img.Clone().value());
  // A step is saved before each edit, so undo returns the state before the crop with its larger
  // size.
  ASSERT_TRUE(stack.SaveStep("CVC_Crop_SelCVC_Keep_Sel", img));
  img = std::move(Crop(img, Rect{10, 10, 50, 40}).value());
  const Image cropped = std::move(img.Clone().value());
  ASSERT_TRUE(stack.SaveStep("CVC_Others", img));
  Negate(img.view());
  const Image negated = std::move(img.Clone().value());

  // The top undo caption belongs to the most recent save, and undoing it moves the caption to the
  // redo top.
  EXPECT_EQ("CVC_Others", *stack.top_undo_caption());
  ASSERT_TRUE(stack.Undo(img));
  EXPECT_TRUE(Equal(cropped, img));
  EXPECT_EQ("CVC_Others", *stack.top_redo_caption());
  ASSERT_TRUE(stack.Undo(img));
  EXPECT_TRUE(Equal(original, img));
  EXPECT_FALSE(stack.can_undo());
  EXPECT_FALSE(stack.Undo(img));
  EXPECT_EQ(2u, stack.redo_count());

  ASSERT_TRUE(stack.Redo(img));
  EXPECT_TRUE(Equal(cropped, img));
  EXPECT_EQ("CVC_Crop_SelCVC_Keep_Sel", *stack.top_undo_caption());
  ASSERT_TRUE(stack.Redo(img));
  EXPECT_TRUE(Equal(negated, img));
  EXPECT_FALSE(stack.can_redo());

  // A new step after an undo empties the redo stack.
  ASSERT_TRUE(stack.Undo(img));
  ASSERT_TRUE(stack.SaveStep("CVC_Canvas", img));
  EXPECT_FALSE(stack.can_redo());
  EXPECT_EQ((std::vector<std::string>{"CVC_Crop_SelCVC_Keep_Sel", "CVC_Canvas"}), stack.undo_captions());
}

TEST(UndoStack, RegionStepsKeepOnlyTheChangedRectangle) {
  UndoStack stack;
  Image img = Screen(400, 300);
  const Image before = std::move(img.Clone().value());
  const Rect changed{50, 60, 30, 20};
  // Only the 30 x 20 rectangle is kept, which is 1800 raw bytes, hence the 4000-byte bound.
  ASSERT_TRUE(stack.SaveRegionStep("CVC_Del_SelCVC_Keep_Sel", img, changed));
  ASSERT_TRUE(Fill(img.view(), changed, Rgb(255, 255, 255)));
  const Image after = std::move(img.Clone().value());
  EXPECT_LT(stack.memory_bytes(), 4000u);
  ASSERT_TRUE(stack.Undo(img));
  EXPECT_TRUE(Equal(before, img));
  ASSERT_TRUE(stack.Redo(img));
  EXPECT_TRUE(Equal(after, img));
  // A region step cannot be applied to an image of another size: refused, nothing lost.
  ASSERT_TRUE(stack.Undo(img));
  ASSERT_TRUE(stack.Redo(img));
  Image other = Filled(10, 10, 1);
  // Undo into an image of another size fails, and both the stack and the image stay as they were.
  EXPECT_FALSE(stack.Undo(other));
  EXPECT_EQ(1u, stack.undo_count());
  EXPECT_TRUE(Equal(Filled(10, 10, 1), other));
}

TEST(UndoStack, EveryPixelFormatRoundTrips) {
  for (PixelFormat f : {PixelFormat::kGray8, PixelFormat::kIndexed8, PixelFormat::kBgr24, PixelFormat::kBgra32}) {
    Image img = Filled(33, 7, 0, f);
    for (size_t i = 0; i < img.size_bytes(); ++i) img.pixels()[i] = static_cast<uint8_t>(i * 37 + i / 5);
    if (f == PixelFormat::kIndexed8) img.set_palette({Rgb(1, 2, 3), Rgb(4, 5, 6, 7)});
    img.set_resolution(Resolution{120, 72});
    const Image copy = std::move(img.Clone().value());
    // Take encodes the image, and Decode rebuilds the pixels, palette and resolution.
    auto snap = Snapshot::Take(img);
    ASSERT_TRUE(snap);
    auto back = snap->Decode();
    ASSERT_TRUE(back);
    EXPECT_TRUE(Equal(copy, *back)) << static_cast<int>(f);
    EXPECT_EQ(copy.palette(), back->palette());
    EXPECT_EQ(copy.resolution(), back->resolution());
  }
  // An empty view or a rectangle outside the image yields no snapshot.
  EXPECT_FALSE(Snapshot::Take(ConstImageView()));
  Image img = Filled(5, 5, 0);
  EXPECT_FALSE(Snapshot::Take(img, Rect{10, 10, 3, 3}));  // outside the image
}

TEST(UndoStack, TheOldestStepGivesWayToTheFiftyFirst) {
  UndoStack stack;
  Image img = Filled(16, 16, 0);
  // The default limit is 50 steps, so the first save is dropped. UndoLimits' first field raises
  // the count to 150.
  for (int i = 1; i <= 51; ++i) ASSERT_TRUE(stack.SaveStep("step" + std::to_string(i), img));
  EXPECT_EQ(50u, stack.undo_count());
  EXPECT_EQ("step2", stack.undo_captions().front());
  EXPECT_EQ("step51", *stack.top_undo_caption());
  UndoStack scanner(UndoLimits{150});
  for (int i = 1; i <= 151; ++i) ASSERT_TRUE(scanner.SaveStep("s", img));
  EXPECT_EQ(150u, scanner.undo_count());
}

TEST(UndoStack, ByteBudgetDropsOldStepsButKeepsTheNewest) {
  // The second field is a 20000-byte budget. Random noise barely compresses, about 30000 bytes per
  // step, so each save pushes out the older one, but the newest is kept even though it alone
  // exceeds the budget.
  UndoStack stack(UndoLimits{50, 20000});
  Image noise = Filled(100, 100, 0);
  uint32_t seed = 1;
  for (size_t i = 0; i < noise.size_bytes(); ++i) {
    seed = seed * 1664525 + 1013904223;
    noise.pixels()[i] = static_cast<uint8_t>(seed >> 24);
  }
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(stack.SaveStep("n", noise));  // ~30 KB each: over budget
  EXPECT_EQ(1u, stack.undo_count());
  EXPECT_GT(stack.memory_bytes(), 20000u);
  stack.Clear();
  EXPECT_EQ(0u, stack.memory_bytes());
}

// Fifty steps of an editing session on a full-HD capture, each changing part of the image. The
// figure is printed for the record (bench_view measures the 4K case); the bound keeps the 32-bit
// program far from its address-space limit.
TEST(UndoStack, FiftyStepsOnACaptureStaySmall) {
  UndoStack stack;
  Image img = Screen(1920, 1080);
  Image after_47;
  for (int i = 0; i < 50; ++i) {
    // after_47 is the image before save 47 and its edit. Undoing steps 49, 48 and 47 returns to
    // it.
    if (i == 47) after_47 = std::move(img.Clone().value());
    ASSERT_TRUE(stack.SaveStep("CVC_Others", img));
    // x stays below 1500 and y below 800, so each 400 x 200 rectangle fits inside 1920 x 1080.
    const Rect r{(i * 211) % 1500, (i * 127) % 800, 400, 200};
    Negate(img.view(r));
  }
  std::printf("[ measure ] 50 whole-image steps on 1920x1080: %.1f MB of snapshots (raw would be %.0f MB)\n",
              stack.memory_bytes() / 1048576.0, 50 * 1920.0 * 1080 * 3 / 1048576.0);
  EXPECT_EQ(50u, stack.undo_count());
  // Raw snapshots would be 50 x 6.2 MB, or about 297 MB.
  EXPECT_LT(stack.memory_bytes(), size_t{40} << 20);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(stack.Undo(img));
  EXPECT_TRUE(Equal(after_47, img));
}

}  // namespace
}  // namespace cv::undo
