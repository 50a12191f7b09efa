#include "core/effects/edge_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/effects/soft_shadow.h"
#include "core/image/transform.h"

namespace cv::effects {

namespace {

bool IsKey(const uint8_t* p, Bgra key) { return p[0] == key.b && p[1] == key.g && p[2] == key.r; }

// Outside pixels carry the key colour as well as alpha 0, so later key tests see them too.
void SetOutside(uint8_t* p, Bgra key) { p[0] = key.b, p[1] = key.g, p[2] = key.r, p[3] = 0; }

void KeyToTransparent(Image& work, Bgra key) {
  for (int y = 0; y < work.height(); ++y) {
    uint8_t* p = work.row(y);
    for (int x = 0; x < work.width(); ++x, p += 4) {
      if (IsKey(p, key)) p[3] = 0;
    }
  }
}

// The flattening rule of the editor, onto white, for one pixel and a given alpha.
inline void TowardWhite(uint8_t* p, int alpha) {
  if (alpha >= 255) return;
  for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(255 + (p[c] - 255) * alpha / 256);
}

void FadeEdges(Image& work, int fade_size, int sides, Bgra key) {
  const int w = work.width();
  const int h = work.height();
  const int length = FadeLength(w, h, fade_size);
  if (length <= 0 || !(sides & kAllSides) || w <= 4 || h <= 4) return;
  // Key pixels are transparent, and transparent lies on white.
  for (int y = 0; y < h; ++y) {
    uint8_t* p = work.row(y);
    for (int x = 0; x < w; ++x, p += 4) {
      if (IsKey(p, key) || p[3] == 0) p[0] = p[1] = p[2] = 255;
      else TowardWhite(p, p[3]);
      p[3] = 255;
    }
  }
  // alpha[d] for the pixel d away from the side; the table stops where pixels stay as they are.
  const auto table = [&](int across, bool round_up) {
    std::vector<int> alpha;
    for (int d = 0; d <= length && d < across; ++d) {
      const int num = 245 * d;
      alpha.push_back(std::min(245, round_up ? (num + length - 1) / length : num / length));
    }
    if (length + 15 < across) {
      for (int i = 1; i <= 10; ++i) alpha.push_back(245 + i);
    }
    return alpha;
  };
  const auto fade_rows = [&](bool from_top) {
    const std::vector<int> alpha = table(h, from_top);
    for (int d = 0; d < static_cast<int>(alpha.size()); ++d) {
      uint8_t* p = work.row(from_top ? d : h - 1 - d);
      for (int x = 0; x < w; ++x, p += 4) TowardWhite(p, alpha[d]);
    }
  };
  const auto fade_columns = [&](bool from_left) {
    const std::vector<int> alpha = table(w, !from_left);
    const int n = static_cast<int>(alpha.size());
    for (int y = 0; y < h; ++y) {
      uint8_t* row = work.row(y);
      for (int d = 0; d < n; ++d) TowardWhite(row + 4 * (from_left ? d : w - 1 - d), alpha[d]);
    }
  };
  if (sides & kSideTop) fade_rows(true);
  if (sides & kSideLeft) fade_columns(true);
  if (sides & kSideRight) fade_columns(false);
  if (sides & kSideBottom) fade_rows(false);
}

void ClearOutsideShapes(Image& work, const geo::Region& shapes, Bgra key) {
  const geo::Region outside =
      geo::Region::FromRect({0, 0, work.width(), work.height()}).Subtract(shapes);
  for (const geo::Rect& r : outside.Rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      uint8_t* p = work.row(y) + 4 * r.left;
      for (int x = r.left; x < r.right; ++x, p += 4) SetOutside(p, key);
    }
  }
}

void TearEdges(Image& work, int size, int sides, uint64_t seed, Bgra key) {
  const int w = work.width();
  const int h = work.height();
  const TornDepths depths = PlanTornEdges(w, h, size, sides);
  EdgeRandom random(seed);
  const std::pair<EdgeSide, int> order[] = {
      {kSideBottom, depths.bottom}, {kSideTop, depths.top}, {kSideRight, depths.right}, {kSideLeft, depths.left}};
  for (const auto& [side, depth] : order) {
    if (depth <= 0) continue;
    const int length = (side == kSideBottom || side == kSideTop) ? w : h;
    const auto outline = TornOutline(TornWalk(length, depth, random), side, depth, w, h);
    const geo::Region strip = geo::Region::FromPolygon(outline, geo::FillRule::kWinding).ClipTo({0, 0, w, h});
    for (const geo::Rect& r : strip.Rects()) {
      for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* p = work.row(y) + 4 * r.left;
        for (int x = r.left; x < r.right; ++x, p += 4) SetOutside(p, key);
      }
    }
  }
}

// Every pixel within `reach` of a set pixel (the eight directions, repeated: a square around it).
std::vector<uint8_t> Dilate(const std::vector<uint8_t>& set, int w, int h, int reach) {
  std::vector<uint8_t> across(set.size());
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = &set[static_cast<size_t>(y) * w];
    uint8_t* d = &across[static_cast<size_t>(y) * w];
    int count = 0;
    for (int x = 0; x <= std::min(reach, w - 1); ++x) count += s[x];
    for (int x = 0; x < w; ++x) {
      d[x] = count > 0;
      if (x + reach + 1 < w) count += s[x + reach + 1];
      if (x - reach >= 0) count -= s[x - reach];
    }
  }
  std::vector<uint8_t> out(set.size());
  std::vector<int> counts(static_cast<size_t>(w));
  for (int y = 0; y <= std::min(reach, h - 1); ++y) {
    const uint8_t* s = &across[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) counts[x] += s[x];
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* d = &out[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) d[x] = counts[x] > 0;
    if (y + reach + 1 < h) {
      const uint8_t* s = &across[static_cast<size_t>(y + reach + 1) * w];
      for (int x = 0; x < w; ++x) counts[x] += s[x];
    }
    if (y - reach >= 0) {
      const uint8_t* s = &across[static_cast<size_t>(y - reach) * w];
      for (int x = 0; x < w; ++x) counts[x] -= s[x];
    }
  }
  return out;
}

Result<Image> AddFrame(const Image& work, int f, Bgra colour, Bgra key) {
  const int w = work.width() + 2 * f;
  const int h = work.height() + 2 * f;
  auto out = Image::Create(w, h, PixelFormat::kBgra32);
  if (!out) return out;
  out->set_resolution(work.resolution());
  for (int y = 0; y < h; ++y) {
    uint8_t* p = out->row(y);
    for (int x = 0; x < w; ++x, p += 4) SetOutside(p, key);
  }
  for (int y = 0; y < work.height(); ++y) std::memcpy(out->row(y + f) + 4 * f, work.row(y), size_t(work.width()) * 4);
  KeyToTransparent(*out, key);
  std::vector<uint8_t> opaque(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = out->row(y);
    for (int x = 0; x < w; ++x) opaque[static_cast<size_t>(y) * w + x] = p[4 * x + 3] != 0;
  }
  const std::vector<uint8_t> grown = Dilate(opaque, w, h, f);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = out->row(y);
    const size_t base = static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x, p += 4) {
      if (grown[base + x] && !opaque[base + x]) p[0] = colour.b, p[1] = colour.g, p[2] = colour.r, p[3] = 255;
    }
  }
  return out;
}

Result<Image> ToBgra(ConstImageView v) {
  if (v.format() == PixelFormat::kBgra32) return Image::CopyOf(v);
  return ConvertFormat(v, PixelFormat::kBgra32);
}

void ApplyWatermark(Image& picture, const EdgeEffectsOptions& o) {
  if (!o.watermark || o.watermark->empty() || o.watermark_opacity < 1 || o.watermark_opacity > 10) return;
  auto mark = ToBgra(o.watermark->view());
  if (!mark) return;
  if (o.watermark_shadow) {
    auto shadowed = AddSoftShadow(mark->view(), 3, 3, 51);
    if (shadowed) mark = std::move(shadowed->image);
  }
  const Point at = WatermarkPosition(o.watermark_anchor, picture.width(), picture.height(), mark->width(),
                                     mark->height(), o.watermark_x, o.watermark_y);
  BlendWatermark(picture.view(), mark->view(), at, static_cast<int>(std::lround(o.watermark_opacity * 255 / 10.0)));
}

}  // namespace

int FadeLength(int width, int height, int fade_size) {
  if (fade_size <= 0) return 0;
  return std::max(0, std::min({width - 1, height - 1, fade_size * 26}));
}

Point WatermarkPosition(WatermarkAnchor anchor, int pw, int ph, int w, int h, int dx, int dy) {
  const int a = static_cast<int>(anchor);
  Point p;
  switch (a) {
    case 0: case 4: p.x = 0; break;
    case 1: case 3: case 5: p.x = pw / 2 - w / 2; break;
    default: p.x = pw - w; break;
  }
  switch (a) {
    case 0: case 1: case 2: p.y = 0; break;
    case 3: p.y = ph / 2 - h / 2; break;
    default: p.y = ph - h; break;
  }
  return {p.x + dx, p.y + dy};
}

void BlendWatermark(ImageView picture, ConstImageView mark, Point at, int opacity255) {
  if (picture.empty() || mark.empty() || opacity255 <= 0) return;
  if (picture.format() != PixelFormat::kBgr24 && picture.format() != PixelFormat::kBgra32) return;
  auto bgra = mark.format() == PixelFormat::kBgra32 ? Result<Image>(Fail("")) : ConvertFormat(mark, PixelFormat::kBgra32);
  const ConstImageView m = bgra ? ConstImageView(bgra->view()) : mark;
  const int bpp = BytesPerPixel(picture.format());
  const int x0 = std::max(0, at.x);
  const int y0 = std::max(0, at.y);
  const int x1 = std::min(picture.width(), at.x + m.width());
  const int y1 = std::min(picture.height(), at.y + m.height());
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = m.row(y - at.y) + 4 * (x0 - at.x);
    uint8_t* d = picture.row(y) + bpp * x0;
    for (int x = x0; x < x1; ++x, s += 4, d += bpp) {
      const int a = s[3] * opacity255 / 255;
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] + (s[c] - d[c]) * a / 255);
    }
  }
}

Result<Image> ApplyEdgeEffects(ConstImageView picture, const EdgeEffectsOptions& o, const geo::Region* shapes) {
  if (picture.empty() || (picture.format() == PixelFormat::kIndexed8 && picture.palette().empty())) {
    return Fail("no picture");
  }
  // 1. A working copy with alpha; a picture's own transparency is laid on white first.
  Result<Image> work = Fail("");
  if (picture.format() == PixelFormat::kBgra32) {
    auto flat = Flatten(picture, Rgb(255, 255, 255));
    if (!flat) return flat;
    work = ConvertFormat(flat->view(), PixelFormat::kBgra32);
  } else {
    work = ConvertFormat(picture, PixelFormat::kBgra32);
  }
  if (!work) return work;
  const Bgra key = FromColorRef(o.key_colour);
  const bool torn = o.torn_size > 0 && (o.torn_sides & kAllSides);
  // 2. Fading edges.
  if (o.fade_size > 0 && (o.fade_sides & kAllSides)) FadeEdges(*work, o.fade_size, o.fade_sides, key);
  // 3. The capture's shapes again: fading painted their outside white.
  if (shapes && (o.shadow_blur > 0 || torn)) ClearOutsideShapes(*work, *shapes, key);
  // 4, 5. Torn edges.
  if (torn) TearEdges(*work, o.torn_size, o.torn_sides, o.seed, key);
  // 6. Frame.
  if (o.frame_width > 0 && work->width() > 2 && work->height() > 2) {
    auto framed = AddFrame(*work, o.frame_width, FromColorRef(o.frame_colour), key);
    if (!framed) return framed;
    work = std::move(framed);
  }
  // 7. Shadow; torn edges alone get a thin outline shadow.
  if (o.shadow_blur > 0 || torn) {
    KeyToTransparent(*work, key);
    auto shadowed = o.shadow_blur > 0
                        ? AddSoftShadow(work->view(), o.shadow_shift, o.shadow_blur, std::clamp(o.shadow_darkness, 1, 10) * 10)
                        : AddSoftShadow(work->view(), 1, 1, 100);
    if (!shadowed) return Fail(shadowed.error());
    work = std::move(shadowed->image);
  }
  // 8. Onto the background.
  auto out = Flatten(work->view(), FromColorRef(o.background));
  if (!out) return out;
  // 9. Watermark.
  ApplyWatermark(*out, o);
  return out;
}

Result<Image> ApplyEditorEdgeEffects(ConstImageView picture, EdgeEffectsOptions o, const geo::Region* shapes) {
  if (picture.empty()) return Fail("no picture");
  o.key_colour = kKeyBlue;
  if (picture.format() == PixelFormat::kBgra32 && picture.width() > 2 && picture.height() > 2 &&
      o.shadow_blur > 0 && o.frame_width <= 0) {
    bool see_through = false;
    for (int y = 0; y < picture.height() && !see_through; ++y) {
      const uint8_t* p = picture.row(y);
      for (int x = 0; x < picture.width(); ++x) {
        if (p[4 * x + 3] < 200) {
          see_through = true;
          break;
        }
      }
    }
    if (see_through) {
      auto shadowed = AddSoftShadow(picture, o.shadow_shift, o.shadow_blur, std::clamp(o.shadow_darkness, 1, 10) * 10);
      if (!shadowed) return Fail(shadowed.error());
      ApplyWatermark(shadowed->image, o);
      return std::move(shadowed->image);
    }
  }
  if (o.AnyEdge() && shapes && !shapes->IsEmpty()) {
    auto flat = picture.format() == PixelFormat::kBgra32 ? Flatten(picture, Rgb(255, 255, 255))
                                                          : ConvertFormat(picture, PixelFormat::kBgr24);
    if (!flat) return flat;
    auto canvas = Image::Create(flat->width(), flat->height(), PixelFormat::kBgr24);
    if (!canvas) return canvas;
    canvas->set_resolution(flat->resolution());
    Fill(canvas->view(), canvas->view().bounds(), FromColorRef(kKeyBlue));
    for (const geo::Rect& r : shapes->ClipTo({0, 0, flat->width(), flat->height()}).Rects()) {
      for (int y = r.top; y < r.bottom; ++y) {
        std::memcpy(canvas->row(y) + 3 * r.left, flat->row(y) + 3 * r.left, size_t(r.Width()) * 3);
      }
    }
    return ApplyEdgeEffects(canvas->view(), o, shapes);
  }
  return ApplyEdgeEffects(picture, o, nullptr);
}

}  // namespace cv::effects
