#pragma once
// The overlays draw their crosshair, rubber band and outline with a 1-pixel cyan XOR pen, on the
// screen and on the working copy of the frozen screen alike: drawing the same lines again restores
// the pixels, so nothing needs saving.
#include <windows.h>

#include "core/geometry/geometry.h"

namespace cv::capture {

class XorPen {
 public:
  explicit XorPen(HDC dc) : dc_(dc) {
    pen_ = CreatePen(PS_SOLID, 1, RGB(0, 255, 255));
    old_pen_ = SelectObject(dc_, pen_);
    old_rop_ = SetROP2(dc_, R2_XORPEN);
  }
  ~XorPen() {
    SetROP2(dc_, old_rop_);
    SelectObject(dc_, old_pen_);
    DeleteObject(pen_);
  }
  XorPen(const XorPen&) = delete;
  XorPen& operator=(const XorPen&) = delete;

  // Covers `from`, not `to`.
  void Line(geo::Point from, geo::Point to) {
    MoveToEx(dc_, from.x, from.y, nullptr);
    ::LineTo(dc_, to.x, to.y);
  }
  void LineTo(geo::Point to) { ::LineTo(dc_, to.x, to.y); }
  void MoveTo(geo::Point p) { MoveToEx(dc_, p.x, p.y, nullptr); }
  void Pixel(geo::Point p) { Line(p, {p.x + 1, p.y}); }

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_pen_;
  int old_rop_;
};

}  // namespace cv::capture
