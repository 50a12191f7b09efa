/*
 * Paints each output pixel from the view mapping alone. Run works out once which image columns
 * each screen column samples (SamplesFor), then for each screen row finds the sampled image rows
 * and passes both to Row, which is specialised on the pixel format. Row adds up alpha-weighted
 * colours in an Accum and lays the result over the background. Screen rows or columns that miss
 * the image get BackgroundAt directly. With a selection, Selection then dims the pixels outside it
 * and dashes its border, using a table of image columns built once per call.
 */
#include "core/view/view_render.h"

#include <algorithm>
#include <array>
#include <vector>

namespace cv::view {

namespace {

constexpr int kMaxSamples = 4;

// Rounds the quotient down instead of toward zero: FloorDiv(-1, 4) gives q = 0, the remainder is
// nonzero and the signs differ, so q becomes -1. Content left of or above the origin therefore
// gets negative indices, and no square or pixel is doubled around zero. b must not be 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// The image pixels one screen column (or row) takes its colour from.
struct Samples {
  int count = 0;  // 0: outside the image
  // Image indices in increasing order; only the first `count` entries are meaningful.
  std::array<int, kMaxSamples> at{};
};

// Without `reduce`, ContentToImage gives the one pixel under the screen pixel. With it, the screen
// pixel covers image pixels [content*d/milli, (content+1)*d/milli), at least one wide and clipped
// to the image. Spans of up to 4 pixels are taken whole; longer spans give 4 evenly spaced
// samples.
Samples SamplesFor(const ZoomScale& scale, int64_t content, int image_size, bool reduce) {
  Samples s;
  if (!reduce) {
    const int64_t i = scale.ContentToImage(content);
    if (i < 0 || i >= image_size) return s;
    s.count = 1;
    s.at[0] = static_cast<int>(i);
    return s;
  }
  const int64_t d = ZoomScale::kDenominator;
  int64_t first = FloorDiv(content * d, scale.milli());
  int64_t last = std::max(first + 1, FloorDiv((content + 1) * d, scale.milli()));
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, image_size);
  // A span lying wholly outside the image leaves count 0, and the caller paints background there.
  if (first >= last) return s;
  const int64_t n = last - first;
  if (n <= kMaxSamples) {
    s.count = static_cast<int>(n);
    for (int k = 0; k < s.count; ++k) s.at[k] = static_cast<int>(first + k);
  } else {
    s.count = kMaxSamples;
    // Takes the middle of each quarter: for n = 10, (2k+1)*10/8 gives offsets 1, 3, 6 and 8 from
    // `first`.
    for (int k = 0; k < kMaxSamples; ++k) s.at[k] = static_cast<int>(first + (2 * k + 1) * n / (2 * kMaxSamples));
  }
  return s;
}

// At most 16 samples of at most 255*255 each, so the sums stay near 1.04 million, far below the
// uint32 limit.
struct Accum {
  uint32_t b = 0, g = 0, r = 0, a = 0;  // colours weighted by alpha; a = sum of alpha
};

// Opaque formats add colour times 255 and alpha 255, so every format shares one scale on which
// full coverage is 255 per sample. Palette pixels use their entry's own alpha.
template <PixelFormat F>
inline void AddPixel(const uint8_t* row, int x, const Bgra* palette, Accum& acc) {
  if constexpr (F == PixelFormat::kBgr24) {
    const uint8_t* p = row + x * 3;
    acc.b += p[0] * 255u;
    acc.g += p[1] * 255u;
    acc.r += p[2] * 255u;
    acc.a += 255u;
  } else if constexpr (F == PixelFormat::kBgra32) {
    const uint8_t* p = row + x * 4;
    const uint32_t a = p[3];
    acc.b += p[0] * a;
    acc.g += p[1] * a;
    acc.r += p[2] * a;
    acc.a += a;
  } else if constexpr (F == PixelFormat::kGray8) {
    const uint32_t v = row[x] * 255u;
    acc.b += v;
    acc.g += v;
    acc.r += v;
    acc.a += 255u;
  } else {
    const Bgra& c = palette[row[x]];
    acc.b += c.b * uint32_t{c.a};
    acc.g += c.g * uint32_t{c.a};
    acc.r += c.r * uint32_t{c.a};
    acc.a += c.a;
  }
}

// Lays premultiplied sums over `bg` and rounds. With one sample (full = 255), alpha 0 and bg 100:
// (0 + 100*255 + 127) / 255 = 100. With colour 200 at alpha 255: (200*255 + 127) / 255 = 200.
inline uint8_t Compose(uint32_t weighted, uint32_t alpha_sum, uint32_t full, uint8_t bg) {
  return static_cast<uint8_t>((weighted + uint64_t{bg} * (full - alpha_sum) + full / 2) / full);
}

inline int64_t ChessIndex(int64_t v, int square) { return FloorDiv(v, square); }

class Renderer {
 public:
  // Unused palette slots stay opaque black, so every possible index byte reads a defined entry. A
  // mask of the wrong format or size switches the whole selection off, so Inside never indexes
  // past the mask.
  Renderer(ConstImageView image, const ViewMapping& m, const RenderOptions& o) : image_(image), m_(m), o_(o) {
    palette_.fill(Bgra{0, 0, 0, 255});
    if (image.format() == PixelFormat::kIndexed8) {
      const Palette& p = image.palette();
      for (size_t i = 0; i < p.size() && i < palette_.size(); ++i) palette_[i] = p[i];
    }
    const SelectionOverlay* sel = o.selection;
    has_selection_ = sel && !sel->bounds.empty();
    if (has_selection_ && !sel->mask.empty() &&
        (sel->mask.format() != PixelFormat::kGray8 || sel->mask.width() != sel->bounds.width() ||
         sel->mask.height() != sel->bounds.height())) {
      has_selection_ = false;  // a mask that does not fit its bounds is not shown
    }
  }

  void Run(const IntRect& area, ImageView out) {
    const int w = area.width();
    // Averaging applies only below 100 %, that is when milli is under kDenominator.
    const bool reduce = o_.smooth_reduction && m_.scale().milli() < ZoomScale::kDenominator;
    // An image whose size differs from the mapping's is treated as absent, and every pixel becomes
    // background.
    const bool have_image = !image_.empty() && image_.width() == m_.image_width() &&
                            image_.height() == m_.image_height();
    std::vector<Samples> cols(static_cast<size_t>(w));
    if (have_image) {
      for (int x = 0; x < w; ++x) {
        cols[static_cast<size_t>(x)] =
            SamplesFor(m_.scale(), int64_t{area.left + x} - m_.origin_x(), image_.width(), reduce);
      }
    }
    std::vector<int> sel_columns;
    if (has_selection_) {
      // Holds w + 2 entries for client columns area.left - 1 through area.left + w. Columns just
      // outside `area` are included, so a strip repaint draws the same outline as a full repaint.
      sel_columns.resize(static_cast<size_t>(w) + 2);
      for (int x = 0; x < w + 2; ++x) sel_columns[static_cast<size_t>(x)] = m_.ViewToImageX(area.left - 1 + x);
    }
    for (int y = 0; y < area.height(); ++y) {
      const int cy = area.top + y;
      uint8_t* dst = out.row(y);
      Samples rows;
      if (have_image) rows = SamplesFor(m_.scale(), int64_t{cy} - m_.origin_y(), image_.height(), reduce);
      // The whole row is background and its selection pass is skipped.
      if (rows.count == 0) {
        for (int x = 0; x < w; ++x) Put(dst + x * 4, BackgroundAt(m_, o_, area.left + x, cy));
        continue;
      }
      switch (image_.format()) {
        case PixelFormat::kBgr24: Row<PixelFormat::kBgr24>(area.left, cy, cols, rows, dst); break;
        case PixelFormat::kBgra32: Row<PixelFormat::kBgra32>(area.left, cy, cols, rows, dst); break;
        case PixelFormat::kGray8: Row<PixelFormat::kGray8>(area.left, cy, cols, rows, dst); break;
        case PixelFormat::kIndexed8: Row<PixelFormat::kIndexed8>(area.left, cy, cols, rows, dst); break;
      }
      if (has_selection_) Selection(area.left, cy, w, sel_columns, dst);
    }
  }

 private:
  static void Put(uint8_t* p, Bgra c) {
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    p[3] = 255;
  }

  template <PixelFormat F>
  void Row(int x0, int cy, const std::vector<Samples>& cols, const Samples& rows, uint8_t* dst) {
    // For formats without alpha, and for pixels whose samples were all fully opaque (acc.a ==
    // full), no background shows through.
    const bool opaque = F == PixelFormat::kBgr24 || F == PixelFormat::kGray8;
    const Bgra plain = o_.background;
    for (size_t x = 0; x < cols.size(); ++x) {
      const Samples& c = cols[x];
      uint8_t* p = dst + x * 4;
      if (c.count == 0) {
        Put(p, BackgroundAt(m_, o_, x0 + static_cast<int>(x), cy));
        continue;
      }
      Accum acc;
      for (int j = 0; j < rows.count; ++j) {
        const uint8_t* src = image_.row(rows.at[j]);
        for (int i = 0; i < c.count; ++i) AddPixel<F>(src, c.at[i], palette_.data(), acc);
      }
      // 255 per sample: 2 rows by 3 columns gives 1530.
      const uint32_t full = 255u * static_cast<uint32_t>(rows.count * c.count);
      if (opaque || acc.a == full) {
        p[0] = static_cast<uint8_t>((acc.b + full / 2) / full);
        p[1] = static_cast<uint8_t>((acc.g + full / 2) / full);
        p[2] = static_cast<uint8_t>((acc.r + full / 2) / full);
        p[3] = 255;
      } else {
        // The chessboard depends on position, so it is looked up only for pixels that need it.
        const Bgra bg = o_.chessboard ? BackgroundAt(m_, o_, x0 + static_cast<int>(x), cy) : plain;
        p[0] = Compose(acc.b, acc.a, full, bg.b);
        p[1] = Compose(acc.g, acc.a, full, bg.g);
        p[2] = Compose(acc.r, acc.a, full, bg.r);
        p[3] = 255;
      }
    }
  }

  // Whether image pixel (ix, iy) lies inside the selection.
  bool Inside(int ix, int iy) const {
    // Pixels beyond the image count as outside, so neighbour tests at the image edge draw an
    // outline there.
    if (ix < 0 || iy < 0 || ix >= m_.image_width() || iy >= m_.image_height()) return false;
    const SelectionOverlay& s = *o_.selection;
    if (ix < s.bounds.left || ix >= s.bounds.right || iy < s.bounds.top || iy >= s.bounds.bottom) return false;
    if (s.mask.empty()) return true;
    return s.mask.row(iy - s.bounds.top)[ix - s.bounds.left] >= 128;
  }

  // `ix` holds the image column of client columns x0 - 1 .. x0 + w.
  void Selection(int x0, int cy, int w, const std::vector<int>& ix, uint8_t* dst) const {
    // Rows and columns outside the image are left alone. A selected pixel is on the border when
    // the image pixel under any of its four neighbouring screen pixels is outside. When zoomed in,
    // the outline is therefore one screen pixel wide, along the inner edge.
    const SelectionOverlay& s = *o_.selection;
    const int iy = m_.ViewToImageY(cy);
    if (iy < 0 || iy >= m_.image_height()) return;
    const int iy_up = m_.ViewToImageY(cy - 1);
    const int iy_down = m_.ViewToImageY(cy + 1);
    for (int x = 0; x < w; ++x) {
      const int here = ix[static_cast<size_t>(x) + 1];
      if (here < 0 || here >= m_.image_width()) continue;
      uint8_t* p = dst + x * 4;
      if (!Inside(here, iy)) {
        if (s.dim_outside) {
          // 70 % brightness.
          p[0] = static_cast<uint8_t>(p[0] * 179 / 256);
          p[1] = static_cast<uint8_t>(p[1] * 179 / 256);
          p[2] = static_cast<uint8_t>(p[2] * 179 / 256);
        }
        continue;
      }
      if (!s.outline) continue;
      if (Inside(ix[static_cast<size_t>(x)], iy) && Inside(ix[static_cast<size_t>(x) + 2], iy) &&
          Inside(here, iy_up) && Inside(here, iy_down)) {
        continue;
      }
      // Dashes fixed to the content, so they scroll with the image.
      const int cx = x0 + x;
      const int64_t along = (int64_t{cx} - m_.origin_x()) + (int64_t{cy} - m_.origin_y()) + s.dash_phase;
      // Content x + y + phase, in runs of 4, gives diagonal stripes: along 0 to 3 is white, 4 to 7
      // is black.
      const uint8_t v = (FloorDiv(along, 4) & 1) ? 0 : 255;
      p[0] = p[1] = p[2] = v;
    }
  }

  ConstImageView image_;
  // Held by reference, so the mapping and options must outlive the Renderer.
  const ViewMapping& m_;
  const RenderOptions& o_;
  std::array<Bgra, 256> palette_{};
  bool has_selection_ = false;
};

}  // namespace

// Squares are counted from the content origin, so they scroll with the image. chess_square is
// raised to at least 1 to keep the division defined. With square 8, cx = -1 is square -1 and cx =
// 0 is square 0; an odd sum of the two indices gives the dark colour.
Bgra BackgroundAt(const ViewMapping& m, const RenderOptions& o, int x, int y) {
  if (!o.chessboard) return o.background;
  const int square = std::max(1, o.chess_square);
  const int64_t cx = int64_t{x} - m.origin_x();
  const int64_t cy = int64_t{y} - m.origin_y();
  return ((ChessIndex(cx, square) + ChessIndex(cy, square)) & 1) ? o.chess_dark : o.chess_light;
}

void RenderView(ConstImageView image, const ViewMapping& m, const IntRect& area, const RenderOptions& options,
                ImageView out) {
  // A request that breaks these preconditions paints nothing.
  if (area.empty() || out.format() != PixelFormat::kBgra32 || out.width() < area.width() ||
      out.height() < area.height()) {
    return;
  }
  Renderer(image, m, options).Run(area, out);
}

}  // namespace cv::view
