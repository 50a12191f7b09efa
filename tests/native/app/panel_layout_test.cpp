#include "core/app/panel_layout.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

TEST(PanelLayout, WidthGrowsWithEachOptionalButton) {
  PanelVisibility none;
  none.fixed = none.recorder = false;
  EXPECT_EQ(PanelWidth(none), 213);
  PanelVisibility all{true, true, true, true, true, true, true, true, false};
  EXPECT_EQ(PanelWidth(all), 213 + 8 * 23);  // 397
  all.bigger_buttons = true;
  EXPECT_EQ(PanelWidth(all), 261 + 8 * 29);
}

TEST(PanelLayout, RowFillsThePanelWithoutOverlaps) {
  for (int mask = 0; mask < 512; mask += 37) {
    PanelVisibility v{bool(mask & 1), bool(mask & 2), bool(mask & 4), bool(mask & 8), bool(mask & 16),
                      bool(mask & 32), bool(mask & 64), bool(mask & 128), bool(mask & 256)};
    const PanelLayout l = ComputePanelLayout(v);
    int x = kPanelBevel;
    for (const auto& item : l.items) {
      EXPECT_EQ(item.rect.left, x);
      EXPECT_GT(item.rect.width, 0);
      x += item.rect.width;
    }
    EXPECT_EQ(x, l.width - kPanelBevel) << mask;
    EXPECT_EQ(l.Find(PanelItem::kCrosshair) != nullptr, v.crosshair);
    EXPECT_EQ(l.close_button.left, l.width - 23);
    EXPECT_EQ(l.minimize_button.left, l.width - 41);
  }
}

TEST(PanelLayout, HitTestFindsButtonsButNotSeparators) {
  PanelVisibility v;
  v.crosshair = true;
  const PanelLayout l = ComputePanelLayout(v);
  const auto* cross = l.Find(PanelItem::kCrosshair);
  ASSERT_NE(cross, nullptr);
  const auto* hit = l.HitTest(cross->rect.left + 3, cross->rect.top + 3);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->item, PanelItem::kCrosshair);
  const auto* sep = l.Find(PanelItem::kSeparator);
  EXPECT_EQ(l.HitTest(sep->rect.left + 1, sep->rect.top + 1), nullptr);
  EXPECT_EQ(l.HitTest(5, 5), nullptr);  // the title strip is not the toolbar
}

}  // namespace
}  // namespace cv
