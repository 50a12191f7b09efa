// Hit tests, grips, snapping, alignment and the flatten rectangle.
#include <gtest/gtest.h>

#include "core/draw/geometry.h"

namespace cv::draw {
namespace {

Object MakeBox(int x1, int y1, int x2, int y2, bool filled = false) {
  Object o;
  o.shape = Shape::kBox;
  o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
  o.brush_solid = filled;
  o.pen_width = 3;
  return o;
}

Object Line(int x1, int y1, int x2, int y2) {
  Object o;
  o.shape = Shape::kLine;
  o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2;
  o.pen_width = 3;
  return o;
}

TEST(DrawGeometry, HitTestsFollowTheShape) {
  const Object outline = MakeBox(10, 10, 110, 60);
  const Object filled = MakeBox(10, 10, 110, 60, true);
  Object ellipse = MakeBox(0, 0, 100, 50);
  ellipse.shape = Shape::kEllipse;
  Object pencil;
  pencil.shape = Shape::kPolyline;
  pencil.pen_width = 5;
  pencil.points = {{0, 0}, {50, 0}, {50, 50}};
  const struct {
    const Object* o;
    PointF p;
    bool hit;
  } cases[] = {
      {&outline, {10, 30}, true},   {&outline, {60, 35}, false}, {&outline, {113, 30}, true},
      {&outline, {120, 30}, false}, {&filled, {60, 35}, true},   {&ellipse, {50, 1}, true},
      {&ellipse, {50, 25}, false},  {&ellipse, {2, 2}, false},   {&pencil, {25, 2}, true},
      {&pencil, {25, 25}, false},   {&pencil, {52, 40}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(HitTest(*c.o, c.p, 2), c.hit) << c.p.x << "," << c.p.y;

  const Object line = Line(0, 0, 100, 100);
  EXPECT_TRUE(HitTest(line, {50, 52}, 2));
  EXPECT_FALSE(HitTest(line, {50, 60}, 2));
  Object bent = line;
  bent.bend = std::array<Point, 2>{Point{0, 100}, Point{0, 100}};  // bulges to the lower left
  EXPECT_FALSE(HitTest(bent, {50, 50}, 2));
  EXPECT_TRUE(HitTest(bent, {9, 80}, 4));

  const std::vector<Object> z = {filled, MakeBox(50, 20, 70, 40, true)};
  EXPECT_EQ(HitObject(z, {60, 30}, 1), 1);  // the topmost one
  EXPECT_EQ(HitObject(z, {20, 30}, 1), 0);
  EXPECT_EQ(HitObject(z, {200, 30}, 1), -1);
}

TEST(DrawGeometry, SnappingRules) {
  const Point o{100, 100};
  const struct {
    Point p, line, square, ortho;
  } cases[] = {
      {{110, 150}, {100, 150}, {150, 150}, {100, 150}},  // steep: vertical
      {{160, 110}, {160, 100}, {160, 160}, {160, 100}},  // flat: horizontal
      {{130, 120}, {130, 130}, {130, 130}, {130, 100}},  // in between: diagonal
      {{60, 130}, {60, 140}, {60, 140}, {60, 100}},      // up and left keep their direction
      {{90, 40}, {100, 40}, {40, 40}, {100, 40}},
  };
  for (const auto& c : cases) {
    const Point l = SnapLine(o, c.p), s = SnapSquare(o, c.p), r = SnapOrthogonal(o, c.p);
    EXPECT_EQ((std::array{l.x, l.y}), (std::array{c.line.x, c.line.y}));
    EXPECT_EQ((std::array{s.x, s.y}), (std::array{c.square.x, c.square.y}));
    EXPECT_EQ((std::array{r.x, r.y}), (std::array{c.ortho.x, c.ortho.y}));
  }
}

TEST(DrawGeometry, GripsResizeAndBend) {
  const Object box = MakeBox(10, 10, 110, 60);
  Object o = box;
  EXPECT_EQ(HitGrip(box, {110, 35}, 3), Grip::kRight);
  DragGrip(box, o, Grip::kBottomRight, {130, 70}, false);
  EXPECT_EQ(o.x2, 130);
  EXPECT_EQ(o.y2, 70);
  DragGrip(box, o, Grip::kBottomRight, {130, 70}, true);  // a square from the fixed corner
  EXPECT_EQ(o.x2, 130);
  EXPECT_EQ(o.y2, 130);

  const Object line = Line(0, 0, 90, 30);
  const auto grips = GripsOf(line);
  ASSERT_EQ(grips.size(), 4u);
  EXPECT_EQ(grips[2].at.x, 30);  // bend grips at a third and two thirds of a straight line
  EXPECT_EQ(grips[3].at.x, 60);
  Object bent = line;
  DragGrip(line, bent, Grip::kBend1, {30, 50}, false);
  ASSERT_TRUE(bent.bend.has_value());
  EXPECT_EQ((*bent.bend)[0].y, 50);
  EXPECT_EQ((*bent.bend)[1].x, 60);
  // Moving the start keeps the control points where they are on the image.
  Object moved = bent;
  DragGrip(bent, moved, Grip::kLineStart, {10, 10}, false);
  EXPECT_EQ(moved.x1 + (*moved.bend)[0].x, 30);
  EXPECT_EQ(moved.y1 + (*moved.bend)[0].y, 50);
  // With Shift the end snaps relative to the fixed start.
  DragGrip(line, moved, Grip::kLineEnd, {95, 10}, true);
  EXPECT_EQ(moved.y2, 0);

  Object poly;
  poly.shape = Shape::kPolyline;
  poly.points = {{0, 0}, {10, 20}, {20, 0}};
  poly.x1 = 0, poly.y1 = 0, poly.x2 = 20, poly.y2 = 20;
  Object wide = poly;
  DragGrip(poly, wide, Grip::kRight, {40, 10}, false);
  EXPECT_EQ(wide.points[1].x, 20);
  EXPECT_EQ(wide.points[2].x, 40);
  poly.right_angle = true;
  EXPECT_EQ(GripsOf(poly).size(), 4u);  // right-angle lines show no middle grips
}

TEST(DrawGeometry, FlattenRectangleRule) {
  const struct {
    Box in;
    int w, h;
    Box out;
  } cases[] = {
      {{10, 10, 50, 50}, 100, 100, {10, 10, 49, 49}},    // inside: one column and row less
      {{60, 60, 100, 100}, 100, 100, {60, 60, 100, 100}},  // touching the edges: all of it
      {{10, 10, 15, 15}, 100, 100, {10, 10, 15, 15}},    // 5 wide: kept
      {{10, 10, 16, 12}, 100, 100, {10, 10, 15, 12}},
  };
  for (const auto& c : cases) EXPECT_EQ(CopyBackBox(c.in, c.w, c.h), c.out);
  Object far = MakeBox(90, 90, 300, 300, true);
  far.shadow.enabled = false;
  EXPECT_EQ(FlattenBox(std::vector<Object>{far}, 100, 100), (draw::Box{87, 87, 100, 100}));
}

TEST(DrawGeometry, AlignToTheFirstSelected) {
  Object ref = MakeBox(10, 20, 60, 50);
  Object a = MakeBox(100, 100, 130, 120);
  Object b = MakeBox(200, 200, 170, 150);  // drawn right to left and bottom to top
  const struct {
    Align how;
    int a_x1, a_y1, a_x2, a_y2, b_x1, b_y1, b_x2, b_y2;
  } cases[] = {
      {Align::kTop, 100, 20, 130, 40, 200, 70, 170, 20},
      {Align::kLeft, 10, 100, 40, 120, 40, 200, 10, 150},
      {Align::kRight, 30, 100, 60, 120, 60, 200, 30, 150},
      {Align::kBottom, 100, 30, 130, 50, 200, 50, 170, 0},
      {Align::kWidth, 100, 100, 150, 120, 200, 200, 150, 150},
      {Align::kSize, 100, 100, 150, 130, 200, 200, 150, 170},
  };
  for (const auto& c : cases) {
    Object r = ref, x = a, y = b;
    std::vector<Object*> sel{&r, &x, &y};
    ASSERT_TRUE(AlignObjects(sel, c.how));
    EXPECT_EQ((std::array{x.x1, x.y1, x.x2, x.y2}), (std::array{c.a_x1, c.a_y1, c.a_x2, c.a_y2}));
    EXPECT_EQ((std::array{y.x1, y.y1, y.x2, y.y2}), (std::array{c.b_x1, c.b_y1, c.b_x2, c.b_y2}));
  }
  Object flat = MakeBox(0, 0, 0, 10);
  std::vector<Object*> sel{&flat, &a};
  EXPECT_FALSE(AlignObjects(sel, Align::kWidth));
  std::vector<Object*> one{&a};
  EXPECT_FALSE(AlignObjects(one, Align::kTop));
}

TEST(DrawGeometry, ReverseDirection) {
  Object l = Line(100, 0, 0, 0);  // drawn right to left: the start stays on the right
  l.end = Decoration::kNotchedArrow;
  EXPECT_TRUE(CanReverse(l));
  l.bend = std::array<Point, 2>{Point{-30, 10}, Point{-60, 20}};
  ReverseDirection(l);
  EXPECT_EQ(l.x1, 0);
  EXPECT_EQ(l.x2, 100);
  // Control points (70, 10) and (40, 20) swap.
  EXPECT_EQ(l.x1 + (*l.bend)[0].x, 40);
  EXPECT_EQ(l.y1 + (*l.bend)[0].y, 20);
  EXPECT_EQ(l.x1 + (*l.bend)[1].x, 70);
  Object p;
  p.shape = Shape::kPolyline;
  p.points = {{1, 1}, {2, 2}, {3, 3}};
  p.start = Decoration::kDot;  // style 6
  ASSERT_TRUE(CanReverse(p));
  ReverseDirection(p);
  EXPECT_EQ(p.points.front().x, 3);
  p.start = p.end = Decoration::kDot;  // style 7 does not offer it
  EXPECT_FALSE(CanReverse(p));
  p.start = Decoration::kDot, p.end = Decoration::kNone, p.highlighter = true;
  EXPECT_FALSE(CanReverse(p));
}

TEST(DrawGeometry, ArrowHeadPoints) {
  // A 3-pixel line pointing right: tip at the end, sides 26 back and 6 out, notch 22 back.
  const ArrowHead a = MakeArrow({0, 0}, {100, 0}, 3, 1.0, Decoration::kNotchedArrow);
  EXPECT_DOUBLE_EQ(a.side1.x, 74);
  EXPECT_DOUBLE_EQ(std::abs(a.side1.y), 6);
  EXPECT_DOUBLE_EQ(a.notch.x, 78);
  EXPECT_DOUBLE_EQ(a.line_end.x, 78);
  const ArrowHead z = MakeArrow({0, 0}, {0, 200}, 1, 2.0, Decoration::kTriangleArrow);
  EXPECT_DOUBLE_EQ(z.side1.y, 164);  // 18 x 2 back
  EXPECT_DOUBLE_EQ(std::abs(z.side2.x), 6);
  // The aim vertex: the first one back from the end farther away than the arrow.
  const std::vector<Point> pts{{0, 0}, {50, 0}, {95, 0}, {100, 0}};
  EXPECT_EQ(PolylineAimVertex(pts, true, 26), 1u);
  EXPECT_EQ(PolylineAimVertex(pts, false, 26), 1u);
  EXPECT_EQ(PolylineAimVertex(pts, true, 500), 0u);
}

}  // namespace
}  // namespace cv::draw
