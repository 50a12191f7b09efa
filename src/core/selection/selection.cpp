/*
 * Builds and uses editor selections. Each maker clips the dragged geometry to the image, fills a
 * kGray8 mask over the clipped bounds (through MaskOf or a scanline pass), and passes the result
 * through Tighten. Tighten shrinks the bounds to the pixels actually inside and turns a full mask
 * back into a plain rectangle. Contains is the one membership test: a pixel must lie in the bounds
 * and, when a mask exists, its mask value must be 128 or more. The pixel operations index mask
 * rows by their offset within the bounds, so mask and bounds must always stay the same size.
 */
#include "core/selection/selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/image/transform.h"

namespace cv::sel {

namespace {

// A normalised rectangle clipped to the image, or nothing.
std::optional<Rect> Clip(Rect r, Rect image) {
  // Dragging up or left gives negative sizes; moving the origin by the size flips the rectangle.
  // Example: {10, 10, -4, -3} becomes {6, 7, 4, 3}.
  if (r.width < 0) r.x += r.width, r.width = -r.width;
  if (r.height < 0) r.y += r.height, r.height = -r.height;
  const Rect c = Intersect(r, image);
  if (c.empty()) return std::nullopt;
  return c;
}

std::vector<Point> Corners(const Rect& r) {
  return {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
}

// Fills a mask of `bounds`' size by asking `inside` for every pixel (image coordinates).
template <typename Inside>
Result<Image> MaskOf(const Rect& bounds, Inside inside) {
  // The mask covers only `bounds`, not the whole image; `inside` is called with image coordinates.
  auto mask = Image::Create(bounds.width, bounds.height, PixelFormat::kGray8);
  if (!mask) return Error{mask.error()};
  for (int y = 0; y < bounds.height; ++y) {
    uint8_t* row = mask->row(y);
    for (int x = 0; x < bounds.width; ++x) row[x] = inside(bounds.x + x, bounds.y + y) ? 255 : 0;
  }
  return std::move(*mask);
}

// The bounding box of the mask's inside pixels (mask coordinates), or nothing when all are outside.
std::optional<Rect> InsideBox(ConstImageView mask) {
  // Starting with x0 at the width and x1 at -1 means that a mask with no inside pixel leaves x1
  // negative.
  int x0 = mask.width(), y0 = mask.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < mask.height(); ++y) {
    const uint8_t* row = mask.row(y);
    for (int x = 0; x < mask.width(); ++x) {
      if (row[x] >= 128) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return std::nullopt;
  return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A masked selection cut down to the pixels it holds; a mask that is full becomes a plain rectangle.
Result<std::optional<Selection>> Tighten(Selection s) {
  const auto box = InsideBox(s.mask);
  if (!box) return std::optional<Selection>();
  bool full = true;
  // Fullness is tested only inside the tight box, so a mask whose inside pixels form a solid
  // rectangle with empty margins still counts as full.
  for (int y = box->y; y < box->y + box->height && full; ++y) {
    const uint8_t* row = s.mask.row(y);
    for (int x = box->x; x < box->x + box->width; ++x) {
      if (row[x] < 128) {
        full = false;
        break;
      }
    }
  }
  // The mask is cropped only when the box is smaller than the bounds. The bounds move by the box's
  // offset so that mask row 0 still lines up with bounds.y.
  if (box->x != 0 || box->y != 0 || box->width != s.bounds.width || box->height != s.bounds.height) {
    auto cut = Crop(s.mask, *box);
    if (!cut) return Error{cut.error()};
    s.mask = std::move(*cut);
    s.bounds = Rect{s.bounds.x + box->x, s.bounds.y + box->y, box->width, box->height};
  }
  if (full) {
    // Every pixel of the bounds is in: a plain rectangle (what the crop and copy rules ask of it).
    s.mask = Image();
    s.shape = Shape::kRectangle;
    // The polygon outline is replaced by the rectangle's corners.
    s.vertices = Corners(s.bounds);
  }
  return std::optional<Selection>(std::move(s));
}

}  // namespace

bool Selection::Contains(int x, int y) const {
  if (x < bounds.x || y < bounds.y || x >= bounds.x + bounds.width || y >= bounds.y + bounds.height) return false;
  // The mask is indexed relative to bounds; the earlier range test keeps the index inside it.
  return mask.empty() || mask.row(y - bounds.y)[x - bounds.x] >= 128;
}

int RoundedCornerRadius(int width, int height) {
  // Example: 100 x 20 gives min(15, 50, 10) = 10; 3 x 3 gives 1; the floor of 1 holds even for 1 x
  // 1.
  return std::max(1, std::min({15, width / 2, height / 2}));
}

Result<std::optional<Selection>> MakeRectangle(Rect dragged, Rect image) {
  const auto c = Clip(dragged, image);
  if (!c) return std::optional<Selection>();
  Selection s;
  s.shape = Shape::kRectangle;
  s.bounds = *c;
  s.vertices = Corners(*c);
  return std::optional<Selection>(std::move(s));
}

Result<std::optional<Selection>> MakeEllipse(Rect dragged, Rect image) {
  // The shape is normalised against a wide range rather than the image, so an ellipse dragged
  // partly off the image keeps its full radii while its mask covers only the clipped part.
  const auto full = Clip(dragged, Rect{INT32_MIN / 4, INT32_MIN / 4, INT32_MAX / 2, INT32_MAX / 2});
  const auto c = Clip(dragged, image);
  if (!c || !full) return std::optional<Selection>();
  const double rx = full->width / 2.0, ry = full->height / 2.0;
  const double cx = full->x + rx, cy = full->y + ry;
  auto mask = MaskOf(*c, [&](int x, int y) {
    // Pixels are tested at their centres. Example: a 4 x 2 drag at the origin has rx 2, ry 1 and
    // centre (2, 1); pixel (0, 0) gives 0.5625 + 0.25 <= 1, so it is inside.
    const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  });
  if (!mask) return Error{mask.error()};
  Selection s;
  s.shape = Shape::kEllipse;
  s.bounds = *c;
  s.mask = std::move(*mask);
  return Tighten(std::move(s));
}

Result<std::optional<Selection>> MakeRoundedRectangle(Rect dragged, Rect image) {
  const auto full = Clip(dragged, Rect{INT32_MIN / 4, INT32_MIN / 4, INT32_MAX / 2, INT32_MAX / 2});
  if (!full) return std::optional<Selection>();
  // At 2 pixels or less the corner radius would consume the whole side, so a plain rectangle is
  // made from the same drag.
  if (full->width <= 2 || full->height <= 2) return MakeRectangle(dragged, image);
  const auto c = Clip(dragged, image);
  if (!c) return std::optional<Selection>();
  const int r = RoundedCornerRadius(full->width, full->height);
  // These are the edges of the inner rectangle shrunk by r; a pixel is inside when its centre lies
  // within r of that rectangle.
  const double left = full->x + r, right = full->x + full->width - r;
  const double top = full->y + r, bottom = full->y + full->height - r;
  auto mask = MaskOf(*c, [&](int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    const double ex = px < left ? left - px : px > right ? px - right : 0;
    const double ey = py < top ? top - py : py > bottom ? py - bottom : 0;
    return ex * ex + ey * ey <= double(r) * r;
  });
  if (!mask) return Error{mask.error()};
  Selection s;
  s.shape = Shape::kRoundedRectangle;
  s.bounds = *c;
  s.mask = std::move(*mask);
  return Tighten(std::move(s));
}

Result<std::optional<Selection>> MakePolygon(const std::vector<Point>& vertices, Rect image) {
  if (vertices.size() < 3) return std::optional<Selection>();
  int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const Point& p : vertices) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // The rectangle spans the vertices' extremes, which lie on pixel corners, so the width x1 - x0
  // covers exactly the pixels between them.
  const auto c = Clip(Rect{x0, y0, x1 - x0, y1 - y0}, image);
  if (!c) return std::optional<Selection>();
  auto mask = Image::Create(c->width, c->height, PixelFormat::kGray8);
  if (!mask) return Error{mask.error()};
  // Vertices lie on pixel corners; each row is sampled through its pixel centres.
  std::vector<double> crossings;
  for (int row = 0; row < c->height; ++row) {
    const double y = c->y + row + 0.5;
    crossings.clear();
    for (size_t i = 0; i < vertices.size(); ++i) {
      const Point a = vertices[i], b = vertices[(i + 1) % vertices.size()];
      // Half-open on y: an edge counts only when exactly one end lies below the sample line, so
      // horizontal edges are skipped and a shared vertex is not counted twice.
      if ((a.y > y) == (b.y > y)) continue;
      crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / double(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    uint8_t* out = mask->row(row);
    // Sorted crossings pair up as inside spans, which is the even-odd rule; an odd leftover
    // crossing is ignored.
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Pixel x is inside when its centre x + 0.5 lies in [from, to).
      const double from = crossings[k] - c->x - 0.5, to = crossings[k + 1] - c->x - 0.5;
      const int first = std::max(0, static_cast<int>(std::ceil(from)));
      // Example: crossings 2 and 5 with c->x 0 give from 1.5 and to 4.5, so pixels 2 to 4 are
      // filled (centres 2.5 to 4.5, all below 5).
      const int last = std::min(c->width - 1, static_cast<int>(std::ceil(to)) - 1);
      for (int x = first; x <= last; ++x) out[x] = 255;
    }
  }
  Selection s;
  s.shape = Shape::kPolygon;
  s.bounds = *c;
  s.mask = std::move(*mask);
  // The vertices are kept unclipped, in image coordinates.
  s.vertices = vertices;
  return Tighten(std::move(s));
}

Selection SelectAll(Rect image) {
  Selection s;
  s.bounds = image;
  s.vertices = Corners(image);
  // The shape stays the default rectangle and the mask stays empty, so every pixel of the image is
  // inside.
  return s;
}

Result<std::optional<Selection>> Invert(const Selection& s, Rect image) {
  // A mask of the whole image is built from the negation of Contains; Tighten then cuts it down,
  // and it yields nothing when no pixel is left.
  auto mask = MaskOf(image, [&](int x, int y) { return !s.Contains(x, y); });
  if (!mask) return Error{mask.error()};
  Selection out;
  out.shape = Shape::kMask;
  out.bounds = image;
  out.mask = std::move(*mask);
  return Tighten(std::move(out));
}

Result<std::optional<Selection>> FromAlpha(ConstImageView bgra, Point at, Rect image, uint8_t threshold) {
  if (bgra.empty()) return std::optional<Selection>();
  // The picture is placed with its top-left corner at `at`, and only the part inside the image is
  // sampled.
  const auto c = Clip(Rect{at.x, at.y, bgra.width(), bgra.height()}, image);
  if (!c) return std::optional<Selection>();
  auto mask = MaskOf(*c, [&](int x, int y) { return PixelAt(bgra, x - at.x, y - at.y).a >= threshold; });
  if (!mask) return Error{mask.error()};
  Selection s;
  s.shape = Shape::kMask;
  s.bounds = *c;
  s.mask = std::move(*mask);
  return Tighten(std::move(s));
}

Result<std::optional<Selection>> Offset(const Selection& s, int dx, int dy, Rect image) {
  // The move is done before clipping, so a selection dragged partly off the image loses what falls
  // outside.
  Rect moved{s.bounds.x + dx, s.bounds.y + dy, s.bounds.width, s.bounds.height};
  const auto c = Clip(moved, image);
  if (!c) return std::optional<Selection>();
  Selection out;
  out.shape = s.shape;
  out.bounds = *c;
  for (Point p : s.vertices) out.vertices.push_back({p.x + dx, p.y + dy});
  if (!s.mask.empty()) {
    // The moved mask is cropped by how far the clipped rectangle lies inside the moved one.
    // Example: moved to x = -5 and clipped to 0 gives a crop that starts at mask x 5.
    auto cut = Crop(s.mask, Rect{c->x - moved.x, c->y - moved.y, c->width, c->height});
    if (!cut) return Error{cut.error()};
    out.mask = std::move(*cut);
    return Tighten(std::move(out));
  }
  // A maskless selection's vertices are reset to the clipped corners, replacing the moved ones
  // pushed above.
  out.vertices = Corners(*c);
  return std::optional<Selection>(std::move(out));
}

Result<Image> CropToSelection(ConstImageView image, const Selection& s) {
  if (image.empty() || s.empty()) return Fail("nothing to crop");
  Result<Image> cut = Crop(image, s.bounds);
  if (!cut) return cut;
  if (cut->format() == PixelFormat::kIndexed8) {
    // Indexed pixels are expanded so that the white fill below writes colour bytes; the expansion
    // keeps an alpha channel only when the picture has transparency.
    cut = ConvertFormat(*cut, HasTransparency(*cut) ? PixelFormat::kBgra32 : PixelFormat::kBgr24);
    if (!cut) return cut;
  }
  if (s.rectangular()) return cut;
  const int bpp = BytesPerPixel(cut->format());
  for (int y = 0; y < cut->height(); ++y) {
    uint8_t* row = cut->row(y);
    // Mask row y lines up with cut row y because the crop used exactly s.bounds.
    const uint8_t* m = s.mask.row(y);
    for (int x = 0; x < cut->width(); ++x) {
      // Every byte of the pixel becomes 255, so with alpha the outside pixel is opaque white.
      if (m[x] < 128) std::memset(row + x * bpp, 255, bpp);
    }
  }
  return cut;
}

Result<Image> CopyWithShapeAlpha(ConstImageView image, const Selection& s) {
  if (image.empty() || s.empty()) return Fail("nothing to copy");
  auto cut = Crop(image, s.bounds);
  if (!cut) return cut;
  auto bgra = ConvertFormat(*cut, PixelFormat::kBgra32);
  if (!bgra) return bgra;
  if (!s.rectangular()) {
    for (int y = 0; y < bgra->height(); ++y) {
      uint8_t* row = bgra->row(y);
      const uint8_t* m = s.mask.row(y);
      for (int x = 0; x < bgra->width(); ++x) {
        // Only alpha is cleared; the colour bytes of outside pixels remain.
        if (m[x] < 128) row[x * 4 + 3] = 0;
      }
    }
  }
  return bgra;
}

Status FillSelection(ImageView image, const Selection& s, Bgra colour, bool clear_alpha) {
  if (image.format() == PixelFormat::kIndexed8) return Fail("indexed images are expanded first");
  // Intersecting with the image guards against bounds that lie past its edges.
  const Rect area = Intersect(s.bounds, image.bounds());
  const int bpp = BytesPerPixel(image.format());
  for (int y = area.y; y < area.y + area.height; ++y) {
    uint8_t* row = image.row(y);
    for (int x = area.x; x < area.x + area.width; ++x) {
      if (!s.Contains(x, y)) continue;
      uint8_t* p = row + x * bpp;
      if (bpp == 1) {
        // A gray image receives the colour's luma and ignores alpha.
        p[0] = Luma(colour.r, colour.g, colour.b);
        continue;
      }
      p[0] = colour.b, p[1] = colour.g, p[2] = colour.r;
      if (bpp == 4) p[3] = clear_alpha ? 0 : colour.a;
    }
  }
  return Status::Ok();
}

Status BlurSelection(ImageView image, const Selection& s, double radius) {
  if (image.format() == PixelFormat::kIndexed8) return Fail("indexed images are expanded first");
  if (radius <= 0 || s.empty()) return Status::Ok();
  const int reach = static_cast<int>(std::ceil(radius));
  // Example: radius 1.5 gives reach 2 and sigma 0.75, so 5 taps normalised to sum to 1.
  const double sigma = radius / 2;
  std::vector<double> kernel(2 * reach + 1);
  double total = 0;
  for (int i = -reach; i <= reach; ++i) total += kernel[i + reach] = std::exp(-(i * i) / (2 * sigma * sigma));
  for (double& k : kernel) k /= total;
  // The work area: the selection and the pixels its average reaches, inside the image.
  const Rect area = Intersect(Rect{s.bounds.x - reach, s.bounds.y - reach, s.bounds.width + 2 * reach,
                                   s.bounds.height + 2 * reach}, image.bounds());
  const int ch = BytesPerPixel(image.format());
  const size_t row_values = static_cast<size_t>(area.width) * ch;
  std::vector<float> horizontal;
  try {
    // The buffer holds one float per channel for every pixel of the work area; a failed allocation
    // becomes an error rather than an exception.
    horizontal.resize(row_values * area.height);
  } catch (const std::bad_alloc&) {
    return Fail("no memory to blur");
  }
  // First pass: each row of the work area is blurred horizontally into the buffer. Samples past
  // the area's edge repeat its edge pixel.
  for (int y = 0; y < area.height; ++y) {
    const uint8_t* src = image.row(area.y + y) + area.x * ch;
    float* out = horizontal.data() + row_values * y;
    for (int x = 0; x < area.width; ++x) {
      for (int c = 0; c < ch; ++c) {
        double sum = 0;
        for (int k = -reach; k <= reach; ++k) sum += kernel[k + reach] * src[std::clamp(x + k, 0, area.width - 1) * ch + c];
        out[x * ch + c] = static_cast<float>(sum);
      }
    }
  }
  // Second pass: it reads only the buffer, so writing finished pixels into the image cannot affect
  // the sums of later pixels. Only pixels inside the selection are written.
  for (int y = s.bounds.y; y < s.bounds.y + s.bounds.height; ++y) {
    uint8_t* dst = image.row(y);
    const int ay = y - area.y;
    for (int x = s.bounds.x; x < s.bounds.x + s.bounds.width; ++x) {
      if (!s.Contains(x, y)) continue;
      const int ax = x - area.x;
      for (int c = 0; c < ch; ++c) {
        double sum = 0;
        for (int k = -reach; k <= reach; ++k) {
          sum += kernel[k + reach] * horizontal[row_values * std::clamp(ay + k, 0, area.height - 1) + ax * ch + c];
        }
        // The sum is rounded and clamped to 0 to 255 before the cast.
        dst[x * ch + c] = static_cast<uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
      }
    }
  }
  return Status::Ok();
}

Status BlendLayer(ImageView image, ConstImageView layer, Point at) {
  if (layer.format() != PixelFormat::kBgra32) return Fail("a layer is kBgra32");
  const int bpp = BytesPerPixel(image.format());
  // This check must come before the work below; the layer's own format was checked on the first
  // line.
  if (image.format() == PixelFormat::kIndexed8) return Fail("indexed images are expanded first");
  const Rect area = Intersect(Rect{at.x, at.y, layer.width(), layer.height()}, image.bounds());
  for (int y = area.y; y < area.y + area.height; ++y) {
    // Layer rows and columns are offset by `at`, so the clipped area starts at layer pixel (area.x
    // - at.x, area.y - at.y).
    const uint8_t* src = layer.row(y - at.y) + (area.x - at.x) * 4;
    uint8_t* dst = image.row(y) + area.x * bpp;
    for (int x = 0; x < area.width; ++x, src += 4, dst += bpp) {
      const unsigned a = src[3];
      // Skipping alpha 0 also guarantees oa >= 1 in the four-channel branch, so its division never
      // divides by zero.
      if (a == 0) continue;
      if (bpp == 1) {
        const unsigned l = Luma(src[2], src[1], src[0]);
        // Adding 127 before dividing by 255 rounds to the nearest value.
        dst[0] = static_cast<uint8_t>((l * a + dst[0] * (255 - a) + 127) / 255);
        continue;
      }
      if (bpp == 4) {
        // Straight alpha over straight alpha.
        const unsigned da = dst[3] * (255 - a) / 255;
        const unsigned oa = a + da;
        // Colours are averaged by their weights a and da, with rounding; at a = 255 the result is
        // exactly the source.
        for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>((src[c] * a + dst[c] * da + oa / 2) / oa);
        dst[3] = static_cast<uint8_t>(oa);
        continue;
      }
      // A three-channel destination has no alpha, so this is a plain mix toward the source by a /
      // 255.
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>((src[c] * a + dst[c] * (255 - a) + 127) / 255);
    }
  }
  return Status::Ok();
}

Result<Image> MakeColourTransparent(ConstImageView image, Bgra key) {
  auto out = ConvertFormat(image, PixelFormat::kBgra32);
  if (!out) return out;
  for (int y = 0; y < out->height(); ++y) {
    uint8_t* p = out->row(y);
    for (int x = 0; x < out->width(); ++x, p += 4) {
      // Only blue, green and red are compared, so a pixel's existing alpha never affects the
      // match.
      if (p[0] == key.b && p[1] == key.g && p[2] == key.r) p[3] = 0;
    }
  }
  return out;
}

std::optional<uint64_t> CopyChecksum(ConstImageView picture) {
  if (picture.empty() || picture.format() != PixelFormat::kBgr24) return std::nullopt;
  // Larger pictures give no checksum at all, so they can never be recognised as an own copy.
  if (uint64_t(picture.width()) * uint64_t(picture.height()) > kMaxChecksumPixels) return std::nullopt;
  uint64_t sum = 0;
  for (int y = 0; y < picture.height(); ++y) {
    const uint8_t* row = picture.row(y);
    // Only width * 3 bytes per row are summed, so any row padding is never included.
    for (int i = 0; i < picture.width() * 3; ++i) sum += row[i];
  }
  return sum;
}

bool IsOwnCopy(ConstImageView clipboard, int own_width, int own_height, std::optional<uint64_t> own_checksum) {
  // A missing own checksum never matches. The size is compared first, so the sum is computed only
  // for a picture of the right size.
  if (!own_checksum || clipboard.width() != own_width || clipboard.height() != own_height) return false;
  const auto sum = CopyChecksum(clipboard);
  return sum && *sum == *own_checksum;
}

}  // namespace cv::sel
