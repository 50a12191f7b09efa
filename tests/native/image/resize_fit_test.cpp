/*
 * Tests the resize dialog's size arithmetic: ApplyStandardEntry turns a list entry of the form "W
 * x H" (fit into a box) or "N%" (scale) into a new size, or nullopt for any other text.
 * StandardSizeEntries supplies those entries, HeightForWidth and WidthForHeight keep the image's
 * ratio for a typed side, and FitIntoBox does the final fit with a caller-given minimum side.
 */
#include "core/image/resize_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace cv {
namespace {

// One table row: entry text, current image size, and the size expected, or nullopt when the entry
// must be rejected.
struct EntryCase {
  std::u16string_view entry;
  PixelSize image;
  std::optional<PixelSize> expected;
};

TEST(ResizeFit, StandardEntriesFitTheImageOrScaleIt) {
  // Box entries scale by the smaller ratio: 800 x 600 on 1000 x 500 gives min(0.8, 1.2) = 0.8, so
  // 800 x 400. The rejected strings show that the spacing must match exactly.
  const EntryCase cases[] = {
      {u"800 x 600", {1000, 500}, PixelSize{800, 400}},    // the width limits
      {u"800 x 600", {500, 1000}, PixelSize{300, 600}},    // the height limits
      {u"640 x 480", {640, 480}, PixelSize{640, 480}},     // same ratio: the box itself
      {u"120 x 90", {10000, 10}, PixelSize{120, 5}},       // a side never falls below 5
      {u"120 x 90", {1, 1}, PixelSize{90, 90}},            // image sides count as at least 2
      {u"3200 x 1800", {1920, 1080}, PixelSize{3200, 1800}},
      {u"25%", {1000, 500}, PixelSize{250, 125}},
      {u"50%", {1001, 3}, PixelSize{501, 2}},              // rounded half up
      {u"200%", {1000, 500}, PixelSize{2000, 1000}},
      {u"25%", {2, 1}, PixelSize{1, 1}},                   // at least 1
      {u"<pick>", {100, 100}, std::nullopt},
      {u"800x600", {100, 100}, std::nullopt},
      {u"800 x ", {100, 100}, std::nullopt},
      {u"800 x 600 ", {100, 100}, std::nullopt},
      {u"", {100, 100}, std::nullopt},
  };
  for (const EntryCase& c : cases) {
    // Each char16_t is narrowed to a char, which is enough for these ASCII entries.
    SCOPED_TRACE(std::string(c.entry.begin(), c.entry.end()));
    EXPECT_EQ(ApplyStandardEntry(c.entry, c.image), c.expected);
  }
}

TEST(ResizeFit, EveryListEntryMeansASize) {
  const auto entries = StandardSizeEntries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.front(), u"120 x 90");
  EXPECT_EQ(entries.back(), u"200%");
  for (std::u16string_view e : entries) {
    // Every listed entry, from the first box to the last percentage, must parse for an ordinary
    // 1024 x 768 image.
    EXPECT_TRUE(ApplyStandardEntry(e, PixelSize{1024, 768}).has_value()) << std::string(e.begin(), e.end());
  }
}

TEST(ResizeFit, TypedSideKeepsTheRatio) {
  struct Case {
    int typed;
    PixelSize image;
    std::optional<int> height_for_width, width_for_height;
  };
  // For 4 x 3, a typed width of 3 gives a height of 3 * 3 / 4 = 2.25, which becomes 2, and a typed
  // height of 3 gives a width of 4. The 20000 case shows that these helpers apply no size limit.
  const Case cases[] = {
      {100, {1000, 500}, 50, 200},
      {3, {4, 3}, 2, 4},      // 2.25 -> 2, 4.0
      {2, {4, 3}, 2, 3},      // 1.5 rounds up; 2.67 -> 3
      {0, {4, 3}, 0, 0},
      {20000, {1, 20000}, 400000000, 1},
      {5, {0, 10}, std::nullopt, std::nullopt},  // no image side: no change
      {5, {10, 0}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(HeightForWidth(c.typed, c.image), c.height_for_width);
    EXPECT_EQ(WidthForHeight(c.typed, c.image), c.width_for_height);
  }
}

TEST(ResizeFit, FinalFitHasNoMinimumOfFive) {
  // A 300 x 300 box on 1000 x 4 scales by 0.3, making the height 1.2: it becomes 1 with minimum 1
  // and 5 with minimum 5.
  EXPECT_EQ(FitIntoBox({300, 300}, {1000, 4}, 1), (PixelSize{300, 1}));
  EXPECT_EQ(FitIntoBox({300, 300}, {1000, 4}, 5), (PixelSize{300, 5}));
  // Fields already in the ratio stay as they are.
  EXPECT_EQ(FitIntoBox({800, 400}, {1000, 500}, 1), (PixelSize{800, 400}));
}

}  // namespace
}  // namespace cv
