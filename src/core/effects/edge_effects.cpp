/*
 * Runs the edge effects on one canvas (Work) of a kBgr24 colour plane and a kGray8 alpha plane,
 * sized up front with room for the frame and the shadow so each step edits it in place.
 * ApplyEdgeEffects copies the picture in, flattened and opaque, then fades sides toward white,
 * clears alpha outside the shapes and in torn strips, frames what stays opaque, builds a shadow
 * mask from the alpha plane and flattens every non-opaque pixel over it onto the background. The
 * colour plane becomes the result and gets the watermark. ApplyEditorEdgeEffects chooses between a
 * shadow-only path, a path through the shapes, and a direct call.
 */
#include "core/effects/edge_effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "core/effects/soft_shadow.h"
#include "core/image/codec_internal.h"
#include "core/image/transform.h"

namespace cv::effects {

namespace {

// Compares only the three colour bytes, in B, G, R order; alpha plays no part, so a pixel matches
// whatever its alpha.
bool IsKey(const uint8_t* p, Bgra key) { return p[0] == key.b && p[1] == key.g && p[2] == key.r; }

// The routine's canvas: the colours in 24 bits (they become the result in place) and the alpha
// in a plane of its own, so that no picture-sized buffer of 32 bits is needed. Alpha 0 is outside.
struct Work {
  Image colour;  // kBgr24
  Image alpha;   // kGray8
  // Both planes are created at the same size, so the colour plane's size stands for the canvas.
  int width() const { return colour.width(); }
  int height() const { return colour.height(); }
};

// Visits every pixel of `area` row by row, passing the lambda a pointer to its three colour bytes
// and a reference to its alpha byte; `area` must lie inside the canvas, as nothing is clipped.
template <typename Fn>
void ForPixels(Work& work, const Rect& area, Fn fn) {
  for (int y = area.y; y < area.y + area.height; ++y) {
    uint8_t* c = work.colour.row(y) + 3 * area.x;
    uint8_t* a = work.alpha.row(y) + area.x;
    for (int x = 0; x < area.width; ++x, c += 3) fn(c, a[x]);
  }
}

// Only the alpha goes to 0; the key colour stays in the colour plane.
void KeyToTransparent(Work& work, const Rect& area, Bgra key) {
  ForPixels(work, area, [&](uint8_t* c, uint8_t& a) {
    if (IsKey(c, key)) a = 0;
  });
}

// The flattening rule of the editor, onto white, for one pixel and a given alpha.
inline void TowardWhite(uint8_t* p, int alpha) {
  // The division by 256 truncates toward zero, which rounds toward white: a channel of 55 at alpha
  // 128 gives 255 + (-200 * 128) / 256 = 155, and alpha 0 gives 255.
  if (alpha >= 255) return;
  for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(255 + (p[c] - 255) * alpha / 256);
}

void FadeEdges(Work& work, const Rect& pic, int fade_size, int sides, Bgra key) {
  const int w = pic.width;
  const int h = pic.height;
  const int length = FadeLength(w, h, fade_size);
  // Returning here also skips the flattening below, so key and transparent pixels keep their state
  // for the later steps.
  if (length <= 0 || !(sides & kAllSides) || w <= 4 || h <= 4) return;
  // Key pixels are transparent, and transparent lies on white.
  ForPixels(work, pic, [&](uint8_t* c, uint8_t& a) {
    // After this pass the whole picture is opaque and the fades work on colour alone; key pixels
    // turn white and no longer match the key.
    if (IsKey(c, key) || a == 0) c[0] = c[1] = c[2] = 255;
    else TowardWhite(c, a);
    a = 255;
  });
  // alpha[d] for the pixel d away from the side; the table stops where pixels stay as they are.
  const auto table = [&](int across, bool round_up) {
    std::vector<int> alpha;
    // Entry d is 245 * d / length, from 0 (pure white) at the side up to 245 at d = length;
    // FadeLength keeps length below `across`, so all length + 1 entries fit. With length 52, entry
    // 26 is 122 rounded down or 123 rounded up.
    for (int d = 0; d <= length && d < across; ++d) {
      const int num = 245 * d;
      alpha.push_back(std::min(245, round_up ? (num + length - 1) / length : num / length));
    }
    // When there is room, ten entries 246..255 ease the ramp into untouched pixels, the last one
    // leaving its pixel as it is; on a narrower picture the ramp ends at 245 beside unchanged
    // pixels.
    if (length + 15 < across) {
      for (int i = 1; i <= 10; ++i) alpha.push_back(245 + i);
    }
    return alpha;
  };
  const auto fade_rows = [&](bool from_top) {
    // The top rounds up and the bottom down; for columns the right rounds up and the left down.
    const std::vector<int> alpha = table(h, from_top);
    for (int d = 0; d < static_cast<int>(alpha.size()); ++d) {
      uint8_t* p = work.colour.row(pic.y + (from_top ? d : h - 1 - d)) + 3 * pic.x;
      for (int x = 0; x < w; ++x, p += 3) TowardWhite(p, alpha[d]);
    }
  };
  const auto fade_columns = [&](bool from_left) {
    const std::vector<int> alpha = table(w, !from_left);
    const int n = static_cast<int>(alpha.size());
    for (int y = 0; y < h; ++y) {
      uint8_t* row = work.colour.row(pic.y + y) + 3 * pic.x;
      for (int d = 0; d < n; ++d) TowardWhite(row + 3 * (from_left ? d : w - 1 - d), alpha[d]);
    }
  };
  // Each side whitens its own strip in turn, so where two strips meet in a corner those pixels are
  // whitened twice; the fixed order keeps the integer rounding the same on every run.
  if (sides & kSideTop) fade_rows(true);
  if (sides & kSideLeft) fade_columns(true);
  if (sides & kSideRight) fade_columns(false);
  if (sides & kSideBottom) fade_rows(false);
}

// `rects` are in picture coordinates and are moved onto the canvas by the picture's corner; only
// alpha is cleared, and each rect must lie inside the picture since nothing is clipped here.
void ClearRects(Work& work, const Rect& pic, const std::vector<geo::Rect>& rects) {
  for (const geo::Rect& r : rects) {
    for (int y = r.top; y < r.bottom; ++y) std::memset(work.alpha.row(pic.y + y) + pic.x + r.left, 0, size_t(r.Width()));
  }
}

void ClearOutsideShapes(Work& work, const Rect& pic, const geo::Region& shapes) {
  // The picture's bounds minus the shapes is what lies outside them; parts of shapes beyond the
  // picture drop out in the subtraction.
  ClearRects(work, pic, geo::Region::FromRect({0, 0, pic.width, pic.height}).Subtract(shapes).Rects());
}

void TearEdges(Work& work, const Rect& pic, int size, int sides, uint64_t seed) {
  const int w = pic.width;
  const int h = pic.height;
  const TornDepths depths = PlanTornEdges(w, h, size, sides);
  // One generator serves all sides in the fixed order bottom, top, right, left, so each walk
  // depends on the seed and on the sides drawn before it; the same seed and sides give the same
  // teeth.
  EdgeRandom random(seed);
  const std::pair<EdgeSide, int> order[] = {
      {kSideBottom, depths.bottom}, {kSideTop, depths.top}, {kSideRight, depths.right}, {kSideLeft, depths.left}};
  for (const auto& [side, depth] : order) {
    if (depth <= 0) continue;
    // Top and bottom walks run along the width, left and right along the height.
    const int length = (side == kSideBottom || side == kSideTop) ? w : h;
    const auto outline = TornOutline(TornWalk(length, depth, random), side, depth, w, h);
    // The polygon is the strip between the walk and the picture edge; clipped to the picture, it
    // is cleared to transparent.
    ClearRects(work, pic, geo::Region::FromPolygon(outline, geo::FillRule::kWinding).ClipTo({0, 0, w, h}).Rects());
  }
}

// The frame inside `area` of a canvas that has the room for it: every transparent pixel within `f`
// of an opaque one (the eight directions, repeated: a square around it) becomes the frame colour.
// The opaque set is grown across each row first, then down the columns with a running count.
void PaintFrame(Work& work, const Rect& area, int f, Bgra colour) {
  const int w = area.width;
  const int h = area.height;
  // A separable dilation with a (2f + 1) square window: `across` records per pixel whether an
  // opaque pixel lies within f columns, and the column pass counts those flags over rows y - f..y
  // + f. Both read alpha as it was before painting, so frame pixels painted on earlier rows never
  // widen the frame.
  std::unique_ptr<uint8_t[]> across(new uint8_t[static_cast<size_t>(w) * h]);
  for (int y = 0; y < h; ++y) {
    const uint8_t* p = work.alpha.row(area.y + y) + area.x;
    uint8_t* d = &across[static_cast<size_t>(y) * w];
    int count = 0;
    // The window of x = 0 covers columns 0..f; each step adds the column f + 1 ahead and drops
    // column x - f, so for x it covers x - f..x + f clipped to the row. With f = 2, x = 5 counts
    // columns 3..7.
    for (int x = 0; x <= std::min(f, w - 1); ++x) count += p[x] != 0;
    for (int x = 0; x < w; ++x) {
      d[x] = count > 0;
      if (x + f + 1 < w) count += p[x + f + 1] != 0;
      if (x - f >= 0) count -= p[x - f] != 0;
    }
  }
  std::vector<int> counts(static_cast<size_t>(w));
  // `counts` starts as the sum of rows 0..f, the window of row 0.
  for (int y = 0; y <= std::min(f, h - 1); ++y) {
    const uint8_t* s = &across[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) counts[x] += s[x];
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* a = work.alpha.row(area.y + y) + area.x;
    uint8_t* c = work.colour.row(area.y + y) + 3 * area.x;
    for (int x = 0; x < w; ++x) {
      // Only transparent pixels are painted, so opaque ones keep their colour; transparent holes
      // within f of an opaque pixel are framed too.
      if (counts[x] > 0 && a[x] == 0) c[3 * x] = colour.b, c[3 * x + 1] = colour.g, c[3 * x + 2] = colour.r, a[x] = 255;
    }
    if (y + f + 1 < h) {
      const uint8_t* s = &across[static_cast<size_t>(y + f + 1) * w];
      for (int x = 0; x < w; ++x) counts[x] += s[x];
    }
    if (y - f >= 0) {
      const uint8_t* s = &across[static_cast<size_t>(y - f) * w];
      for (int x = 0; x < w; ++x) counts[x] -= s[x];
    }
  }
}

Result<Image> ToBgra(ConstImageView v) {
  if (v.format() == PixelFormat::kBgra32) return Image::CopyOf(v);
  return ConvertFormat(v, PixelFormat::kBgra32);
}

void ApplyWatermark(Image& picture, const EdgeEffectsOptions& o) {
  // Opacity is in tenths; 8 becomes lround(8 * 255 / 10.0) = 204 on the 0..255 scale used below.
  if (!o.watermark || o.watermark->empty() || o.watermark_opacity < 1 || o.watermark_opacity > 10) return;
  auto mark = ToBgra(o.watermark->view());
  if (!mark) return;
  if (o.watermark_shadow) {
    // Shift 3, blur 3, intensity 51 percent; on failure the plain mark is used. The shadowed mark
    // is larger, and that larger image is what gets positioned.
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
  // fade_size * 26 capped at one less than either side: fade 2 on 400 x 300 gives 52, on 30 x 300
  // gives 29; max(0, ...) covers a zero-sized picture.
  return std::max(0, std::min({width - 1, height - 1, fade_size * 26}));
}

Point WatermarkPosition(WatermarkAnchor anchor, int pw, int ph, int w, int h, int dx, int dy) {
  // x: anchors 0 and 4 left, 1, 3 and 5 centred, any other value right; y: 0 to 2 top, 3 middle,
  // any other bottom. kBottomRight with a 100 x 50 mark on 800 x 600 and shifts of -35 gives (665,
  // 515).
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
  // For a kBgra32 mark the Fail result leaves `bgra` empty, so the next line reads `mark` itself
  // with no copy; other formats are converted.
  auto bgra = mark.format() == PixelFormat::kBgra32 ? Result<Image>(Fail("")) : ConvertFormat(mark, PixelFormat::kBgra32);
  const ConstImageView m = bgra ? ConstImageView(bgra->view()) : mark;
  const int bpp = BytesPerPixel(picture.format());
  // x0..x1 and y0..y1 are the overlap of mark and picture; with no overlap the loops do nothing.
  const int x0 = std::max(0, at.x);
  const int y0 = std::max(0, at.y);
  const int x1 = std::min(picture.width(), at.x + m.width());
  const int y1 = std::min(picture.height(), at.y + m.height());
  for (int y = y0; y < y1; ++y) {
    const uint8_t* s = m.row(y - at.y) + 4 * (x0 - at.x);
    uint8_t* d = picture.row(y) + bpp * x0;
    for (int x = x0; x < x1; ++x, s += 4, d += bpp) {
      // The mark's alpha is scaled by the opacity, then each channel moves toward the mark by a /
      // 255: white over black at full alpha and opacity 204 gives 204. Only three bytes are
      // written, so a kBgra32 picture keeps its alpha.
      const int a = s[3] * opacity255 / 255;
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] + (s[c] - d[c]) * a / 255);
    }
  }
}

Result<Image> ApplyEdgeEffects(ConstImageView picture, const EdgeEffectsOptions& o, const geo::Region* shapes) {
  // An indexed picture is accepted only with a palette.
  if (picture.empty() || (picture.format() == PixelFormat::kIndexed8 && picture.palette().empty())) {
    return Fail("no picture");
  }
  const int w = picture.width();
  const int h = picture.height();
  const Bgra key = FromColorRef(o.key_colour);
  const bool torn = o.torn_size > 0 && (o.torn_sides & kAllSides);
  const bool fade = o.fade_size > 0 && (o.fade_sides & kAllSides);
  const int frame = o.frame_width > 0 && w > 2 && h > 2 ? o.frame_width : 0;
  // Torn edges alone get a thin outline shadow.
  const bool shadow = o.shadow_blur > 0 || torn;
  // Without blur, the torn-edge shadow uses shift 1, radius 1 and full intensity; ShadowRoom(1, 1)
  // gives 2 pixels before and 4 after.
  const int shift = o.shadow_blur > 0 ? o.shadow_shift : 1;
  const int radius = o.shadow_blur > 0 ? o.shadow_blur : 1;
  // Darkness 1..10 becomes a percentage: the default 7 gives 70, which `scale` turns into 178 out
  // of 255.
  const int intensity = o.shadow_blur > 0 ? std::clamp(o.shadow_darkness, 1, 10) * 10 : 100;
  // 1. One canvas with room for the frame and the shadow from the start: every later step works in
  //    place. Outside the picture is transparent.
  const ShadowMargins room = shadow ? ShadowRoom(shift, radius) : ShadowMargins{};
  // A 400 x 300 picture with frame 4, blur 6 and shift 5 gets reach 12, room 7 before and 17
  // after, origin 11 and a 432 x 332 canvas.
  const int origin = room.before + frame;
  const int cw = w + 2 * frame + room.before + room.after;
  const int ch = h + 2 * frame + room.before + room.after;
  Work work;
  {
    auto colour = Image::Create(cw, ch, PixelFormat::kBgr24);
    if (!colour) return colour;
    auto alpha = Image::Create(cw, ch, PixelFormat::kGray8);
    if (!alpha) return alpha;
    work.colour = std::move(*colour);
    work.alpha = std::move(*alpha);
  }
  work.colour.set_resolution(picture.resolution());
  const Rect pic{origin, origin, w, h};
  // A picture's own transparency is laid on white first; key pixels go now when a later step
  // would take them out anyway and fading does not need them first.
  const bool key_out_now = !fade && (frame > 0 || shadow);
  {
    std::vector<uint8_t> line(size_t(w) * 4);
    const bool bgr = picture.format() == PixelFormat::kBgr24;
    for (int y = 0; y < h; ++y) {
      uint8_t* d = work.colour.row(y + origin) + 3 * origin;
      uint8_t* a = work.alpha.row(y + origin) + origin;
      // Every picture pixel starts opaque; any alpha of its own is removed by flattening onto
      // white below.
      std::memset(a, 255, size_t(w));
      if (bgr) {
        // kBgr24 rows are copied as they are; other formats become BGRA rows and are flattened
        // onto white by their alpha.
        std::memcpy(d, picture.row(y), size_t(w) * 3);
      } else {
        detail::RowToBgra(picture, y, line.data());
        const uint8_t* s = line.data();
        for (int x = 0; x < w; ++x, s += 4) {
          d[3 * x] = s[0], d[3 * x + 1] = s[1], d[3 * x + 2] = s[2];
          TowardWhite(d + 3 * x, s[3]);
        }
      }
      // Without a fade, key pixels are cleared while copying; when neither a frame nor a shadow
      // follows, they are never cleared and keep their colour in the result.
      if (key_out_now) {
        for (int x = 0; x < w; ++x) {
          if (IsKey(d + 3 * x, key)) a[x] = 0;
        }
      }
    }
  }
  // 2. Fading edges.
  if (fade) FadeEdges(work, pic, o.fade_size, o.fade_sides, key);
  // 3. The capture's shapes again: fading painted their outside white.
  if (shapes && shadow) ClearOutsideShapes(work, pic, *shapes);
  // 4, 5. Torn edges.
  if (torn) TearEdges(work, pic, o.torn_size, o.torn_sides, o.seed);
  // With fading, key pixels are taken out only after the tears; FadeEdges has already whitened
  // them unless it returned early, so only key pixels it left match here.
  if (fade && (frame > 0 || shadow)) KeyToTransparent(work, pic, key);
  // 6. Frame.
  const Rect framed{room.before, room.before, w + 2 * frame, h + 2 * frame};
  // `framed` is the picture plus the frame width on each side, with its corner at room.before;
  // PaintFrame searches only there.
  if (frame > 0) PaintFrame(work, framed, frame, FromColorRef(o.frame_colour));
  // 7, 8. Shadow, and everything onto the background, in place.
  std::optional<Image> mask;
  if (shadow) {
    // The mask has the canvas's size: the alpha of `framed` moved by `shift` and blurred, so the
    // frame casts a shadow too.
    auto m = ShadowMask(work.alpha.view(), framed, shift, radius);
    if (!m) return Fail(m.error());
    mask = std::move(*m);
  }
  const Bgra bg = FromColorRef(o.background);
  const int bgc[3] = {bg.b, bg.g, bg.r};
  const uint32_t scale = static_cast<uint32_t>(intensity * 255 / 100);
  for (int y = 0; y < ch; ++y) {
    const uint8_t* m = mask ? mask->row(y) : nullptr;
    const uint8_t* al = work.alpha.row(y);
    uint8_t* d = work.colour.row(y);
    for (int x = 0; x < cw; ++x, d += 3) {
      if (al[x] == 255) continue;  // opaque pixels stay exactly as they are
      uint8_t p[4] = {d[0], d[1], d[2], al[x]};
      // A transparent pixel under mask 200 at scale 178 gets shadow (200 * 178 + 127) / 255 = 140;
      // OverShadow gives black at alpha 140, which on white flattens to 255 - 35700 / 256 = 116.
      if (m) OverShadow(p, (m[x] * scale + 127) / 255, p);
      const int a = p[3];
      // A pixel the shadow made fully opaque is written without flattening.
      if (a == 255) {
        d[0] = p[0], d[1] = p[1], d[2] = p[2];
        continue;
      }
      // The editor's flattening rule.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(bgc[k] + (p[k] - bgc[k]) * a / 256);
    }
  }
  // The result is the colour plane, kBgr24 at cw x ch, larger than the input whenever a frame or
  // shadow is on.
  Image out = std::move(work.colour);
  // 9. Watermark.
  ApplyWatermark(out, o);
  return out;
}

Result<Image> ApplyEditorEdgeEffects(ConstImageView picture, EdgeEffectsOptions o, const geo::Region* shapes) {
  if (picture.empty()) return Fail("no picture");
  // `o` is a copy, so forcing the key to blue leaves the caller's options as they were.
  o.key_colour = kKeyBlue;
  if (picture.format() == PixelFormat::kBgra32 && picture.width() > 2 && picture.height() > 2 &&
      o.shadow_blur > 0 && o.frame_width <= 0) {
    bool see_through = false;
    for (int y = 0; y < picture.height() && !see_through; ++y) {
      const uint8_t* p = picture.row(y);
      for (int x = 0; x < picture.width(); ++x) {
        // One alpha below 200 is enough to take the shadow-only path.
        if (p[4 * x + 3] < 200) {
          see_through = true;
          break;
        }
      }
    }
    if (see_through) {
      // This path returns kBgra32 with the picture's transparency kept and the canvas grown by the
      // shadow's room; no fade, tear or key is applied.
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
    // Everything starts as key blue and only the shapes' rects receive picture pixels, so outside
    // the shapes is key colour, which ApplyEdgeEffects treats as outside.
    Fill(canvas->view(), canvas->view().bounds(), FromColorRef(kKeyBlue));
    // The shapes are clipped to the picture so every copied rect lies inside both images.
    for (const geo::Rect& r : shapes->ClipTo({0, 0, flat->width(), flat->height()}).Rects()) {
      for (int y = r.top; y < r.bottom; ++y) {
        std::memcpy(canvas->row(y) + 3 * r.left, flat->row(y) + 3 * r.left, size_t(r.Width()) * 3);
      }
    }
    return ApplyEdgeEffects(canvas->view(), o, shapes);
  }
  // Without shapes or with no edge effect the picture goes straight in, and `shapes` are not
  // passed on.
  return ApplyEdgeEffects(picture, o, nullptr);
}

}  // namespace cv::effects
