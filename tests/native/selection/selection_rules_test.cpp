// Undo captions, paste placement, edge-handle drags and the selection-size dialog's arithmetic.
#include "core/selection/selection_rules.h"

#include <gtest/gtest.h>

namespace cv::sel {
namespace {

TEST(UndoCaptions, KeepSelectionRule) {
  const std::string crop(kCaptionCropSelection), paste(kCaptionPaste);
  // Only this combination restores the selection: the first flag set, the crop caption, and the
  // third flag set.
  EXPECT_TRUE(UndoRestoresSelection(true, &crop, true));
  EXPECT_FALSE(UndoRestoresSelection(false, &crop, true));  // something was redone since
  EXPECT_FALSE(UndoRestoresSelection(true, &paste, true));
  EXPECT_FALSE(UndoRestoresSelection(true, &crop, false));
  // No caption at all also gives false.
  EXPECT_FALSE(UndoRestoresSelection(true, nullptr, true));
  // A caption of this form keeps the selection, while kCaptionCanvas does not.
  EXPECT_TRUE(KeepsSelection("17688_123456CVC_Keep_Sel"));
  EXPECT_FALSE(KeepsSelection(kCaptionCanvas));
}

TEST(Paste, LargerOrEqualReplaces) {
  struct Case { int pw, ph, iw, ih; bool replaces; };
  for (const Case c : {Case{100, 100, 100, 100, true}, Case{200, 150, 100, 100, true}, Case{99, 200, 100, 100, false},
                       Case{200, 99, 100, 100, false}, Case{10, 10, 100, 100, false}}) {
    // The pasted picture replaces the image only when it is at least as large in both dimensions;
    // one dimension short by a single pixel keeps the image.
    EXPECT_EQ(c.replaces, PasteReplacesImage(c.pw, c.ph, c.iw, c.ih)) << c.pw << "x" << c.ph;
  }
}

TEST(Paste, Placement) {
  const Rect visible{0, 0, 400, 300};
  struct Case {
    const char* name;
    PasteContext context;
    Point expected;
  };
  // Centring in a 400 x 300 view gives ((400 - 50) / 2, (300 - 40) / 2) = (175, 130). The copy
  // place is reused only when the reference width equals the pasted width and the place is not too
  // near an edge. A place at x 360 is pulled to 330, leaving 20 pixels. A 390-wide paste sits at x
  // 5, and a scrolled view adds its origin to the result.
  const Case cases[] = {
      {"no copy: centred", {50, 40, std::nullopt, 400, visible}, {175, 130}},
      {"back where it was copied", {50, 40, Rect{100, 60, 50, 40}, 50, visible}, {100, 60}},
      {"width differs from the reference: centred", {50, 40, Rect{100, 60, 50, 40}, 400, visible}, {175, 130}},
      {"copy place too near the edge: centred", {50, 40, Rect{10, 60, 50, 40}, 50, visible}, {175, 130}},
      {"kept 20 pixels from the right", {50, 40, Rect{360, 60, 50, 40}, 50, visible}, {330, 60}},
      {"larger than the view less margins", {390, 40, std::nullopt, 400, visible}, {5, 130}},
      {"scrolled view", {50, 40, std::nullopt, 400, Rect{1000, 500, 400, 300}}, {1175, 630}},
  };
  for (const Case& c : cases) {
    const Point p = PastePosition(c.context);
    EXPECT_EQ(c.expected.x, p.x) << c.name;
    EXPECT_EQ(c.expected.y, p.y) << c.name;
  }
}

TEST(EdgeDrag, DistanceFollowsZoom) {
  // The screen distance is scaled by 100 / zoom: 10 at 100 %, and -10 becomes -20 at 50 %. At 200
  // %, 7 becomes 3.5 and is rounded to 4.
  EXPECT_EQ(10, EdgeDragDistance(110, 100, 100));
  EXPECT_EQ(-20, EdgeDragDistance(100, 110, 50));
  EXPECT_EQ(4, EdgeDragDistance(107, 100, 200));  // 3.5 rounds away from zero
  EXPECT_EQ(-4, EdgeDragDistance(100, 107, 200));
  EXPECT_EQ(0, EdgeDragDistance(100, 100, 300));
}

TEST(EdgeDrag, Amounts) {
  struct Case {
    Edge edge;
    int distance;
    int w, h;
    Point offset;
  };
  // The sign decides growth per edge. A positive distance grows the top and left, with the image
  // offset by the same amount; a negative distance grows the bottom and right. A drag past the
  // opposite edge leaves 1 pixel: at the left edge the offset becomes 1 - 100 = -99.
  const Case cases[] = {
      {Edge::kTop, 10, 100, 90, {0, 10}},      // dragged up: grows, image kept at the bottom
      {Edge::kTop, -30, 100, 50, {0, -30}},    // dragged down: crops the top
      {Edge::kBottom, -10, 100, 90, {0, 0}},   // dragged down: grows
      {Edge::kBottom, 30, 100, 50, {0, 0}},
      {Edge::kRight, -25, 125, 80, {0, 0}},
      {Edge::kRight, 25, 75, 80, {0, 0}},
      {Edge::kLeft, 5, 105, 80, {5, 0}},
      {Edge::kLeft, -500, 1, 80, {-99, 0}},    // past the other edge: one pixel left
      {Edge::kBottom, 1000, 100, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EdgeDragReadout(c.edge, c.distance));
    const auto r = EdgeDrag(c.edge, c.distance, 100, 80);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(c.w, r->width);
    EXPECT_EQ(c.h, r->height);
    EXPECT_EQ(c.offset.x, r->image_offset.x);
    EXPECT_EQ(c.offset.y, r->image_offset.y);
  }
  // Zero stores no step; a one-pixel image dragged further in does not change either.
  EXPECT_FALSE(EdgeDrag(Edge::kTop, 0, 100, 80).has_value());
  // A 1-pixel-wide image dragged further inward cannot change, so no step is returned.
  EXPECT_FALSE(EdgeDrag(Edge::kRight, 5, 1, 80).has_value());
}

TEST(EdgeDrag, Readout) {
  // The readout shows the edge name, a sign and the magnitude, and zero shows as plus.
  EXPECT_EQ("Top + 12", EdgeDragReadout(Edge::kTop, 12));
  EXPECT_EQ("Left - 3", EdgeDragReadout(Edge::kLeft, -3));
  EXPECT_EQ("Bottom + 0", EdgeDragReadout(Edge::kBottom, 0));
}

TEST(EdgeHandles, PlacesAndHitZones) {
  // A 400 x 300 client showing the image at (100, 50)-(300, 250).
  const Rect area{100, 50, 200, 200};
  // Each 6 x 6 handle sits just outside the midpoint of its edge. The top handle is (200 - 3, 50 -
  // 6) and the left handle's x is 100 - 6.
  const auto r = EdgeHandleRects(area, 400, 300);
  EXPECT_EQ((Rect{197, 44, 6, 6}), r[static_cast<int>(Edge::kTop)]);
  EXPECT_EQ((Rect{300, 147, 6, 6}), r[static_cast<int>(Edge::kRight)]);
  EXPECT_EQ((Rect{197, 250, 6, 6}), r[static_cast<int>(Edge::kBottom)]);
  EXPECT_EQ((Rect{94, 147, 6, 6}), r[static_cast<int>(Edge::kLeft)]);
  // An image larger than the view: every handle 6 pixels inside the border.
  const auto in = EdgeHandleRects(Rect{-50, -10, 1000, 1000}, 400, 300);
  EXPECT_EQ((Rect{197, 6, 6, 6}), in[static_cast<int>(Edge::kTop)]);
  EXPECT_EQ((Rect{197, 288, 6, 6}), in[static_cast<int>(Edge::kBottom)]);
  EXPECT_EQ((Rect{6, 147, 6, 6}), in[static_cast<int>(Edge::kLeft)]);
  EXPECT_EQ((Rect{388, 147, 6, 6}), in[static_cast<int>(Edge::kRight)]);

  struct Case { Point p; bool touch; std::optional<Edge> edge; };
  // With a mouse, only the handle's 6 x 6 box hits: 203,44 is inside, while 204,50 and 200,43 are
  // not. A touch reaches further, so 215,85 still hits the top, though 221,50 does not.
  const Case cases[] = {
      {{200, 50}, false, Edge::kTop},      {{203, 44}, false, Edge::kTop},     {{204, 50}, false, std::nullopt},
      {{200, 43}, false, std::nullopt},    {{300, 153}, false, Edge::kRight},  {{200, 256}, false, Edge::kBottom},
      {{94, 150}, false, Edge::kLeft},     {{150, 150}, false, std::nullopt},  {{215, 85}, true, Edge::kTop},
      {{221, 50}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.edge, EdgeHandleAt(area, 400, 300, c.p, c.touch)) << c.p.x << "," << c.p.y << (c.touch ? " touch" : "");
  }
  // The clamped top handle spans y 6..11, so 9 hits it.
  EXPECT_EQ(Edge::kTop, EdgeHandleAt(Rect{-50, -10, 1000, 1000}, 400, 300, {200, 9}, false));
}

TEST(SelectionSize, ListEntries) {
  struct Case { std::u16string_view text; int w, h; };
  // Text after "W x H" is ignored. Anything that does not parse, including the placeholder and an
  // empty string, gives 800 x 600.
  for (const Case c : {Case{u"640 x 480", 640, 480}, Case{u"1280 x 1024", 1280, 1024},
                       Case{u"333 x 222 (上次使用)", 333, 222}, Case{u"<选取一个标准大小>", 800, 600},
                       Case{u"12 x abc", 800, 600}, Case{u"", 800, 600}}) {
    const SizeEntry e = ParseSizeEntry(c.text);
    EXPECT_EQ(c.w, e.width);
    EXPECT_EQ(c.h, e.height);
  }
}

TEST(SelectionSize, Rectangle) {
  struct Case {
    const char* name;
    int w, h;
    std::optional<Rect> selection;
    Point centre;
    Rect expected;
  };
  // The selection's top-left corner is kept while the rectangle fits in 400 x 300. Otherwise the
  // rectangle is pulled back: 350 + 100 > 400 gives x 300. A width over 400 is cut to 400 at x 0.
  // Without a selection, the rectangle is centred on the point (200 - 50, 150 - 25) and clamped at
  // 0 near the corner.
  const Case cases[] = {
      {"keeps the corner", 100, 50, Rect{10, 20, 5, 5}, {}, {10, 20, 100, 50}},
      {"pulled back inside", 100, 50, Rect{350, 280, 5, 5}, {}, {300, 250, 100, 50}},
      {"larger than the image", 500, 50, Rect{10, 20, 5, 5}, {}, {0, 20, 400, 50}},
      {"centred without selection", 100, 50, std::nullopt, {200, 150}, {150, 125, 100, 50}},
      {"centred near the corner", 100, 50, std::nullopt, {10, 10}, {0, 0, 100, 50}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, SelectionSizeRect(c.w, c.h, c.selection, c.centre, 400, 300)) << c.name;
}

}  // namespace
}  // namespace cv::sel
