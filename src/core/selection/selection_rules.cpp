/*
 * Pure decision rules for the selection and canvas UI, with no state of their own. They cover:
 * whether undo restores a saved selection (found by a marker in the undo caption), whether a paste
 * replaces the image and where a pasted picture goes, how dragging a canvas edge resizes the
 * image, and how the edge handles are placed and hit-tested. They also parse typed "W x H" entries
 * and build the rectangle for a typed selection size. HandlePlaces feeds both EdgeHandleRects and
 * EdgeHandleAt, so the handles that are drawn and the handles that are hit always agree.
 */
#include "core/selection/selection_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cv::sel {

bool KeepsSelection(std::string_view caption) { return caption.find(kKeepSelection) != std::string_view::npos; }

bool UndoRestoresSelection(bool redo_empty, const std::string* top_undo_caption, bool has_saved_selection) {
  // All four conditions must hold: nothing to redo, an undo step to look at, its caption carrying
  // the marker, and a saved selection.
  return redo_empty && top_undo_caption && KeepsSelection(*top_undo_caption) && has_saved_selection;
}

bool PasteReplacesImage(int pasted_width, int pasted_height, int image_width, int image_height) {
  // A paste replaces the image only when it covers the image on both sides.
  return pasted_width >= image_width && pasted_height >= image_height;
}

namespace {

// Keeps [pos, pos + size) `margin` away from [lo, hi) where it fits, else as near as it can.
int KeepInside(int pos, int size, int lo, int hi, int margin) {
  // Example: pos 5, size 10, range 0 to 100, margin 8 gives clamp(5, 8, 82) = 8. Without room for
  // the margin, the item is kept just inside; when too large to fit, it goes to `lo`.
  if (size + 2 * margin <= hi - lo) return std::clamp(pos, lo + margin, hi - margin - size);
  if (size <= hi - lo) return std::clamp(pos, lo, hi - size);
  return lo;
}

}  // namespace

Point PastePosition(const PasteContext& c) {
  const Rect& v = c.visible;
  // By default the picture is centred in the visible area.
  Point at{v.x + (v.width - c.pasted_width) / 2, v.y + (v.height - c.pasted_height) / 2};
  // The picture goes back to where it was copied only when its width matches both the last copy
  // and the reference width, and that spot lies at least kPasteMargin inside the view.
  if (c.last_copy && c.pasted_width == c.last_copy->width && c.pasted_width == c.reference_width) {
    const Point back{c.last_copy->x, c.last_copy->y};
    const bool inside = back.x >= v.x + kPasteMargin && back.y >= v.y + kPasteMargin &&
                        back.x <= v.x + v.width - kPasteMargin && back.y <= v.y + v.height - kPasteMargin;
    if (inside) at = back;
  }
  at.x = KeepInside(at.x, c.pasted_width, v.x, v.x + v.width, kPasteMargin);
  at.y = KeepInside(at.y, c.pasted_height, v.y, v.y + v.height, kPasteMargin);
  return at;
}

int EdgeDragDistance(int start, int end, double zoom_percent) {
  if (zoom_percent <= 0) zoom_percent = 100;
  // Converts a screen drag to image pixels: start 100 and end 60 at 200% give 40 x 100 / 200 = 20.
  // A zoom of zero or below counts as 100%.
  return static_cast<int>(std::lround((start - end) * 100.0 / zoom_percent));
}

std::optional<EdgeDragResult> EdgeDrag(Edge edge, int distance, int width, int height) {
  if (distance == 0) return std::nullopt;
  EdgeDragResult r{width, height, {0, 0}};
  // The sum is taken in long long so that a large distance cannot overflow before it is clamped to
  // 1 to kMaxImageDimension.
  const auto grow = [](int side, long long by) {
    return static_cast<int>(std::clamp<long long>(side + by, 1, kMaxImageDimension));
  };
  switch (edge) {
    case Edge::kTop:
      r.height = grow(height, distance);
      // Growing at the top shifts the existing image down by the growth. Example: height 50 and
      // distance 10 give 60, with offset y 10.
      r.image_offset.y = r.height - height;
      break;
    // Bottom and right negate the distance, so on those edges a negative distance grows the image.
    case Edge::kBottom: r.height = grow(height, -static_cast<long long>(distance)); break;
    case Edge::kRight: r.width = grow(width, -static_cast<long long>(distance)); break;
    case Edge::kLeft:
      r.width = grow(width, distance);
      r.image_offset.x = r.width - width;
      break;
  }
  // Returns nothing when clamping left the size unchanged, for example when shrinking an image
  // that is already 1 pixel.
  if (r.width == width && r.height == height) return std::nullopt;
  return r;
}

std::string EdgeDragReadout(Edge edge, int distance) {
  // The names are indexed by the Edge value, so this order has to follow the enum's order.
  static constexpr const char* kNames[] = {"Top", "Right", "Bottom", "Left"};
  return std::string(kNames[static_cast<int>(edge)]) + (distance < 0 ? " - " : " + ") +
         std::to_string(std::abs(static_cast<long long>(distance)));
}

namespace {

// Per edge: the crossing point with the centre line, and the handle's rectangle.
struct HandlePlace {
  Point anchor;
  Rect box;
};

std::array<HandlePlace, 4> HandlePlaces(Rect a, int cw, int ch) {
  const int cx = cw / 2, cy = ch / 2, h = kHandleSize, half = kHandleSize / 2;
  const int top = a.y, bottom = a.y + a.height, left = a.x, right = a.x + a.width;
  std::array<HandlePlace, 4> p{};
  // Inside the border: the handle sits 6 pixels in; its middle is the anchor.
  p[static_cast<int>(Edge::kTop)] = top <= 0 ? HandlePlace{{cx, h + half}, {cx - half, h, h, h}}
                                             : HandlePlace{{cx, top}, {cx - half, top - h, h, h}};
  p[static_cast<int>(Edge::kBottom)] = bottom >= ch ? HandlePlace{{cx, ch - h - half}, {cx - half, ch - 2 * h, h, h}}
                                                    : HandlePlace{{cx, bottom}, {cx - half, bottom, h, h}};
  p[static_cast<int>(Edge::kLeft)] = left <= 0 ? HandlePlace{{h + half, cy}, {h, cy - half, h, h}}
                                               : HandlePlace{{left, cy}, {left - h, cy - half, h, h}};
  p[static_cast<int>(Edge::kRight)] = right >= cw ? HandlePlace{{cw - h - half, cy}, {cw - 2 * h, cy - half, h, h}}
                                                  : HandlePlace{{right, cy}, {right, cy - half, h, h}};
  return p;
}

std::optional<int> ReadNumber(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  // At most 9 digits, so the value is at most 999,999,999 and always fits an int; an empty or
  // blank string is refused.
  if (s.empty() || s.size() > 9) return std::nullopt;
  int v = 0;
  for (char16_t ch : s) {
    if (ch < u'0' || ch > u'9') return std::nullopt;
    v = v * 10 + (ch - u'0');
  }
  return v;
}

}  // namespace

std::array<Rect, 4> EdgeHandleRects(Rect image_area, int client_width, int client_height) {
  const auto places = HandlePlaces(image_area, client_width, client_height);
  return {places[0].box, places[1].box, places[2].box, places[3].box};
}

std::optional<Edge> EdgeHandleAt(Rect image_area, int client_width, int client_height, Point p, bool touch) {
  // Touch input gets a larger target; `along` runs parallel to the edge and `across` runs
  // perpendicular to it.
  const int along = touch ? 20 : 3, across = touch ? 40 : 6;
  const auto places = HandlePlaces(image_area, client_width, client_height);
  // The edges are tried in this order and the first hit wins where targets overlap.
  for (Edge e : {Edge::kTop, Edge::kRight, Edge::kBottom, Edge::kLeft}) {
    const Point a = places[static_cast<int>(e)].anchor;
    const bool horizontal = e == Edge::kTop || e == Edge::kBottom;
    const int dx = std::abs(p.x - a.x), dy = std::abs(p.y - a.y);
    if (horizontal ? (dx <= along && dy <= across) : (dy <= along && dx <= across)) return e;
  }
  return std::nullopt;
}

SizeEntry ParseSizeEntry(std::u16string_view entry) {
  // The last-used entry carries a note in brackets after the numbers.
  const size_t note = entry.find(u'(');
  if (note != std::u16string_view::npos) entry = entry.substr(0, note);
  const size_t x = entry.find(u'x');
  // The split is at the first 'x' only. Example: "640 x 480 (last)" becomes "640 " and " 480",
  // which trim to 640 and 480. Any failure returns a default-built SizeEntry.
  if (x == std::u16string_view::npos) return {};
  const auto w = ReadNumber(entry.substr(0, x));
  const auto h = ReadNumber(entry.substr(x + 1));
  if (!w || !h) return {};
  return SizeEntry{*w, *h};
}

Rect SelectionSizeRect(int w, int h, const std::optional<Rect>& selection, Point centre, int image_width,
                       int image_height) {
  if (selection) {
    // The selection's top-left corner is kept, and the rectangle is pushed left or up when it
    // would pass the image. Example: x 90, w 20 in a 100-wide image gives right 100, left 80. If w
    // exceeds the image, left stops at 0 and the width shrinks.
    const int right = std::min(selection->x + w, image_width);
    const int bottom = std::min(selection->y + h, image_height);
    const int left = std::max(0, right - w), top = std::max(0, bottom - h);
    return Rect{left, top, right - left, bottom - top};
  }
  // Without a selection the rectangle is centred on `centre`, clamped at 0 on the left and top;
  // its size stays w x h even past the right or bottom edge.
  const int left = std::max(0, centre.x - w / 2), top = std::max(0, centre.y - h / 2);
  return Rect{left, top, w, h};
}

}  // namespace cv::sel
