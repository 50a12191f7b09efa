/*
 * Pixel-level geometry and colour operations on image views: row packing between 32- and 24-bit
 * layouts, crops, fills, masked blends, alpha flattening, flips, quarter turns, free-angle
 * rotation with resampling, canvas placement, grey and negative. Functions returning Result<Image>
 * build a fresh image and carry over the source's resolution, plus the palette for indexed quarter
 * turns. Status and void functions rewrite the view's bytes in place. Free rotation and canvas
 * placement first use ConvertFormat to bring the source to the format they write, so their inner
 * loops only copy or resample whole pixels of one layout.
 */
#include "core/image/transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/image/codec_internal.h"

namespace cv {

// The word shifts in PackBgrxRow and UnpackBgrRow assume that the first byte in memory is the low
// byte of a uint32_t. On a big-endian target they would scramble the channels, so the build stops
// instead.
static_assert(std::endian::native == std::endian::little, "the row packing below reads pixels as words");

// Four pixels at a time as whole words (little-endian: a 32-bit pixel reads 0x00RRGGBB), then the
// rest byte by byte.
void PackBgrxRow(const uint8_t* bgrx, uint8_t* bgr, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4, bgrx += 16, bgr += 12) {
    uint32_t p[4];
    // memcpy into words keeps the 32-bit loads and stores free of alignment and aliasing limits on
    // the byte pointers.
    std::memcpy(p, bgrx, 16);
    // For each group of four pixels, out[0] holds pixel 0's B, G, R and pixel 1's B. out[1] holds
    // pixel 1's G, R and pixel 2's B, G. out[2] holds pixel 2's R and pixel 3's B, G, R. So 16
    // source bytes become 12, and every fourth byte is dropped.
    const uint32_t out[3] = {(p[0] & 0xFFFFFFu) | (p[1] << 24), ((p[1] >> 8) & 0xFFFFu) | (p[2] << 16),
                             ((p[2] >> 16) & 0xFFu) | (p[3] << 8)};
    std::memcpy(bgr, out, 12);
  }
  // The tail handles the 0 to 3 pixels left when width is not a multiple of 4. A width of 0 or
  // less runs neither loop.
  for (; x < width; ++x, bgrx += 4, bgr += 3) {
    bgr[0] = bgrx[0];
    bgr[1] = bgrx[1];
    bgr[2] = bgrx[2];
  }
}

void UnpackBgrRow(const uint8_t* bgr, uint8_t* bgrx, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4, bgr += 12, bgrx += 16) {
    uint32_t in[3];
    std::memcpy(in, bgr, 12);
    // This is the inverse split: each 24-bit group is masked or shifted into the low three bytes
    // of a word. The word's top byte stays 0 and becomes the unused fourth byte.
    const uint32_t p[4] = {in[0] & 0xFFFFFFu, (in[0] >> 24) | ((in[1] & 0xFFFFu) << 8),
                           (in[1] >> 16) | ((in[2] & 0xFFu) << 16), in[2] >> 8};
    std::memcpy(bgrx, p, 16);
  }
  for (; x < width; ++x, bgr += 3, bgrx += 4) {
    bgrx[0] = bgr[0];
    bgrx[1] = bgr[1];
    bgrx[2] = bgr[2];
    bgrx[3] = 0;
  }
}

namespace {

// kIndexed8 is the only format treated as not colour. The operations below that write or blend raw
// channel bytes reject it.
bool IsColorFormat(PixelFormat f) { return f != PixelFormat::kIndexed8; }

// The format of a new canvas that must hold the source's pixels and a fill colour.
PixelFormat CanvasFormat(PixelFormat src, Bgra fill) {
  // Example: a kGray8 source with fill (200,200,200,255) stays kGray8. With an opaque red fill it
  // becomes kBgr24, so the corners keep their colour. Any fill with alpha below 255, or a kBgra32
  // source, gives kBgra32. An indexed source never keeps its format.
  const bool gray_fill = fill.r == fill.g && fill.g == fill.b;
  if (src == PixelFormat::kBgra32 || fill.a != 255) return PixelFormat::kBgra32;
  if (src == PixelFormat::kGray8 && gray_fill) return PixelFormat::kGray8;
  return PixelFormat::kBgr24;
}

// Grey takes the luminance of c and kBgr24 drops alpha. kBgra32 copies the four bytes of c in
// member order. kIndexed8 leaves the row untouched, and neither caller here passes it: Fill
// rejects it and CanvasFormat never returns it.
void FillRow(uint8_t* d, int n, PixelFormat f, Bgra c) {
  switch (f) {
    case PixelFormat::kGray8:
      std::memset(d, Luma(c.r, c.g, c.b), size_t(n));
      break;
    case PixelFormat::kBgr24:
      for (int x = 0; x < n; ++x, d += 3) d[0] = c.b, d[1] = c.g, d[2] = c.r;
      break;
    case PixelFormat::kBgra32:
      for (int x = 0; x < n; ++x, d += 4) std::memcpy(d, &c, 4);
      break;
    case PixelFormat::kIndexed8:
      break;
  }
}

}  // namespace

// Only an empty overlap between r and the image is an error; a rectangle partly outside yields the
// overlapping part.
Result<Image> Crop(ConstImageView v, const Rect& r) {
  const ConstImageView part = v.Sub(r);
  if (part.empty()) return Fail("the crop rectangle lies outside the image");
  return Image::CopyOf(part);
}

// The indexed check comes first because FillRow has no palette index to write for a colour.
Status Fill(ImageView v, const Rect& r, Bgra color) {
  if (!IsColorFormat(v.format())) return Fail("cannot fill an indexed image");
  const ImageView part = v.Sub(r);
  for (int y = 0; y < part.height(); ++y) FillRow(part.row(y), part.width(), part.format(), color);
  return {};
}

Status CopyWithMask(ConstImageView src, ConstImageView mask, ImageView dst, Point at) {
  if (src.format() != dst.format() || !IsColorFormat(src.format())) {
    return Fail("masked copy needs two images of the same colour format");
  }
  if (mask.format() != PixelFormat::kGray8 || mask.width() != src.width() ||
      mask.height() != src.height()) {
    return Fail("the mask must be a grey image of the source's size");
  }
  // sy and sx0 map the clipped target back into src and mask coordinates. With at.x = -3 and
  // target.x = 0, src and mask are read from column 3.
  const Rect target = Intersect(Rect{at.x, at.y, src.width(), src.height()}, dst.bounds());
  const int bpp = BytesPerPixel(src.format());
  for (int y = 0; y < target.height; ++y) {
    const int sy = target.y - at.y + y;
    const int sx0 = target.x - at.x;
    const uint8_t* s = src.row(sy) + sx0 * bpp;
    const uint8_t* m = mask.row(sy) + sx0;
    uint8_t* d = dst.row(target.y + y) + target.x * bpp;
    for (int x = 0; x < target.width; ++x, s += bpp, d += bpp) {
      const unsigned w = m[x];
      // Full and zero weights skip the arithmetic: 255 copies the pixel as it is, and 0 leaves dst
      // untouched.
      if (w == 255) {
        std::memcpy(d, s, size_t(bpp));
      } else if (w != 0) {
        for (int c = 0; c < bpp; ++c) {
          // This is a rounded weighted average per byte, alpha included for kBgra32. Example: s =
          // 200, d = 100, w = 128 gives (25600 + 12700 + 127) / 255 = 150.
          d[c] = static_cast<uint8_t>((s[c] * w + d[c] * (255 - w) + 127) / 255);
        }
      }
    }
  }
  return {};
}

Result<Image> Flatten(ConstImageView v, Bgra bg) {
  if (v.empty()) return Fail("nothing to flatten");
  auto out = Image::Create(v.width(), v.height(), PixelFormat::kBgr24);
  if (!out) return out;
  out->set_resolution(v.resolution());
  const int bgc[3] = {bg.b, bg.g, bg.r};
  // Rows of formats other than kBgra32 are expanded by RowToBgra into this buffer of four bytes
  // per pixel; kBgra32 rows are read in place.
  std::vector<uint8_t> line(size_t(v.width()) * 4);
  for (int y = 0; y < v.height(); ++y) {
    const uint8_t* s = line.data();
    if (v.format() == PixelFormat::kBgra32) {
      s = v.row(y);
    } else {
      detail::RowToBgra(v, y, line.data());
    }
    uint8_t* d = out->row(y);
    for (int x = 0; x < v.width(); ++x, d += 3, s += 4) {
      // Example on a white background: a = 128 and channel 0 give 255 + (-255 * 128) / 256 = 255 -
      // 127 = 128, since the division truncates toward zero. a = 0 gives the background exactly.
      const int a = s[3];
      if (a == 255) {  // opaque pixels are left exact
        d[0] = s[0], d[1] = s[1], d[2] = s[2];
        continue;
      }
      // Truncating division, as the blend was always done.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(bgc[k] + (s[k] - bgc[k]) * a / 256);
    }
  }
  return out;
}

// Two pointers start at a row's first and last pixels and swap them byte by byte while moving
// inward. The middle pixel of an odd width stays put, and rows of width 0 or 1 are never touched.
void FlipHorizontal(ImageView v) {
  const int bpp = BytesPerPixel(v.format());
  for (int y = 0; y < v.height(); ++y) {
    uint8_t* l = v.row(y);
    uint8_t* r = l + (v.width() - 1) * bpp;
    for (; l < r; l += bpp, r -= bpp) {
      for (int c = 0; c < bpp; ++c) std::swap(l[c], r[c]);
    }
  }
}

void FlipVertical(ImageView v) {
  const size_t n = size_t(v.width()) * BytesPerPixel(v.format());
  std::vector<uint8_t> tmp(n);
  // Rows are swapped pairwise from the outside in through one row-sized buffer. An odd height
  // leaves the middle row in place, and a height of 0 or 1 swaps nothing.
  for (int top = 0, bottom = v.height() - 1; top < bottom; ++top, --bottom) {
    std::memcpy(tmp.data(), v.row(top), n);
    std::memcpy(v.row(top), v.row(bottom), n);
    std::memcpy(v.row(bottom), tmp.data(), n);
  }
}

Result<Image> Rotate(ConstImageView v, QuarterTurn turn) {
  if (v.empty()) return Fail("nothing to rotate");
  // Turns of 90 and 270 degrees swap width and height, and the resolution's x and y with them. A
  // 180-degree turn keeps both.
  const bool swap = turn != QuarterTurn::k180;
  const int w = v.width(), h = v.height();
  auto out = Image::Create(swap ? h : w, swap ? w : h, v.format());
  if (!out) return out;
  // Indexed pixels are copied as indices, so the palette must travel with them.
  if (v.format() == PixelFormat::kIndexed8) out->set_palette(v.palette());
  const Resolution r = v.resolution();
  out->set_resolution(swap ? Resolution{r.y, r.x} : r);
  const int bpp = BytesPerPixel(v.format());
  // Walk the destination row by row (sequential writes); blocks keep the source reads cached.
  constexpr int kBlock = 64;
  const int ow = out->width(), oh = out->height();
  // The destination is covered in kBlock x kBlock tiles. Within a tile, the source pixels read
  // stay inside a 64 by 64 region for every turn.
  for (int by = 0; by < oh; by += kBlock) {
    for (int bx = 0; bx < ow; bx += kBlock) {
      for (int y = by; y < std::min(oh, by + kBlock); ++y) {
        uint8_t* d = out->row(y) + bx * bpp;
        for (int x = bx; x < std::min(ow, bx + kBlock); ++x, d += bpp) {
          int sx, sy;
          switch (turn) {
            // Each case maps a destination pixel back to its source pixel. Example for k90 on a 4
            // x 3 source (a 3 x 4 output): output (0, 0) reads source (0, 2), the bottom-left
            // pixel, which a clockwise turn puts at the top-left. The default case serves k270.
            case QuarterTurn::k90: sx = y, sy = h - 1 - x; break;
            case QuarterTurn::k180: sx = w - 1 - x, sy = h - 1 - y; break;
            default: sx = w - 1 - y, sy = x; break;
          }
          std::memcpy(d, v.row(sy) + sx * bpp, size_t(bpp));
        }
      }
    }
  }
  return out;
}

RotatedSize RotatedBounds(int width, int height, double degrees) {
  const double rad = degrees * std::numbers::pi / 180.0;
  // The bounding box mixes both sides by |cos| and |sin|. Example: 100 x 50 at 45 degrees gives
  // 0.7071 * 150 = 106.07 each way, so 107 x 107.
  const double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
  // The small tolerance keeps 90-degree multiples and near-exact sizes from growing by one.
  const double w = width * c + height * s, h = width * s + height * c;
  return RotatedSize{static_cast<int>(std::ceil(w - 1e-6)), static_cast<int>(std::ceil(h - 1e-6))};
}

namespace {

// Catmull-Rom weights for the four taps around a fractional position t in [0, 1).
void CubicWeights(float t, float w[4]) {
  // The four weights sum to 1 for any t, so flat areas keep their value. At t = 0 they are {0, 1,
  // 0, 0}, an exact sample. The outer weights are negative between taps, so results can overshoot,
  // and the caller clamps them.
  const float t2 = t * t, t3 = t2 * t;
  w[0] = -0.5f * t3 + t2 - 0.5f * t;
  w[1] = 1.5f * t3 - 2.5f * t2 + 1.0f;
  w[2] = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
  w[3] = 0.5f * t3 - 0.5f * t2;
}

}  // namespace

Result<Image> RotateByAngle(ConstImageView v, double degrees, Bgra fill, Interpolation quality) {
  if (v.empty()) return Fail("nothing to rotate");
  if (!std::isfinite(degrees)) return Fail("invalid angle");
  // fmod keeps the sign of degrees, so -90 first gives -90 and then 270, a clockwise three-quarter
  // turn.
  double turn = std::fmod(degrees, 360.0);
  if (turn < 0) turn += 360.0;
  // opaque_out drops alpha from the result when the fill is opaque and HasTransparency reports
  // none for the source. It also decides the format of the quarter-turn results, which draw no
  // fill.
  const bool opaque_out = fill.a == 255 && !HasTransparency(v);
  const PixelFormat out_format = opaque_out ? PixelFormat::kBgr24 : PixelFormat::kBgra32;
  // Quarter turns are exact copies, without resampling.
  for (int q = 0; q < 4; ++q) {
    // The q == 0 test also accepts a remainder just below 360, such as the one 359.9999999999
    // leaves. A match converts the source and, unless q is 0, hands it to Rotate.
    if (std::fabs(turn - q * 90.0) < 1e-9 || (q == 0 && std::fabs(turn - 360.0) < 1e-9)) {
      Result<Image> src = ConvertFormat(v, out_format);
      if (!src || q == 0) return src;
      return Rotate(src->view(), q == 1 ? QuarterTurn::k90 : q == 2 ? QuarterTurn::k180 : QuarterTurn::k270);
    }
  }
  const RotatedSize size = RotatedBounds(v.width(), v.height(), degrees);
  // Resampling always reads a kBgra32 copy, so tap() handles one layout; indexed and grey sources
  // are expanded here.
  auto work = ConvertFormat(v, PixelFormat::kBgra32);
  if (!work) return work;
  auto out = Image::Create(size.width, size.height, out_format);
  if (!out) return out;
  out->set_resolution(v.resolution());

  // Sample in premultiplied space so that transparent pixels lend no colour to their neighbours.
  const int sw = v.width(), sh = v.height();
  struct Px {
    float c[4];
  };
  const float fa = fill.a / 255.0f;
  // The fill is premultiplied like the source taps: its colour is multiplied by alpha / 255, and
  // alpha is kept on 0..255.
  const Px fill_pm{{fill.b * fa, fill.g * fa, fill.r * fa, float(fill.a)}};
  const Image& src = *work;
  auto tap = [&](int x, int y) -> Px {
    // Taps outside the source return the fill. This is how the corners and the blended edges get
    // their colour.
    if (x < 0 || y < 0 || x >= sw || y >= sh) return fill_pm;
    const uint8_t* p = src.row(y) + x * 4;
    const float a = p[3] / 255.0f;
    return Px{{p[0] * a, p[1] * a, p[2] * a, float(p[3])}};
  };

  const double rad = degrees * std::numbers::pi / 180.0;
  const float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
  const float scx = sw / 2.0f, scy = sh / 2.0f;
  const float dcx = size.width / 2.0f, dcy = size.height / 2.0f;
  const int obpp = BytesPerPixel(out_format);
  for (int y = 0; y < size.height; ++y) {
    uint8_t* d = out->row(y);
    for (int x = 0; x < size.width; ++x, d += obpp) {
      // Inverse of a clockwise turn (y grows downwards), from pixel centres.
      const float dx = x + 0.5f - dcx, dy = y + 0.5f - dcy;
      // The destination pixel centre, taken relative to the destination centre, is turned back by
      // the angle and moved to the source centre. Subtracting 0.5 returns to pixel-index
      // coordinates, where integer values are pixel centres.
      const float sx = dx * cs + dy * sn + scx - 0.5f;
      const float sy = -dx * sn + dy * cs + scy - 0.5f;
      float acc[4] = {0, 0, 0, 0};
      if (quality == Interpolation::kNearest) {
        // floor(s + 0.5) picks the nearest pixel, with halves going up.
        const Px p = tap(static_cast<int>(std::floor(sx + 0.5f)), static_cast<int>(std::floor(sy + 0.5f)));
        std::copy(p.c, p.c + 4, acc);
      } else if (quality == Interpolation::kBilinear) {
        const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
        const float fx = sx - x0, fy = sy - y0;
        // These are the bilinear weights of the 2 x 2 neighbours; they sum to 1.
        const float wts[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        const Px ps[4] = {tap(x0, y0), tap(x0 + 1, y0), tap(x0, y0 + 1), tap(x0 + 1, y0 + 1)};
        for (int k = 0; k < 4; ++k) {
          for (int c = 0; c < 4; ++c) acc[c] += ps[k].c[c] * wts[k];
        }
      } else {
        const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
        float wx[4], wy[4];
        CubicWeights(sx - x0, wx);
        CubicWeights(sy - y0, wy);
        // The bicubic path reads a 4 x 4 neighbourhood from x0 - 1 to x0 + 2. Each row is filtered
        // along x, then the four row results are combined along y.
        for (int j = 0; j < 4; ++j) {
          float rowacc[4] = {0, 0, 0, 0};
          for (int i = 0; i < 4; ++i) {
            const Px p = tap(x0 - 1 + i, y0 - 1 + j);
            for (int c = 0; c < 4; ++c) rowacc[c] += p.c[c] * wx[i];
          }
          for (int c = 0; c < 4; ++c) acc[c] += rowacc[c] * wy[j];
        }
      }
      // Cubic overshoot can push alpha outside 0..255. Clamping it first keeps both the division
      // and the stored byte in range. A zero alpha leaves the colour 0.
      const float a = std::clamp(acc[3], 0.0f, 255.0f);
      const float inv = a > 0 ? 255.0f / a : 0.0f;
      for (int c = 0; c < 3; ++c) {
        // Premultiplied sums are divided back to straight colour. For example, acc 64 with a = 128
        // gives 127.5, stored as 128. Opaque output uses the sums without this division.
        const float value = opaque_out ? acc[c] : acc[c] * inv;
        d[c] = static_cast<uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
      }
      if (obpp == 4) d[3] = static_cast<uint8_t>(a + 0.5f);
    }
  }
  return out;
}

Result<Image> PlaceOnCanvas(ConstImageView v, int width, int height, Point offset, Bgra fill) {
  if (v.empty()) return Fail("nothing to place");
  const PixelFormat f = CanvasFormat(v.format(), fill);
  auto canvas = Image::Create(width, height, f);
  if (!canvas) return canvas;
  canvas->set_resolution(v.resolution());
  // The whole canvas is painted first; the image then overwrites only the part of it that falls
  // inside the canvas.
  for (int y = 0; y < height; ++y) FillRow(canvas->row(y), width, f, fill);
  const Rect target = Intersect(Rect{offset.x, offset.y, v.width(), v.height()}, canvas->view().bounds());
  if (target.empty()) return canvas;
  // The source part starts at target minus offset: with offset.x = -10 and target.x = 0, reading
  // starts at source column 10.
  const ConstImageView part =
      v.Sub(Rect{target.x - offset.x, target.y - offset.y, target.width, target.height});
  Image converted;
  ConstImageView src = part;
  // The visible part is converted when its format differs from the canvas, as for an indexed
  // image, a grey image on a coloured fill, or a kBgr24 image on a translucent fill. That way the
  // rows below are plain byte copies.
  if (part.format() != f) {
    auto c = ConvertFormat(part, f);
    if (!c) return c;
    converted = std::move(*c);
    src = converted.view();
  }
  const int bpp = BytesPerPixel(f);
  for (int y = 0; y < target.height; ++y) {
    std::memcpy(canvas->row(target.y + y) + target.x * bpp, src.row(y), size_t(target.width) * bpp);
  }
  return canvas;
}

Status Grayscale(ImageView v) {
  if (!IsColorFormat(v.format())) return Fail("convert an indexed image before greying it");
  if (v.format() == PixelFormat::kGray8) return {};
  const int bpp = BytesPerPixel(v.format());
  for (int y = 0; y < v.height(); ++y) {
    uint8_t* p = v.row(y);
    // Bytes lie in B, G, R order, hence p[2], p[1], p[0] for Luma. A kBgra32 pixel's fourth byte
    // is left untouched.
    for (int x = 0; x < v.width(); ++x, p += bpp) p[0] = p[1] = p[2] = Luma(p[2], p[1], p[0]);
  }
  return {};
}

Status Negate(ImageView v) {
  if (!IsColorFormat(v.format())) return Fail("use NegatePalette on an indexed image");
  const int bpp = BytesPerPixel(v.format());
  // Only colour bytes are inverted: 1 for kGray8, 3 for kBgr24 and kBgra32, which leaves alpha as
  // it is.
  const int channels = std::min(bpp, 3);
  for (int y = 0; y < v.height(); ++y) {
    uint8_t* p = v.row(y);
    for (int x = 0; x < v.width(); ++x, p += bpp) {
      for (int c = 0; c < channels; ++c) p[c] = static_cast<uint8_t>(255 - p[c]);
    }
  }
  return {};
}

void NegatePalette(Image& img) {
  // The palette is inverted on a copy and then set back, and each entry keeps its alpha.
  Palette p = img.palette();
  for (Bgra& c : p) c = Bgra{uint8_t(255 - c.b), uint8_t(255 - c.g), uint8_t(255 - c.r), c.a};
  img.set_palette(std::move(p));
}

}  // namespace cv
