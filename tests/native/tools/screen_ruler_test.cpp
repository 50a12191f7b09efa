/*
 * Checks the screen ruler's pure helpers: length text in pixels, centimetres and inches, parsing
 * and validating the calibration, tick tables and tick lists, opacity steps, hit regions and
 * readouts, window placement and resizing, and distance and area labels with their positions. The
 * calibration travels as ppi10, pixels per inch times ten. A RulerTickTable is built once per
 * calibration with BuildRulerTicks and then handed to RulerScaleTicks for each unit. Each test is
 * a table of inputs with the expected value or string.
 */
#include "core/tools/screen_ruler.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

TEST(ScreenRuler, ValueTextsPerUnit) {
  struct Case {
    int pixels;
    RulerUnit unit;
    // 960 is 96.0 pixels per inch.
    int ppi10;
    const char16_t* text;
  };
  // Inches get two decimals and centimetres one, and thousands are grouped with commas; 378 px at
  // 96 ppi is 378 / 96 x 2.54 = 10.0 cm.
  const Case cases[] = {
      {100, RulerUnit::kPixels, 960, u"100 px"},
      {1234567, RulerUnit::kPixels, 960, u"1,234,567 px"},
      {0, RulerUnit::kPixels, 960, u"0 px"},
      {96, RulerUnit::kCentimetres, 960, u"2.5 cm"},   // 2.54 rounds to one decimal
      {378, RulerUnit::kCentimetres, 960, u"10.0 cm"},
      {96, RulerUnit::kInches, 960, u"1.00 in"},
      {100, RulerUnit::kInches, 960, u"1.04 in"},
      {120000, RulerUnit::kInches, 960, u"1,250.00 in"},
      {144, RulerUnit::kInches, 1440, u"1.00 in"},
      // A broken calibration counts as the default instead of dividing by zero.
      {96, RulerUnit::kInches, 0, u"1.00 in"},
      {96, RulerUnit::kCentimetres, -50, u"2.5 cm"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RulerValueText(c.pixels, c.unit, c.ppi10), c.text) << c.pixels << " " << static_cast<int>(c.unit);
  }
  // Setting 1 is centimetres and 2 is inches; anything else, 7 included, is pixels.
  EXPECT_EQ(RulerUnitFromSetting(1), RulerUnit::kCentimetres);
  EXPECT_EQ(RulerUnitFromSetting(2), RulerUnit::kInches);
  EXPECT_EQ(RulerUnitFromSetting(7), RulerUnit::kPixels);
  // 999.95 rounds up to 1000.0 before grouping, so the comma appears.
  EXPECT_EQ(GroupedNumber(999.95, 1), u"1,000.0");
  EXPECT_EQ(GroupedNumber(-1234, 0), u"-1,234");
}

TEST(ScreenRuler, CalibrationRange) {
  struct Case {
    const char16_t* input;
    std::optional<int> stored;
  };
  const Case cases[] = {
      {u"72", 720},      {u"71", std::nullopt},  {u"71.9", std::nullopt}, {u"96.04", 960},
      {u"10000", 100000}, {u"10000.1", std::nullopt}, {u"", std::nullopt},  {u"abc", std::nullopt},
      {u"96x", std::nullopt}, {u"-96", std::nullopt}, {u" 120.5", 1205}, {u"nan", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RulerPpi10FromInput(c.input), c.stored);
  for (int stored : {0, -960, 719, 100001}) EXPECT_EQ(ValidRulerPpi10(stored), kRulerDefaultPpi10) << stored;
  for (int stored : {720, 960, 100000}) EXPECT_EQ(ValidRulerPpi10(stored), stored);
  EXPECT_EQ(RulerPpiText(960), u"96.0");
  EXPECT_EQ(RulerPpiText(1205), u"120.5");
}

// Inch entries fall every eighth of an inch and centimetre entries every millimetre, each rounded
// and then reduced by one. At 96 ppi an eighth is 12 px, so the entries are 11, 23, 35 up to 2000
// x 12 - 1 = 23999, and a millimetre is 3.78 px.
TEST(ScreenRuler, TickTables) {
  const RulerTickTable t96 = BuildRulerTicks(960);
  EXPECT_EQ(t96.inch[0], 11);
  EXPECT_EQ(t96.inch[1], 23);
  EXPECT_EQ(t96.inch[2], 35);
  EXPECT_EQ(t96.inch[1999], 23999);
  EXPECT_EQ(t96.centimetre[9], 37);  // the first centimetre label
  EXPECT_EQ(t96.centimetre[0], 3);   // round(3.78) - 1
  // A broken calibration builds the default table.
  const RulerTickTable broken = BuildRulerTicks(0);
  EXPECT_EQ(broken.ppi10, 960);
  EXPECT_EQ(broken.inch, t96.inch);
  const RulerTickTable t72 = BuildRulerTicks(720);
  EXPECT_EQ(t72.inch[0], 8);  // round(9) - 1
}

// Pixel ticks fall every 2 px at 2i + 1, with lengths 6, then 9 every 10 px, 13 with a label every
// 50 and 17 every 100. Millimetre ticks give 500 / 3.78, or 132, with a label each centimetre.
// Eighth-inch ticks give 500 / 12, or 41, with labels at each half inch. The last tick always lies
// inside the length.
TEST(ScreenRuler, ScaleTicksAndLabels) {
  const RulerTickTable table = BuildRulerTicks(960);
  struct Expect {
    size_t index;
    int pos;
    int length;
    const char16_t* label;
  };
  struct Case {
    RulerUnit unit;
    int length;
    size_t count;
    std::vector<Expect> ticks;
  };
  const Case cases[] = {
      {RulerUnit::kPixels, 500, 250,
       {{0, 1, 6, u""}, {4, 9, 9, u""}, {24, 49, 13, u"50"}, {49, 99, 17, u"100"}, {249, 499, 17, u"500"}}},
      {RulerUnit::kCentimetres, 500, 132,
       {{0, 3, 6, u""}, {4, 18, 9, u""}, {9, 37, 17, u"1"}, {19, 75, 17, u"2"}}},
      {RulerUnit::kInches, 500, 41,
       {{0, 11, 6, u""}, {3, 47, 9, u"0.5"}, {7, 95, 17, u"1.0"}, {11, 143, 9, u"1.5"}}},
  };
  for (const Case& c : cases) {
    const std::vector<RulerTick> ticks = RulerScaleTicks(table, c.unit, c.length);
    ASSERT_EQ(ticks.size(), c.count) << static_cast<int>(c.unit);
    for (const Expect& e : c.ticks) {
      EXPECT_EQ(ticks[e.index].pos, e.pos) << static_cast<int>(c.unit) << " " << e.index;
      EXPECT_EQ(ticks[e.index].length, e.length) << static_cast<int>(c.unit) << " " << e.index;
      EXPECT_EQ(ticks[e.index].label, e.label) << static_cast<int>(c.unit) << " " << e.index;
    }
    EXPECT_LT(ticks.back().pos, c.length);
  }
}

// Opacity moves in steps of 5 within 40..100, and values outside are clamped first: 39 steps to 45
// or 40, and 200 to 100 or 95. Alpha is percent x 255 / 100 (95 gives 242). Exactly 100 or any
// out-of-range value gives no alpha, so the ruler draws opaque.
TEST(ScreenRuler, OpacitySteps) {
  struct Case {
    int percent;
    int up;
    int down;
    std::optional<uint8_t> alpha;
  };
  const Case cases[] = {
      {100, 100, 95, std::nullopt},  // fully opaque draws without transparency
      {95, 100, 90, 242},
      {40, 45, 40, 102},            // decreasing from 40 has no effect
      {39, 45, 40, std::nullopt},   // out of range: opaque
      {0, 45, 40, std::nullopt},
      {200, 100, 95, std::nullopt},  // alpha above 254
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepRulerOpacity(c.percent, +1), c.up) << c.percent;
    EXPECT_EQ(StepRulerOpacity(c.percent, -1), c.down) << c.percent;
    EXPECT_EQ(RulerAlpha(c.percent), c.alpha) << c.percent;
  }
  EXPECT_EQ(StepRulerOpacity(StepRulerOpacity(100, -1), -1), 90);
}

// For a 500-long horizontal ruler, rows 0..17 are the top scale and rows from 84 the bottom scale.
// Columns 0..10 and 489..499 are the ends. A scale row wins over an end, as at (5, 5), and
// vertical rulers swap x and y.
TEST(ScreenRuler, PointerRegionsAndReadout) {
  struct Case {
    geo::Point p;
    bool horizontal;
    RulerRegion region;
  };
  const Case cases[] = {
      {{200, 17}, true, RulerRegion::kTopScale},   {{200, 18}, true, RulerRegion::kBody},
      {{200, 84}, true, RulerRegion::kBottomScale}, {{200, 83}, true, RulerRegion::kBody},
      {{10, 50}, true, RulerRegion::kStartEnd},     {{11, 50}, true, RulerRegion::kBody},
      {{489, 50}, true, RulerRegion::kFarEnd},      {{488, 50}, true, RulerRegion::kBody},
      {{5, 5}, true, RulerRegion::kTopScale},       {{17, 200}, false, RulerRegion::kTopScale},
      {{90, 200}, false, RulerRegion::kBottomScale}, {{50, 495}, false, RulerRegion::kFarEnd},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RulerHitTest(c.p, 500, c.horizontal), c.region) << c.p.x << "," << c.p.y;
  }
  // Marks clamp into 0..length - 1.
  EXPECT_EQ(ClampRulerMark(-5, 500), 0);
  EXPECT_EQ(ClampRulerMark(900, 500), 499);

  // Two marks read as D = |a - b| + 1 in either order; one mark with a pointer position of 40
  // reads 41 px. With no marks the readout is the whole length, W when horizontal and H when
  // vertical (480 px is 5.00 in).
  EXPECT_EQ(RulerReadout(100, 199, -1, 500, true, RulerUnit::kPixels, 960), u"D=100 px");
  EXPECT_EQ(RulerReadout(199, 100, 40, 500, true, RulerUnit::kPixels, 960), u"D=100 px");
  EXPECT_EQ(RulerReadout(100, 100, 40, 500, true, RulerUnit::kPixels, 960), u"41 px");
  EXPECT_EQ(RulerReadout(-1, -1, -1, 500, true, RulerUnit::kPixels, 960), u"W=500 px");
  EXPECT_EQ(RulerReadout(-1, -1, -1, 480, false, RulerUnit::kInches, 960), u"H=5.00 in");
}

// An unsaved place centres a 500 x 100 ruler, (1280 - 500) / 2 = 390 and (800 - 100) / 2 = 350,
// and a vertical one 100 x 500.
TEST(ScreenRuler, Geometry) {
  const geo::Rect monitor{0, 0, 1280, 800};
  const geo::Size desktop{1280, 800};
  RulerPlace place;  // never saved
  EXPECT_EQ(RulerWindowRect(place, desktop, monitor, monitor), (geo::Rect{390, 350, 890, 450}));
  place.horizontal = false;
  EXPECT_EQ(RulerWindowRect(place, desktop, monitor, monitor), (geo::Rect{590, 150, 690, 650}));
  // Saved on this desktop: used, pulled onto the monitor.
  place = {true, 100, 200, 640, 300, DesktopSizeKey(desktop)};
  EXPECT_EQ(RulerWindowRect(place, desktop, monitor, monitor), (geo::Rect{100, 200, 740, 300}));
  place.x = -50;
  place.y = 900;
  // Only the top-left corner is pulled onto the monitor, to 0 and bottom - 1, so the ruler may
  // hang below the screen.
  EXPECT_EQ(RulerWindowRect(place, desktop, monitor, monitor), (geo::Rect{0, 799, 640, 899}));
  place.horizontal = false;
  place.x = 10;
  place.y = 20;
  EXPECT_EQ(RulerWindowRect(place, desktop, monitor, monitor), (geo::Rect{10, 20, 110, 320}));
  // Saved on another desktop size: centred with the default size again.
  place.horizontal = true;
  EXPECT_EQ(RulerWindowRect(place, {1920, 1080}, monitor, monitor), (geo::Rect{390, 350, 890, 450}));

  // In these cases a short drag gives 250 horizontally or 200 vertically, and a long one is cut to
  // the monitor extent. Keys step by 1 but never below 300.
  EXPECT_EQ(DraggedRulerLength(100, true, 1280), 250);
  EXPECT_EQ(DraggedRulerLength(100, false, 800), 200);
  EXPECT_EQ(DraggedRulerLength(2000, true, 1280), 1280);
  EXPECT_EQ(KeyedRulerLength(301, -1), 300);
  EXPECT_EQ(KeyedRulerLength(300, -1), 300);
  EXPECT_EQ(KeyedRulerLength(300, 1), 301);
}

// The distance is the rounded hypotenuse, so 100 by 50 gives 111.8, shown as 112. The area uses
// absolute width and height, so the order of the corners does not matter.
TEST(ScreenRuler, DistanceAndArea) {
  struct Case {
    geo::Point a;
    geo::Point b;
    RulerUnit unit;
    const char16_t* distance;
    const char16_t* area;
  };
  const Case cases[] = {
      {{0, 0}, {3, 4}, RulerUnit::kPixels, u" D=5 px ", u" 3 px x 4 px  = 12 px\u00B2"},
      {{100, 100}, {200, 150}, RulerUnit::kPixels, u" D=112 px ", u" 100 px x 50 px  = 5,000 px\u00B2"},
      {{200, 150}, {100, 100}, RulerUnit::kPixels, u" D=112 px ", u" 100 px x 50 px  = 5,000 px\u00B2"},
      {{0, 0}, {96, 192}, RulerUnit::kInches, u" D=2.24 in ", u" 1.00 in x 2.00 in  = 2.00 in\u00B2"},
      {{0, 0}, {378, 378}, RulerUnit::kCentimetres, u" D=14.2 cm ", u" 10.0 cm x 10.0 cm  = 100.0 cm\u00B2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DistanceLabel(c.a, c.b, c.unit, 960), c.distance);
    EXPECT_EQ(RectangleAreaText(c.a, c.b, c.unit, 960), c.area);
  }
  // The axis with the larger move is kept: 50 across beats 20 down, and 60 up beats 10 across.
  EXPECT_EQ(SnapToAxis({100, 100}, {150, 120}), (geo::Point{150, 100}));
  EXPECT_EQ(SnapToAxis({100, 100}, {90, 40}), (geo::Point{100, 40}));
}

TEST(ScreenRuler, LabelAndLensPlaces) {
  const geo::Rect screen{0, 0, 1280, 800};
  const geo::Size label{80, 20};
  // The label sits 15 px beyond the second point on the side away from the first: 300 + 15 = 315,
  // and when the drag runs up-left, 200 - 15 - 80 = 105.
  EXPECT_EQ(MeasureLabelRect({100, 100}, {300, 300}, label, screen), (geo::Rect{315, 315, 395, 335}));
  EXPECT_EQ(MeasureLabelRect({300, 300}, {200, 200}, label, screen), (geo::Rect{105, 165, 185, 185}));
  // Flipped at the far edges, and back at the near ones.
  EXPECT_EQ(MeasureLabelRect({100, 100}, {1250, 790}, label, screen), (geo::Rect{1155, 755, 1235, 775}));
  EXPECT_EQ(MeasureLabelRect({300, 300}, {20, 10}, label, screen), (geo::Rect{35, 25, 115, 45}));

  // The 256 x 300 lens sits in the bottom-right corner and jumps to the top-left once the pointer
  // comes near it; here the switch lies between x 923 and 925 and between y 449 and 460.
  const geo::Rect corner{1024, 500, 1280, 800};
  EXPECT_EQ(RulerLensRect(screen, {400, 300}), corner);
  EXPECT_EQ(RulerLensRect(screen, {925, 460}), (geo::Rect{0, 0, 256, 300}));
  EXPECT_EQ(RulerLensRect(screen, {923, 460}), corner);
  EXPECT_EQ(RulerLensRect(screen, {925, 449}), corner);
}

}  // namespace
}  // namespace cv
