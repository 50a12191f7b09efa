/*
 * Tests ComputePanelLayout, which turns a set of visible buttons and a DPI scale into the panel's
 * size, its title strip parts and a row of toolbar items. At 96 DPI the panel without optional
 * buttons is 213 wide. Each optional button adds 23 pixels, or 29 with bigger buttons, and other
 * DPIs scale every part and round it. The row must run from bevel to bevel with no gaps, every
 * button must hold its picture, and hit testing finds buttons but not separators or the title
 * strip.
 */
#include "core/app/panel_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace cv {
namespace {

// Hides the two optional buttons that are shown by default, leaving no optional button.
PanelVisibility NoOptional() {
  PanelVisibility v;
  v.fixed = v.recorder = false;
  return v;
}

PanelVisibility AllOptional(bool big) {
  // Shows all eight optional buttons; the ninth field chooses the bigger buttons.
  return PanelVisibility{true, true, true, true, true, true, true, true, big};
}

PanelVisibility Defaults(bool big) {
  PanelVisibility v;  // the fixed-region and recorder buttons
  v.bigger_buttons = big;
  return v;
}

std::string Describe(const PanelRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// The sizes at 96 DPI are the panel's own; 144 DPI (150 %) and 120 DPI (125 %) scale every part and
// round each to the nearest pixel.
TEST(PanelLayout, SizesAtEachDpi) {
  struct Case {
    const char* name;
    int dpi;
    PanelVisibility v;
    int width, height, image;
  };
  // At 144 DPI a button is 35 pixels wide, or 44 when bigger, so the defaults give 324 + 70 = 394.
  const Case cases[] = {
      {"96 none", 96, NoOptional(), 213, 50, 16},
      {"96 defaults", 96, Defaults(false), 259, 50, 16},
      {"96 all", 96, AllOptional(false), 213 + 8 * 23, 50, 16},
      {"96 big none", 96, [] { auto v = NoOptional(); v.bigger_buttons = true; return v; }(), 261, 56, 22},
      {"96 big all", 96, AllOptional(true), 261 + 8 * 29, 56, 22},
      {"144 none", 144, NoOptional(), 324, 75, 24},
      {"144 defaults", 144, Defaults(false), 324 + 2 * 35, 75, 24},
      {"144 all", 144, AllOptional(false), 324 + 8 * 35, 75, 24},
      {"144 big defaults", 144, Defaults(true), 395 + 2 * 44, 84, 33},
      {"120 none", 120, NoOptional(), 269, 64, 20},
      {"0 counts as 96", 0, Defaults(false), 259, 50, 16},
  };
  for (const Case& c : cases) {
    const PanelLayout l = ComputePanelLayout(c.v, geo::DpiScale(c.dpi));
    EXPECT_EQ(l.width, c.width) << c.name;
    // PanelWidth must agree with the width of the full layout.
    EXPECT_EQ(PanelWidth(c.v, geo::DpiScale(c.dpi)), c.width) << c.name;
    EXPECT_EQ(l.height, c.height) << c.name;
    EXPECT_EQ(l.image_size, c.image) << c.name;
  }
}

TEST(PanelLayout, PartsAt96And144Dpi) {
  struct Case {
    int dpi;
    const char* title;
    const char* app_icon;
    const char* caption;
    const char* minimize;
    const char* close;
    const char* output;
    const char* settings;
    int separator_inset;
  };
  // Each rectangle is written as left,top widthxheight. At 144 DPI the title's 2,2 offset becomes
  // 3,3 and the 18-pixel title buttons become 27.
  const Case cases[] = {
      {96, "2,2 255x22", "4,5 16x16", "24,2 190x22", "218,4 18x18", "236,4 18x18", "193,24 37x24", "237,24 20x24", 4},
      {144, "3,3 388x33", "6,8 24x24", "36,3 290x33", "332,6 27x27", "359,6 27x27", "294,36 56x36", "361,36 30x36",
       6},
  };
  for (const Case& c : cases) {
    const PanelLayout l = ComputePanelLayout(Defaults(false), geo::DpiScale(c.dpi));
    EXPECT_EQ(Describe(l.title), c.title) << c.dpi;
    EXPECT_EQ(Describe(l.app_icon), c.app_icon) << c.dpi;
    EXPECT_EQ(Describe(l.caption), c.caption) << c.dpi;
    EXPECT_EQ(Describe(l.minimize_button), c.minimize) << c.dpi;
    EXPECT_EQ(Describe(l.close_button), c.close) << c.dpi;
    EXPECT_EQ(Describe(l.Find(PanelItem::kOutput)->rect), c.output) << c.dpi;
    EXPECT_EQ(Describe(l.Find(PanelItem::kSettings)->rect), c.settings) << c.dpi;
    EXPECT_EQ(l.separator_inset, c.separator_inset) << c.dpi;
  }
}

// At any DPI and with any set of buttons: the row runs from bevel to bevel without gaps or overlaps,
// and the title's parts stay inside the strip without covering each other.
TEST(PanelLayout, PartsFitAtEveryDpi) {
  for (int dpi : {96, 120, 144, 168, 192, 240}) {
    const geo::DpiScale scale(dpi);
    // Stepping by 37 tries 14 of the 512 combinations of the nine flags, the bigger-buttons flag
    // included.
    for (int mask = 0; mask < 512; mask += 37) {
      // Each bit of the mask switches one field, in the order the struct declares them.
      const PanelVisibility v{bool(mask & 1),  bool(mask & 2),  bool(mask & 4),   bool(mask & 8),  bool(mask & 16),
                              bool(mask & 32), bool(mask & 64), bool(mask & 128), bool(mask & 256)};
      const PanelLayout l = ComputePanelLayout(v, scale);
      const std::string where = std::to_string(dpi) + " dpi, mask " + std::to_string(mask);
      const int bevel = scale(kPanelBevel);
      int x = bevel;
      for (const auto& item : l.items) {
        EXPECT_EQ(item.rect.left, x) << where;
        EXPECT_GT(item.rect.width, 0) << where;
        // Every item sits on the bottom bevel, whatever its height.
        EXPECT_EQ(item.rect.top + item.rect.height, l.height - bevel) << where;
        x += item.rect.width;
      }
      EXPECT_EQ(x, l.width - bevel) << where;
      EXPECT_EQ(l.Find(PanelItem::kCrosshair) != nullptr, v.crosshair) << where;
      // Every button holds its picture.
      for (const auto& item : l.items) {
        if (item.item == PanelItem::kSeparator) continue;
        EXPECT_GE(item.rect.width, l.image_size) << where;
        EXPECT_GE(item.rect.height, l.image_size) << where;
      }
      const int title_right = l.title.left + l.title.width;
      const int title_bottom = l.title.top + l.title.height;
      // Minimize and close sit side by side, and the caption and app icon end before them.
      EXPECT_EQ(l.minimize_button.left + l.minimize_button.width, l.close_button.left) << where;
      EXPECT_LE(l.close_button.left + l.close_button.width, title_right) << where;
      EXPECT_LE(l.close_button.top + l.close_button.height, title_bottom) << where;
      EXPECT_LE(l.caption.left + l.caption.width, l.minimize_button.left) << where;
      EXPECT_LE(l.app_icon.left + l.app_icon.width, l.caption.left) << where;
      EXPECT_LE(l.app_icon.top + l.app_icon.height, title_bottom) << where;
      EXPECT_GE(l.app_icon.left, l.title_icon.left) << where;
      EXPECT_LE(l.app_icon.left + l.app_icon.width, l.title_icon.left + l.title_icon.width) << where;
    }
  }
}

// A 144-DPI panel is about half as big again as the 96-DPI one, never less and only by rounding more.
TEST(PanelLayout, GrowsByTheScaleFactor) {
  for (bool big : {false, true}) {
    for (const PanelVisibility& v : {NoOptional(), Defaults(big), AllOptional(big)}) {
      PanelVisibility shown = v;
      shown.bigger_buttons = big;
      const PanelLayout at96 = ComputePanelLayout(shown, geo::DpiScale(96));
      const PanelLayout at144 = ComputePanelLayout(shown, geo::DpiScale(144));
      EXPECT_GE(at144.width * 2, at96.width * 3);
      // Each part is rounded on its own, so the doubled 144-DPI width may exceed three times the
      // 96-DPI width by up to 2 per item and 2 more.
      EXPECT_LE(at144.width * 2, at96.width * 3 + 2 * static_cast<int>(at96.items.size() + 2));
      // The height has no such slack: 50 becomes exactly 75, and 56 becomes 84.
      EXPECT_EQ(at144.height * 2, at96.height * 3);
    }
  }
}

TEST(PanelLayout, HitTestFindsButtonsButNotSeparators) {
  for (int dpi : {96, 144}) {
    PanelVisibility v;
    v.crosshair = true;
    const PanelLayout l = ComputePanelLayout(v, geo::DpiScale(dpi));
    const auto* cross = l.Find(PanelItem::kCrosshair);
    ASSERT_NE(cross, nullptr);
    // The bottom-right pixel, at left + width - 1 and top + height - 1, still counts as inside the
    // button.
    const auto* hit = l.HitTest(cross->rect.left + cross->rect.width - 1, cross->rect.top + cross->rect.height - 1);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->item, PanelItem::kCrosshair);
    const auto* sep = l.Find(PanelItem::kSeparator);
    EXPECT_EQ(l.HitTest(sep->rect.left + 1, sep->rect.top + 1), nullptr);
    EXPECT_EQ(l.HitTest(5, 5), nullptr);  // the title strip is not the toolbar
  }
}

}  // namespace
}  // namespace cv
