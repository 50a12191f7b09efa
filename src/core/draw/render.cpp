/*
 * Rasterises annotation objects with cairo onto a 32-bit BGRA image, and builds the pixel images
 * that number stamps and watermarks carry. RenderObjects wraps the target memory as an RGB24 cairo
 * surface and clips it to the repaint box. Each object then takes one of three routes: drawn
 * directly under the view transform, drawn on an offscreen ARGB32 layer (RenderLayered) when it
 * has a shadow, partial opacity or is a text box, or, for highlighters and blur strokes, drawn as
 * a coverage mask that changes the pixels beneath it (RenderBlend). Cairo and the direct pixel
 * loops share one buffer, so every hand-over between them is bracketed by a surface flush and a
 * mark-dirty. FlattenInto runs the same renderer on a BGRA copy of part of a 24- or 32-bit image
 * and copies the colours back.
 */
#include "core/draw/render.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/effects/soft_shadow.h"
#include "core/image/codec.h"
#include "core/image/resample.h"

namespace cv::draw {
namespace {

// MakeStampImage paints this colour first and strokes with it where the stamp must be see-through;
// any pixel still exactly this colour afterwards becomes transparent.
constexpr uint32_t kStampMask = 0xB17511;  // RGB(17, 117, 177) as 0x00BBGGRR
// BoxPath passes half of this as each radius, so a round box's corners have a radius of 11
// background pixels.
constexpr double kRoundCorner = 22;        // corner ellipse of round boxes, background pixels
constexpr double kTwoPi = 6.283185307179586;

// Colours are 0x00BBGGRR, so the low byte is red: 0x0000FF gives pure red and 0xFF0000 pure blue.
void SetColour(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

// Owns a cairo surface and destroys it when it leaves scope; copying is deleted so the surface is
// never destroyed twice.
struct Surface {
  cairo_surface_t* s = nullptr;
  explicit Surface(cairo_surface_t* p) : s(p) {}
  ~Surface() {
    if (s) cairo_surface_destroy(s);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  // Cairo reports a failed creation through the surface's status rather than a null pointer, so
  // the status must be checked as well.
  bool ok() const { return s && cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
};

// Owns a cairo context for one surface. Cairo always returns a context object, so failure shows
// only in its status.
struct Context {
  cairo_t* c = nullptr;
  explicit Context(cairo_surface_t* s) : c(cairo_create(s)) {}
  ~Context() {
    if (c) cairo_destroy(c);
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  bool ok() const { return c && cairo_status(c) == CAIRO_STATUS_SUCCESS; }
};

// Radii are clamped to half the side so opposite corners never overlap. For example, w = 10 with
// rx = 11 gives rx = 5. A radius of zero or less falls back to a plain rectangle.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
  rx = std::min(rx, w / 2), ry = std::min(ry, h / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  cairo_new_sub_path(cr);
  // This is the standard factor 4/3·(√2−1) for the control-point distance, which makes a cubic
  // Bezier approximate a quarter ellipse.
  const double k = 0.5522847498;  // quarter ellipses as Bezier curves
  cairo_move_to(cr, x + rx, y);
  cairo_line_to(cr, x + w - rx, y);
  cairo_curve_to(cr, x + w - rx + k * rx, y, x + w, y + ry - k * ry, x + w, y + ry);
  cairo_line_to(cr, x + w, y + h - ry);
  cairo_curve_to(cr, x + w, y + h - ry + k * ry, x + w - rx + k * rx, y + h, x + w - rx, y + h);
  cairo_line_to(cr, x + rx, y + h);
  cairo_curve_to(cr, x + rx - k * rx, y + h, x, y + h - ry + k * ry, x, y + h - ry);
  cairo_line_to(cr, x, y + ry);
  cairo_curve_to(cr, x, y + ry - k * ry, x + rx - k * rx, y, x + rx, y);
  cairo_close_path(cr);
}

// The outline of boxes and ellipses lies inside their rectangle: the path runs half a pen width in
// from its edges, so a 150 x 50 box with any pen covers exactly 150 x 50 pixels.
struct Frame {
  double x, y, w, h;
};
// Worked example: a 150 x 50 box at (0, 0) with a solid pen of width 4 gives half = 2 and the
// frame (2, 2, 146, 46). A stroke of width 4 centred on that frame covers 0..150 by 0..50. The
// width and height are held at zero when the pen is wider than the box.
Frame FrameOf(const Object& o) {
  const Box b = ShapeBox(o);
  // Text boxes decide their outline from the border flag; every other shape uses pen_solid.
  const bool outline = o.shape == Shape::kTextBox ? o.pen_width > 0 && o.text_border_solid
                                                  : o.pen_solid && o.pen_width > 0;
  const double half = outline ? o.pen_width / 2.0 : 0;
  return {b.left + half, b.top + half, std::max(0.0, b.width() - 2 * half), std::max(0.0, b.height() - 2 * half)};
}

void BoxPath(cairo_t* cr, const Object& o) {
  const Frame f = FrameOf(o);
  if (o.round()) RoundedRect(cr, f.x, f.y, f.w, f.h, kRoundCorner / 2, kRoundCorner / 2);
  else cairo_rectangle(cr, f.x, f.y, f.w, f.h);
}

// Scaling by a zero width or height would make the matrix non-invertible and put the context into
// an error state, so an empty frame adds a zero-size rectangle instead.
void EllipsePath(cairo_t* cr, const Object& o) {
  const Frame f = FrameOf(o);
  if (f.w <= 0 || f.h <= 0) {
    cairo_rectangle(cr, f.x, f.y, f.w, f.h);
    return;
  }
  // Path points are fixed in device space as they are added, so restoring the matrix keeps the
  // ellipse shape while the later stroke uses the unscaled line width, which keeps the pen even
  // all round.
  cairo_save(cr);
  cairo_translate(cr, f.x + f.w / 2, f.y + f.h / 2);
  cairo_scale(cr, f.w / 2, f.h / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, kTwoPi);
  cairo_restore(cr);
}

// A notched head is four points (side1, notch, side2, tip); every other kind is the triangle
// side1, side2, tip. The head is filled and outlined in the current source colour.
void DrawHead(cairo_t* cr, const ArrowHead& a, Decoration kind, double zoom) {
  if (kind == Decoration::kNotchedArrow) {
    cairo_move_to(cr, a.side1.x, a.side1.y);
    cairo_line_to(cr, a.notch.x, a.notch.y);
    cairo_line_to(cr, a.side2.x, a.side2.y);
    cairo_line_to(cr, a.tip.x, a.tip.y);
  } else {
    cairo_move_to(cr, a.side1.x, a.side1.y);
    cairo_line_to(cr, a.side2.x, a.side2.y);
    cairo_line_to(cr, a.tip.x, a.tip.y);
  }
  cairo_close_path(cr);
  // The fill keeps the path so that the outline below strokes exactly the same head.
  cairo_fill_preserve(cr);
  // The outline is one screen pixel, two when enlarged (user units are background pixels).
  cairo_set_line_width(cr, (zoom > 1 ? 2.0 : 1.0) / zoom);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
}

// The dot's radius is half the pen plus 2, so a pen of 4 gives a dot 8 pixels across. The new
// sub-path keeps the arc from joining any earlier current point.
void DrawDot(cairo_t* cr, PointF at, int w) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, at.x, at.y, w / 2.0 + 2, 0, kTwoPi);
  cairo_fill(cr);
}

// A decoration at `tip` aimed from `from`; returns where the stroke should end.
PointF Decorate(cairo_t* cr, const Object& o, PointF from, PointF tip, Decoration kind, double zoom) {
  // A dot leaves the end point unchanged. An arrow returns its line_end so the stroke stops at the
  // head and its round cap does not show past the tip. The pen width is raised to at least 1, so a
  // zero pen still gets a head.
  if (kind == Decoration::kNone) return tip;
  if (kind == Decoration::kDot) {
    DrawDot(cr, tip, o.pen_width);
    return tip;
  }
  // Heads are laid out in background pixels: the context's scale applies the zoom.
  const ArrowHead a = MakeArrow(from, tip, std::max(1, o.pen_width), 1.0, kind);
  DrawHead(cr, a, kind, zoom);
  return a.line_end;
}

// Adding 0.5 moves integer pixel coordinates to pixel centres, so a 1-pixel stroke along integer
// coordinates covers one row of pixels instead of blending across two.
PointF P(Point p) { return {p.x + 0.5, p.y + 0.5}; }

// Both heads are drawn before the stroke, because each Decorate call also yields the shortened end
// the stroke must use.
void DrawLine(cairo_t* cr, const Object& o, double zoom) {
  const int w = std::max(1, o.pen_width);
  SetColour(cr, o.pen_colour);
  PointF a = P({o.x1, o.y1}), b = P({o.x2, o.y2});
  PointF c1 = a, c2 = b;
  // The bend's two control points are stored as offsets from (x1, y1).
  if (o.bend) c1 = P({o.x1 + (*o.bend)[0].x, o.y1 + (*o.bend)[0].y}), c2 = P({o.x1 + (*o.bend)[1].x, o.y1 + (*o.bend)[1].y});
  // On a curve each head aims along its control point, so it follows the curve's tangent. On a
  // straight line it aims from the opposite end.
  const PointF start = Decorate(cr, o, o.bend ? c1 : b, a, o.start, zoom);
  const PointF end = Decorate(cr, o, o.bend ? c2 : a, b, o.end, zoom);
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, start.x, start.y);
  if (o.bend) cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
  else cairo_line_to(cr, end.x, end.y);
  cairo_stroke(cr);
}

// The path runs from `from`, through vertices first..last, to `to`. When last < first, as with two
// points (first 1, last 0), it is the single segment from → to. The size check keeps i inside the
// vector.
void PolylinePath(cairo_t* cr, const Object& o, size_t first, size_t last, PointF from, PointF to) {
  cairo_move_to(cr, from.x, from.y);
  for (size_t i = first; i <= last && i < o.points.size(); ++i) cairo_line_to(cr, P(o.points[i]).x, P(o.points[i]).y);
  cairo_line_to(cr, to.x, to.y);
}

// Eraser and highlighter strokes are called with decorations off.
void DrawPolyline(cairo_t* cr, const Object& o, double zoom, bool decorations) {
  if (o.points.empty()) return;
  const int w = std::max(1, o.pen_width);
  const size_t n = o.points.size();
  SetColour(cr, o.pen_colour);
  PointF from = P(o.points[0]), to = P(o.points[n - 1]);
  // Trace for n = 2: first = 1 and last = 0, so only the end points are joined. For n = 5,
  // vertices 1..3 are drawn between the ends.
  size_t first = 1, last = n >= 2 ? n - 2 : 0;
  if (decorations) {
    const double len = ArrowSizeFor(w).tip_to_sides;
    auto arrow = [&](Decoration d) { return d == Decoration::kNotchedArrow || d == Decoration::kTriangleArrow; };
    // Arrow heads need at least three points. Dots are drawn on any polyline.
    if (o.end != Decoration::kNone && (n >= 3 || !arrow(o.end))) {
      const size_t aim = PolylineAimVertex(o.points, true, len);
      const PointF tip = P(o.points[n - 1]);
      to = Decorate(cr, o, P(o.points[aim]), tip, o.end, zoom);
      // Vertices after the aim vertex would lie under the arrow head, so the path stops at the aim
      // vertex and then goes to the head's line_end.
      if (arrow(o.end)) last = aim;
    }
    if (o.start != Decoration::kNone && (n >= 3 || !arrow(o.start))) {
      const size_t aim = PolylineAimVertex(o.points, false, len);
      from = Decorate(cr, o, P(o.points[aim]), P(o.points[0]), o.start, zoom);
      if (arrow(o.start)) first = aim;
    }
  }
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, o.right_angle ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
  // A move followed by close_path is a degenerate sub-path, which cairo strokes as a round-capped
  // dot. This makes a single point visible.
  if (n == 1) {
    cairo_move_to(cr, from.x, from.y);
    cairo_close_path(cr);
  } else {
    PolylinePath(cr, o, first, last, from, to);
  }
  cairo_stroke(cr);
}

// A premultiplied cairo surface holding a straight-alpha kBgra32 image.
cairo_surface_t* ImageSurface(const Image& im) {
  // The surface is returned even when its creation failed, so the caller's Surface check sees the
  // error status. Colours are premultiplied with rounding: a channel of 200 at alpha 128 becomes
  // (25600 + 127) / 255 = 100.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, im.width(), im.height());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  // The flush comes before the direct writes to cairo's memory, and mark_dirty comes after them,
  // so cairo neither overwrites the new pixels nor keeps stale cached data.
  cairo_surface_flush(s);
  uint8_t* d = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < im.height(); ++y) {
    const uint8_t* src = im.row(y);
    uint8_t* dst = d + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < im.width(); ++x, src += 4, dst += 4) {
      const unsigned a = src[3];
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>((src[c] * a + 127) / 255);
      dst[3] = static_cast<uint8_t>(a);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// The image is stretched from its own size to the object's rectangle. The rectangle below is given
// in image pixels because it is drawn under that scale.
void DrawImage(cairo_t* cr, const Object& o) {
  if (!o.image || o.image->empty() || o.width() == 0 || o.height() == 0) return;
  Surface img(ImageSurface(*o.image));
  if (!img.ok()) return;
  cairo_save(cr);
  cairo_translate(cr, o.x1, o.y1);
  cairo_scale(cr, static_cast<double>(o.width()) / o.image->width(),
              static_cast<double>(o.height()) / o.image->height());
  cairo_set_source_surface(cr, img.s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  // Padding repeats the edge pixels, so bilinear filtering does not fade the image's border into
  // transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, o.image->width(), o.image->height());
  cairo_fill(cr);
  cairo_restore(cr);
}

// The tail point is relative to the top-left of the normalised box, and no tail is drawn when that
// point lies inside the box. The base is 2·half wide and centred on the point's position along the
// chosen side, kept half away from the corners. Example: a box 100 x 100 at (0, 0), pen 2 (half =
// 8), with a left tail at (−20, 50), gives a base from (0.5, 42) to (0.5, 58) and the tip (−20,
// 50).
void TailPath(cairo_t* cr, const Object& o, const Tail& t) {
  const Box b{std::min(o.x1, o.x2), std::min(o.y1, o.y2), std::max(o.x1, o.x2), std::max(o.y1, o.y2)};
  const double px = b.left + t.at.x, py = b.top + t.at.y;
  if (px >= b.left && px <= b.right && py >= b.top && py <= b.bottom) return;  // hidden inside
  const double half = 6 + std::max(0, o.pen_width);
  double ax, ay, bx, by;
  const double mx = std::clamp(px, b.left + half, b.right - half);
  const double my = std::clamp(py, b.top + half, b.bottom - half);
  switch (t.side) {
    case Side::kLeft: ax = bx = b.left + 0.5, ay = my - half, by = my + half; break;
    case Side::kRight: ax = bx = b.right - 0.5, ay = my - half, by = my + half; break;
    case Side::kTop: ay = by = b.top + 0.5, ax = mx - half, bx = mx + half; break;
    default: ay = by = b.bottom - 0.5, ax = mx - half, bx = mx + half; break;
  }
  cairo_move_to(cr, ax, ay);
  cairo_line_to(cr, px, py);
  cairo_line_to(cr, bx, by);
  cairo_close_path(cr);
}

// One output line: glyph masks paired with their run colour. The width is the sum of the mask
// widths and the height is the tallest mask.
struct TextLine {
  std::vector<std::pair<GlyphMask, uint32_t>> pieces;
  int width = 0;
  int height = 0;
};

// Text in device pixels: masks are made at the zoomed size and laid out in screen space.
void DrawText(cairo_t* cr, const Object& o, const RenderView& view, GlyphSource* glyphs) {
  // Runs flow into one line until a newline is reached, and each newline starts a new TextLine.
  // Pieces that fail to render are skipped silently.
  if (!glyphs || o.text.empty()) return;
  std::vector<TextLine> lines(1);
  auto add = [&](std::u16string_view piece, const TextRun& run) {
    if (piece.empty()) return;
    // Points are converted to pixels at 96 per inch, then zoomed: 12 pt is 16 px at zoom 1 and 32
    // px at zoom 2. The size never goes below 1, and an empty face becomes Arial.
    GlyphFont f{run.font.face.empty() ? u"Arial" : run.font.face,
                std::max(1, static_cast<int>(std::lround(run.font.size * 96.0 / 72.0 * view.zoom))),
                run.font.bold, run.font.italic, run.font.underline};
    auto m = glyphs->Render(piece, f);
    if (!m) return;
    lines.back().width += m->width;
    lines.back().height = std::max(lines.back().height, m->height);
    lines.back().pieces.emplace_back(std::move(m.value()), run.colour);
  };
  for (const TextRun& run : o.text) {
    std::u16string_view rest = run.text;
    for (;;) {
      const size_t nl = rest.find(u'\n');
      add(rest.substr(0, nl), run);
      if (nl == std::u16string_view::npos) break;
      // A line that holds no rendered pieces still takes the run's font height, so blank lines
      // keep their spacing.
      if (lines.back().height == 0)
        lines.back().height = std::max(1, static_cast<int>(std::lround(run.font.size * 96.0 / 72.0 * view.zoom)));
      lines.emplace_back();
      rest = rest.substr(nl + 1);
    }
  }
  const Box b = ShapeBox(o);
  // The text is inset from the box by the pen width plus 3 background pixels, scaled by the zoom.
  const double pad = (std::max(0, o.pen_width) + 3) * view.zoom;
  const double left = (b.left - view.origin.x) * view.zoom + pad;
  const double right = (b.right - view.origin.x) * view.zoom - pad;
  double y = (b.top - view.origin.y) * view.zoom + pad;
  cairo_save(cr);
  // Layout is done in device pixels, so the context's background-pixel transform is dropped until
  // the restore below.
  cairo_identity_matrix(cr);
  for (const TextLine& line : lines) {
    double x = left;
    if (o.align == TextAlign::kRight) x = right - line.width;
    else if (o.align == TextAlign::kCentre) x = (left + right - line.width) / 2;
    // The x and y positions are floored so the masks land on whole pixels and are not resampled.
    x = std::floor(x);
    for (const auto& [m, colour] : line.pieces) {
      // Glyph ink rows are packed at m.width bytes, but cairo's A8 rows need its own stride, so
      // each row is copied into a padded buffer. The buffer a8 is declared before ms, so the
      // surface is destroyed while its memory is still alive.
      const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, m.width);
      std::vector<uint8_t> a8(static_cast<size_t>(stride) * m.height);
      for (int r = 0; r < m.height; ++r)
        std::memcpy(a8.data() + static_cast<size_t>(r) * stride, m.ink.data() + static_cast<size_t>(r) * m.width, m.width);
      Surface ms(cairo_image_surface_create_for_data(a8.data(), CAIRO_FORMAT_A8, m.width, m.height, stride));
      if (ms.ok()) {
        SetColour(cr, colour);
        // Each mask is placed so its bottom meets the line's bottom, which lines up pieces of
        // different heights.
        cairo_mask_surface(cr, ms.s, x, std::floor(y + line.height - m.height));
      }
      x += m.width;
    }
    y += line.height + o.line_spacing * view.zoom;
  }
  cairo_restore(cr);
}

// The box and its tails go into one path, and the winding rule fills their overlap as a single
// shape. The background and border are drawn only when the brush is solid. The text is drawn
// either way.
void DrawTextBox(cairo_t* cr, const Object& o, const RenderView& view, GlyphSource* glyphs) {
  if (o.brush_solid) {
    BoxPath(cr, o);
    for (const Tail& t : o.tails) TailPath(cr, o, t);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SetColour(cr, o.brush_colour);
    if (o.pen_width > 0 && o.text_border_solid) {
      cairo_fill_preserve(cr);
      SetColour(cr, o.text_border_colour);
      cairo_set_line_width(cr, o.pen_width);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
  }
  DrawText(cr, o, view, glyphs);
}

// The body of an object in the context's background coordinates.
void DrawBody(cairo_t* cr, const Object& o, const RenderView& view, GlyphSource* glyphs) {
  // Filling keeps the path only when an outline follows. The closing new_path clears a path that
  // neither the fill nor the stroke used up, so it cannot carry over into the next object.
  switch (o.shape) {
    case Shape::kLine: DrawLine(cr, o, view.zoom); break;
    case Shape::kPolyline: DrawPolyline(cr, o, view.zoom, !o.eraser && !o.highlighter); break;
    case Shape::kBox:
    case Shape::kEllipse: {
      if (o.shape == Shape::kBox) BoxPath(cr, o);
      else EllipsePath(cr, o);
      const bool outline = o.pen_solid && o.pen_width > 0;
      if (o.brush_solid) {
        SetColour(cr, o.brush_colour);
        if (outline) cairo_fill_preserve(cr);
        else cairo_fill(cr);
      }
      if (outline) {
        SetColour(cr, o.pen_colour);
        cairo_set_line_width(cr, o.pen_width);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr);
      }
      cairo_new_path(cr);
      break;
    }
    case Shape::kImage: DrawImage(cr, o); break;
    case Shape::kTextBox: DrawTextBox(cr, o, view, glyphs); break;
  }
}

// The coverage of a highlighter's or blur stroke's shape.
void DrawCoverage(cairo_t* cr, const Object& o) {
  // Only alpha matters here, in the A8 mask or the shadow source, so the colour is opaque black. A
  // polyline gives its stroked footprint and a single point gives a dot. Every other shape covers
  // its whole ShapeBox.
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  if (o.shape == Shape::kPolyline) {
    if (o.points.empty()) return;
    cairo_set_line_width(cr, std::max(1, o.pen_width));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, P(o.points[0]).x, P(o.points[0]).y);
    if (o.points.size() == 1) cairo_close_path(cr);
    for (size_t i = 1; i < o.points.size(); ++i) cairo_line_to(cr, P(o.points[i]).x, P(o.points[i]).y);
    cairo_stroke(cr);
  } else {
    const Box b = ShapeBox(o);
    cairo_rectangle(cr, b.left, b.top, b.width(), b.height());
    cairo_fill(cr);
  }
}

// Cairo applies these steps to a point in reverse order: device = (user − origin)·zoom − area
// corner. Example: zoom 2, origin x 10, area.left 100 maps user x 70 to (70 − 10)·2 − 100 = 20.
void SetUpTransform(cairo_t* cr, const RenderView& view, const Box& area) {
  cairo_translate(cr, -area.left, -area.top);
  cairo_scale(cr, view.zoom, view.zoom);
  cairo_translate(cr, -view.origin.x, -view.origin.y);
}

// Blurs each colour channel of a kBgra32 area in place.
Status BlurColours(ImageView area, int radius) {
  // Blue, green and red are copied in turn into one reused grey plane, blurred with BlurMask, and
  // written back. Alpha is left as it was.
  auto plane = Image::Create(area.width(), area.height(), PixelFormat::kGray8);
  if (!plane) return Fail(plane.error());
  for (int c = 0; c < 3; ++c) {
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x) plane->row(y)[x] = area.row(y)[x * 4 + c];
    effects::BlurMask(plane->view(), radius);
    for (int y = 0; y < area.height(); ++y)
      for (int x = 0; x < area.width(); ++x) area.row(y)[x * 4 + c] = plane->row(y)[x];
  }
  return Status::Ok();
}

// Highlighters and blur strokes change what lies below through a coverage mask.
Status RenderBlend(ImageView target, const Object& o, const RenderView& view, const Box& area) {
  // The mask matches the area's size. Its context is kept in an inner scope so it is destroyed
  // before the mask's bytes are read.
  const int w = area.width(), h = area.height();
  Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
  if (!mask.ok()) return Fail("out of memory for a highlighter");
  {
    Context cr(mask.s);
    if (!cr.ok()) return Fail("out of memory for a highlighter");
    SetUpTransform(cr.c, view, area);
    DrawCoverage(cr.c, o);
  }
  cairo_surface_flush(mask.s);
  const uint8_t* m = cairo_image_surface_get_data(mask.s);
  const int ms = cairo_image_surface_get_stride(mask.s);
  ImageView dst = target.Sub(cv::Rect{area.left, area.top, w, h});
  Image blurred;
  if (o.blur) {
    // Blur a margin beyond the stroke too, so its edge takes the colours around it.
    const int r = std::max(1, static_cast<int>(std::lround(3.2 * view.zoom)));
    const cv::Rect wide = Intersect(cv::Rect{area.left - 3 * r, area.top - 3 * r, w + 6 * r, h + 6 * r}, target.bounds());
    auto copy = Image::CopyOf(target.Sub(wide));
    if (!copy) return Fail(copy.error());
    if (Status s = BlurColours(copy->view(), r); !s) return s;
    // The area is cut back out of the blurred margin copy using coordinates relative to `wide`.
    auto inner = Image::CopyOf(copy->view(cv::Rect{area.left - wide.x, area.top - wide.y, w, h}));
    if (!inner) return Fail(inner.error());
    blurred = std::move(inner.value());
  }
  const uint32_t c = o.brush_colour;
  const uint8_t and_b = static_cast<uint8_t>(c >> 16), and_g = static_cast<uint8_t>(c >> 8), and_r = static_cast<uint8_t>(c);
  const uint32_t opacity = static_cast<uint32_t>(o.opacity);
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst.row(y);
    const uint8_t* mr = m + static_cast<ptrdiff_t>(y) * ms;
    for (int x = 0; x < w; ++x, d += 4) {
      // The coverage is weighted by opacity: a mask of 255 at opacity 128 gives k = 128, and k = 0
      // leaves the pixel unchanged.
      const uint32_t k = mr[x] * opacity / 255;
      if (k == 0) continue;
      uint8_t want[3];
      if (o.blur) {
        std::memcpy(want, blurred.row(y) + x * 4, 3);
      } else {
        // A highlighter takes the bitwise AND of each channel with the brush colour, which can
        // only darken, like a marker. Example: white under a channel of 0x80 wants 0x80.
        want[0] = d[0] & and_b, want[1] = d[1] & and_g, want[2] = d[2] & and_r;
      }
      // A rounded mix by k. With d = 255, want = 128 and k = 128: (255·127 + 128·128 + 127) / 255
      // = 191.
      for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>((d[i] * (255 - k) + want[i] * k + 127) / 255);
    }
  }
  return Status::Ok();
}

// The object drawn onto its own layer, its shadow laid under it, then mixed by its opacity.
Status RenderLayered(cairo_t* target_cr, const Object& o, const RenderView& view, GlyphSource* glyphs,
                     const Box& area, bool coverage_shadow = false) {
  // The layer spans the whole given box even when the target's clip shows only part of it. The
  // shadow is then built from the layer's own alpha.
  const int w = area.width(), h = area.height();
  Surface layer(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
  if (!layer.ok()) return Fail("out of memory for an object layer");
  {
    Context cr(layer.s);
    if (!cr.ok()) return Fail("out of memory for an object layer");
    SetUpTransform(cr.c, view, area);
    if (coverage_shadow) DrawCoverage(cr.c, o);
    else DrawBody(cr.c, o, view, glyphs);
  }
  cairo_surface_flush(layer.s);
  if (o.shadow.enabled) {
    uint8_t* px = cairo_image_surface_get_data(layer.s);
    const int stride = cairo_image_surface_get_stride(layer.s);
    auto shadow = Image::Create(w, h, PixelFormat::kGray8);
    if (!shadow) return Fail(shadow.error());
    const int sx = static_cast<int>(std::lround(o.shadow.values.dx * view.zoom));
    const int sy = static_cast<int>(std::lround(o.shadow.values.dy * view.zoom));
    for (int y = 0; y < h; ++y) {
      const int from_y = y - sy;
      if (from_y < 0 || from_y >= h) continue;
      const uint8_t* src = px + static_cast<ptrdiff_t>(from_y) * stride;
      uint8_t* dst = shadow->row(y);
      // The alpha is shifted by (sx, sy). For sx = 5, x runs 5..w−1 and reads x−5. For sx = −3, x
      // runs 0..w−4 and reads x+3. Rows and columns with no source are not written.
      for (int x = std::max(0, sx); x < std::min(w, w + sx); ++x) dst[x] = src[(x - sx) * 4 + 3];
    }
    // A blur of zero or less uses 2. The radius scales with the zoom and is at least 1.
    const double blur = o.shadow.values.blur > 0 ? o.shadow.values.blur : 2;
    effects::BlurMask(shadow->view(), std::max(1, static_cast<int>(std::lround(blur * view.zoom))));
    // The grey level follows the darkness percentage: 100 gives black (0), 0 gives white (255),
    // and 60 gives lround(102.0) = 102.
    const int grey = static_cast<int>(std::lround((100 - std::clamp(o.shadow.values.darkness, 0, 100)) * 255 / 100.0));
    for (int y = 0; y < h; ++y) {
      uint8_t* p = px + static_cast<ptrdiff_t>(y) * stride;
      const uint8_t* s = shadow->row(y);
      for (int x = 0; x < w; ++x, p += 4) {
        const uint32_t a = p[3];
        if (coverage_shadow) {
          // Only the shadow stays; the blend draws the highlighter itself.
          const uint32_t under = s[x] * (255 - a) / 255;
          const uint8_t g = static_cast<uint8_t>(grey * under / 255);
          p[0] = p[1] = p[2] = g;
          p[3] = static_cast<uint8_t>(under);
          continue;
        }
        if (a == 255 || s[x] == 0) continue;
        // Premultiplied: the shadow only fills what the object leaves uncovered.
        const uint32_t under = s[x] * (255 - a) / 255;
        const uint8_t g = static_cast<uint8_t>(grey * under / 255);
        // In premultiplied form, adding the shadow's grey and alpha scaled by the uncovered share
        // puts the shadow under the object. Example: a = 0, s = 255, grey 102 gives 102 on each
        // colour channel with alpha 255.
        p[0] = static_cast<uint8_t>(p[0] + g), p[1] = static_cast<uint8_t>(p[1] + g), p[2] = static_cast<uint8_t>(p[2] + g);
        p[3] = static_cast<uint8_t>(a + under);
      }
    }
    cairo_surface_mark_dirty(layer.s);
  }
  cairo_save(target_cr);
  // The layer is already in device pixels, so the view transform must not be applied a second
  // time. The clip limits the opacity paint to the layer's rectangle.
  cairo_identity_matrix(target_cr);
  cairo_set_source_surface(target_cr, layer.s, area.left, area.top);
  cairo_rectangle(target_cr, area.left, area.top, w, h);
  cairo_clip(target_cr);
  cairo_paint_with_alpha(target_cr, o.opacity / 255.0);
  cairo_restore(target_cr);
  return Status::Ok();
}

// The box is floored and ceiled to whole device pixels and grown by one pixel for antialiasing.
// Example: left 10 and right 20 at zoom 1.5 with origin 0 give 14 and 31.
Box DeviceBox(const Box& b, const RenderView& v) {
  return {static_cast<int>(std::floor((b.left - v.origin.x) * v.zoom)) - 1,
          static_cast<int>(std::floor((b.top - v.origin.y) * v.zoom)) - 1,
          static_cast<int>(std::ceil((b.right - v.origin.x) * v.zoom)) + 1,
          static_cast<int>(std::ceil((b.bottom - v.origin.y) * v.zoom)) + 1};
}

Box ShadowedPaintBox(const Object& o, const RenderView& view) {
  Box b = PaintBox(o);
  if (o.shadow.enabled) {
    // The blur at small zooms still needs a few screen pixels.
    const int extra = static_cast<int>(std::ceil(3 / std::max(view.zoom, 0.05)));
    b = b.Inflate(extra);
  }
  if (o.blur) b = b.Inflate(4);
  return b;
}

}  // namespace

// An empty clip means the whole target. Cairo draws straight into the target's memory through an
// RGB24 surface. A failing object sets `result`, but the remaining objects are still drawn, and
// the most recent failure is returned.
Status RenderObjects(ImageView target, std::span<const Object> objects, const RenderView& view,
                     GlyphSource* glyphs, Box clip) {
  if (target.format() != PixelFormat::kBgra32) return Fail("the renderer draws on 32-bit pixels");
  if (target.empty() || objects.empty()) return Status::Ok();
  const Box whole{0, 0, target.width(), target.height()};
  clip = clip.empty() ? whole : clip.Intersect(whole);
  if (clip.empty()) return Status::Ok();
  try {
    Surface surface(cairo_image_surface_create_for_data(target.pixels(), CAIRO_FORMAT_RGB24, target.width(),
                                                        target.height(), static_cast<int>(target.stride())));
    if (!surface.ok()) return Fail("the drawing surface could not be made");
    Context cr(surface.s);
    if (!cr.ok()) return Fail("out of memory for drawing");
    cairo_rectangle(cr.c, clip.left, clip.top, clip.width(), clip.height());
    cairo_clip(cr.c);
    Status result;
    for (const Object& o : objects) {
      // A layer is made whole even when only part of it is repainted: its blurred shadow must
      // not change at the edge of the repainted part.
      const Box layer = DeviceBox(ShadowedPaintBox(o, view), view).Intersect(whole);
      const Box area = layer.Intersect(clip);
      if (area.empty()) continue;
      // The blend writes the target bytes directly, so cairo's pending drawing is flushed first
      // and cairo is told afterwards that the memory changed.
      if (o.highlighter || o.blur) {
        cairo_surface_flush(surface.s);
        if (o.shadow.enabled && !o.blur) {
          // A highlighter's shadow follows its coverage and is laid down first.
          Status s = RenderLayered(cr.c, o, view, glyphs, layer, /*coverage_shadow=*/true);
          if (!s) result = s;
          cairo_surface_flush(surface.s);
        }
        Status s = RenderBlend(target, o, view, area);
        cairo_surface_mark_dirty(surface.s);
        if (!s) result = s;
        continue;
      }
      // Only fully opaque, shadowless objects that are not text boxes are drawn straight onto the
      // target. An empty Box leaves the view transform without an area offset.
      const bool simple = !o.shadow.enabled && o.opacity >= 255 && o.shape != Shape::kTextBox;
      if (simple) {
        cairo_save(cr.c);
        SetUpTransform(cr.c, view, Box{});
        DrawBody(cr.c, o, view, glyphs);
        cairo_restore(cr.c);
      } else {
        cairo_surface_flush(surface.s);
        Status s = RenderLayered(cr.c, o, view, glyphs, layer);
        if (!s) result = s;
      }
    }
    cairo_surface_flush(surface.s);
    // RGB24 leaves the fourth byte undefined: the target's pixels stay opaque.
    for (int y = clip.top; y < clip.bottom; ++y) {
      uint8_t* p = target.row(y) + clip.left * 4 + 3;
      for (int x = clip.left; x < clip.right; ++x, p += 4) *p = 255;
    }
    return result;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory for drawing");
  }
}

// The pixels inside FlattenBox are copied into an opaque BGRA work image. The objects are rendered
// there at zoom 1, with the view's origin at the box's corner so background coordinates land on
// the work image. Only colour bytes are copied back, so a 32-bit image keeps its own alpha.
Status FlattenInto(Image& image, std::span<const Object> objects, GlyphSource* glyphs) {
  if (objects.empty() || image.empty()) return Status::Ok();
  if (image.format() != PixelFormat::kBgr24 && image.format() != PixelFormat::kBgra32)
    return Fail("flatten needs a 24- or 32-bit image");
  const Box box = FlattenBox(objects, image.width(), image.height());
  if (box.empty()) return Status::Ok();
  auto work = Image::Create(box.width(), box.height(), PixelFormat::kBgra32);
  if (!work) return Fail(work.error());
  const int bpp = BytesPerPixel(image.format());
  for (int y = 0; y < box.height(); ++y) {
    const uint8_t* s = image.row(box.top + y) + box.left * bpp;
    uint8_t* d = work->row(y);
    for (int x = 0; x < box.width(); ++x, s += bpp, d += 4) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
  }
  const RenderView view{1.0, {static_cast<double>(box.left), static_cast<double>(box.top)}};
  Status s = RenderObjects(work->view(), objects, view, glyphs);
  if (!s) return s;
  const Box back = CopyBackBox(box, image.width(), image.height());
  for (int y = 0; y < back.height(); ++y) {
    const uint8_t* src = work->row(y);
    uint8_t* d = image.row(back.top + y) + back.left * bpp;
    for (int x = 0; x < back.width(); ++x, src += 4, d += bpp) d[0] = src[0], d[1] = src[1], d[2] = src[2];
  }
  return Status::Ok();
}

// The stamp is drawn hard-edged at four times its size, then reduced bilinearly to m.size. Styles
// 0 and 1 are ellipses and the others are rounded rectangles with radius 15 at the large size. The
// digits are composited onto the reduced image.
Result<Image> MakeStampImage(int value, int style, int size_index, uint32_t border, uint32_t background,
                             uint32_t text_colour, GlyphSource* glyphs) {
  style = RepairStampStyle(style);
  const StampMetrics m = StampMetricsFor(size_index, value, style);
  const int W = m.size * 4, H = m.size * 4;
  auto big = Image::Create(W, H, PixelFormat::kBgra32);
  if (!big) return Fail(big.error());
  {
    Surface s(cairo_image_surface_create_for_data(big->pixels(), CAIRO_FORMAT_RGB24, W, H,
                                                  static_cast<int>(big->stride())));
    Context cr(s.s);
    if (!s.ok() || !cr.ok()) return Fail("out of memory for a number stamp");
    // Drawn hard-edged at four times the size: the reduction smooths it, and the mask colour
    // stays exact where the shape leaves it.
    cairo_set_antialias(cr.c, CAIRO_ANTIALIAS_NONE);
    SetColour(cr.c, kStampMask);
    cairo_paint(cr.c);
    const double bt = m.border;
    // The path is inset by twice the border plus 4. The 4·bt stroke reaches 2·bt outside the path,
    // which leaves a 4-pixel margin. Example: size 32 with border 2 gives W = 128 and d = 8.
    const double d = 2 * bt + 4;
    if (style <= 1) {
      cairo_save(cr.c);
      cairo_translate(cr.c, W / 2.0, H / 2.0);
      cairo_scale(cr.c, (W - 2 * d) / 2.0, (H - 2 * d) / 2.0);
      cairo_arc(cr.c, 0, 0, 1, 0, kTwoPi);
      cairo_restore(cr.c);
    } else {
      RoundedRect(cr.c, d, d, W - 2 * d, H - 2 * d, 15, 15);
    }
    SetColour(cr.c, background);
    cairo_fill_preserve(cr.c);
    // Styles 0 and 2 stroke a coloured border. Other styles stroke with the mask colour, which
    // cuts the band back to transparent.
    SetColour(cr.c, style == 0 || style == 2 ? border : kStampMask);
    cairo_set_line_width(cr.c, 4 * bt);
    cairo_stroke(cr.c);
    cairo_surface_flush(s.s);
  }
  const uint32_t clear = style == 0 || style == 2 ? border : background;
  const uint8_t mb = (kStampMask >> 16) & 0xFF, mg = (kStampMask >> 8) & 0xFF, mr = kStampMask & 0xFF;
  for (int y = 0; y < H; ++y) {
    uint8_t* p = big->row(y);
    for (int x = 0; x < W; ++x, p += 4) {
      if (p[0] == mb && p[1] == mg && p[2] == mr) {
        // Transparent pixels take the colour that borders them, border or background, so the
        // bilinear reduction blends the edges toward that colour and not toward the mask colour.
        p[0] = static_cast<uint8_t>(clear >> 16), p[1] = static_cast<uint8_t>(clear >> 8), p[2] = static_cast<uint8_t>(clear);
        p[3] = 0;
      } else {
        p[3] = 255;
      }
    }
  }
  auto small = Resample(big->view(), m.size, m.size, ResampleFilter::kBilinear);
  if (!small) return Fail(small.error());
  if (glyphs) {
    const std::string digits = std::to_string(std::clamp(value, 0, 99));
    auto mask = glyphs->Render(std::u16string(digits.begin(), digits.end()), GlyphFont{u"Tahoma", m.font_height, true});
    if (mask) {
      // The digits are centred, with m.dx shifting them sideways. Any part outside the stamp is
      // skipped.
      const int tx = (m.size + m.dx - mask->width) / 2, ty = (m.size - mask->height) / 2;
      const uint8_t tc[3] = {static_cast<uint8_t>(text_colour >> 16), static_cast<uint8_t>(text_colour >> 8),
                             static_cast<uint8_t>(text_colour)};
      for (int y = 0; y < mask->height; ++y) {
        const int py = ty + y;
        if (py < 0 || py >= m.size) continue;
        for (int x = 0; x < mask->width; ++x) {
          const int px = tx + x;
          const uint32_t k = mask->ink[static_cast<size_t>(y) * mask->width + x];
          if (px < 0 || px >= m.size || k == 0) continue;
          uint8_t* p = small->row(py) + px * 4;
          const uint32_t a = p[3];
          // A straight-alpha "over" blend. On a transparent pixel with k = 255 the result is the
          // text colour at alpha 255. On an opaque pixel with k = 128 the alpha stays 255 and the
          // colour is (tc·128 + p·127) / 255.
          const uint32_t out_a = k + a * (255 - k) / 255;
          for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(out_a ? (tc[c] * k + p[c] * a * (255 - k) / 255) / out_a : 0);
          p[3] = static_cast<uint8_t>(out_a);
        }
      }
    }
  }
  return small;
}

Status RegenerateStamp(Object& o, GlyphSource* glyphs) {
  // The repaired style and size are stored back in the object, so the object records the values
  // that were actually drawn.
  o.number_style = RepairStampStyle(o.number_style);
  o.number_size = RepairStampSize(o.number_size);
  auto im = MakeStampImage(o.number_value, o.number_style, o.number_size, o.pen_colour, o.brush_colour,
                           o.number_text_colour, glyphs);
  if (!im) return Fail(im.error());
  const int w = im->width(), h = im->height();
  const int old_w = std::abs(o.width()), old_h = std::abs(o.height());
  // A new stamp is placed at (x1, y1); an existing one keeps its place.
  const int left = o.image ? std::min(o.x1, o.x2) : o.x1, top = o.image ? std::min(o.y1, o.y2) : o.y1;
  int nx = left, ny = top;
  // A size change under 50 pixels in both directions keeps the stamp centred: a width of 40
  // becoming 30 moves the left edge by 5. Larger changes keep the top-left corner.
  if (o.image && (old_w != w || old_h != h) && std::abs(old_w - w) < 50 && std::abs(old_h - h) < 50)
    nx = left + (old_w - w) / 2, ny = top + (old_h - h) / 2;
  o.x1 = nx, o.y1 = ny, o.x2 = nx + w, o.y2 = ny + h;
  try {
    o.image = std::make_shared<const Image>(std::move(im.value()));
  } catch (const std::bad_alloc&) {
    return Fail("out of memory for a number stamp");
  }
  return Status::Ok();
}

// An image with its own transparency, or one whose background is kept, is only converted to BGRA.
// Otherwise the loaded image's bottom-right pixel is the key, and every pixel with exactly that
// blue, green and red becomes fully transparent.
Result<Image> WatermarkImage(ConstImageView loaded, bool keep_background) {
  if (loaded.empty()) return Fail("empty image");
  const bool own_alpha = HasTransparency(loaded);
  auto out = ConvertFormat(loaded, PixelFormat::kBgra32);
  if (!out) return out;
  if (own_alpha || keep_background) return out;
  const Bgra key = PixelAt(loaded, loaded.width() - 1, loaded.height() - 1);
  for (int y = 0; y < out->height(); ++y) {
    uint8_t* p = out->row(y);
    for (int x = 0; x < out->width(); ++x, p += 4)
      if (p[0] == key.b && p[1] == key.g && p[2] == key.r) p[3] = 0;
  }
  return out;
}

bool RekeyWatermark(Object& o, bool keep_background) {
  // Only image objects that are not number stamps or highlighters, and that have a file name, are
  // re-keyed. Every failure returns false and leaves the object unchanged.
  if (o.shape != Shape::kImage || o.number || o.highlighter || o.name.empty()) return false;
  auto loaded = LoadImageFile(o.name);
  if (!loaded || loaded->empty()) return false;
  auto keyed = WatermarkImage(loaded->view(), keep_background);
  if (!keyed) return false;
  try {
    o.image = std::make_shared<const Image>(std::move(keyed.value()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The brush flag records whether the background was kept.
  o.brush_solid = keep_background;
  return true;
}

}  // namespace cv::draw
