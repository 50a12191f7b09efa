/*
 * Reduces an image to an indexed palette of a few colours, or to black and white. Quantize reads
 * every pixel as BGRA through RowSource, treating alpha below kAlphaCutoff as one shared
 * transparent entry at index 0. When the opaque colours fit, it collects them exactly in
 * SmallColorSet and maps pixels straight to them. Otherwise WuQuantizer builds a histogram, cuts
 * it into boxes whose mean colours form the palette, and MapToPalette assigns pixels through the
 * NearestColor cache, optionally with serpentine Floyd-Steinberg dithering. ToBlackAndWhite
 * thresholds luminance composited on white, with OtsuThreshold for the automatic case, and
 * CountColors counts distinct RGB values in a 2^24-bit set.
 */
#include "core/image/quantize.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/image/codec_internal.h"

namespace cv {

namespace {

// Alpha 0..127 counts as transparent and 128..255 as opaque, both here and in every function below
// that tests it.
constexpr uint8_t kAlphaCutoff = 128;

// Walks the image one BGRA row at a time, whatever its format.
class RowSource {
 public:
  // line_ is scratch space for one converted row, four bytes per pixel.
  explicit RowSource(ConstImageView v) : v_(v), line_(size_t(v.width()) * 4) {}
  const uint8_t* Row(int y) {
    // A kBgra32 view is returned in place without copying. Other formats are converted into line_,
    // so a returned pointer stays valid only until the next Row call.
    if (v_.format() == PixelFormat::kBgra32) return v_.row(y);
    detail::RowToBgra(v_, y, line_.data());
    return line_.data();
  }

 private:
  ConstImageView v_;
  std::vector<uint8_t> line_;
};

// ---- Exact palette: used when the image has few enough colours --------------------------------

// Collects up to `limit` distinct opaque colours (0xRRGGBB); false when there are more.
class SmallColorSet {
 public:
  // kEmpty is 0xFFFFFFFF, which no packed 0xRRGGBB value can equal, because packed colours use
  // only 24 bits.
  explicit SmallColorSet(int limit) : limit_(limit) { keys_.fill(kEmpty); }
  // The colour's slot, adding it when new; -1 when the set is full.
  int Find(uint32_t rgb) const {
    // Linear probing from the hashed slot. Find never inserts: it stops at the first empty slot
    // and returns -1 for a colour that was never added. The probe ends as long as some slot stays
    // empty, which holds while limit stays below kSlots.
    for (uint32_t h = Hash(rgb);; h = (h + 1) & (kSlots - 1)) {
      if (keys_[h] == rgb) return index_[h];
      if (keys_[h] == kEmpty) return -1;
    }
  }
  bool Add(uint32_t rgb) {
    uint32_t h = Hash(rgb);
    for (;; h = (h + 1) & (kSlots - 1)) {
      if (keys_[h] == rgb) return true;
      if (keys_[h] == kEmpty) break;
    }
    // The limit is checked only after the probe, so a colour already present still returns true
    // when the set is full. Only a new colour past the limit is refused, and nothing is inserted
    // in that case.
    if (static_cast<int>(colors_.size()) >= limit_) return false;
    keys_[h] = rgb;
    index_[h] = static_cast<int16_t>(colors_.size());
    colors_.push_back(rgb);
    return true;
  }
  const std::vector<uint32_t>& colors() const { return colors_; }

 private:
  static constexpr uint32_t kSlots = 1024;
  static constexpr uint32_t kEmpty = 0xFFFFFFFF;
  // Multiplicative hashing: shifting the 32-bit product right by 22 keeps its top 10 bits, an
  // index 0..1023 that matches kSlots.
  static uint32_t Hash(uint32_t v) { return (v * 2654435761u) >> 22; }
  int limit_;
  std::array<uint32_t, kSlots> keys_;
  std::array<int16_t, kSlots> index_{};
  std::vector<uint32_t> colors_;
};

// Packs BGRA bytes into 0xRRGGBB. For example, B=0x10, G=0x20, R=0x30 gives 0x302010.
inline uint32_t PackRgb(const uint8_t* bgra) { return (uint32_t{bgra[2]} << 16) | (bgra[1] << 8) | bgra[0]; }

// ---- Wu's quantizer -----------------------------------------------------------------------------
// Xiaolin Wu, "Efficient Statistical Computations for Optimal Color Quantization" (Graphics Gems
// II): a 32x32x32 histogram with cumulative moments, split greedily along the cut that most
// reduces the variance until N boxes exist; each box's mean becomes a palette colour.

constexpr int kSide = 33;
// Each axis has 32 levels at indices 1..32, plus index 0, which stays zero so that cumulative
// lookups at a box's lower bound read as empty. That gives 33^3 = 35937 cells.
constexpr int kCells = kSide * kSide * kSide;
inline int Cell(int r, int g, int b) { return (r * kSide + g) * kSide + b; }

// Bounds are cumulative indices covering the half-open range (r0, r1] on each axis; volume is the
// number of histogram cells inside.
struct Box {
  int r0, r1, g0, g1, b0, b1;
  int volume;
};

enum Axis { kRed, kGreen, kBlue };

class WuQuantizer {
 public:
  // Allocates and zeroes all five arrays, turning allocation failure into false instead of an
  // exception.
  bool Init() {
    try {
      wt_.assign(kCells, 0), mr_.assign(kCells, 0), mg_.assign(kCells, 0), mb_.assign(kCells, 0);
      m2_.assign(kCells, 0.0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  void Add(const uint8_t* bgra) {
    // Each channel keeps its top 5 bits, shifted up by one; for example, red 200 gives 200>>3 =
    // 25, stored at index 26.
    const int i = Cell((bgra[2] >> 3) + 1, (bgra[1] >> 3) + 1, (bgra[0] >> 3) + 1);
    wt_[i] += 1;
    mr_[i] += bgra[2], mg_[i] += bgra[1], mb_[i] += bgra[0];
    m2_[i] += double(bgra[2]) * bgra[2] + double(bgra[1]) * bgra[1] + double(bgra[0]) * bgra[0];
  }

  // Turns the histogram into cumulative moments, then splits it into at most `k` boxes.
  Palette Build(int k) {
    // Moments rewrites the histogram in place into cumulative sums. All Add calls must therefore
    // come before Build, and Build should run only once.
    Moments();
    std::vector<Box> boxes(static_cast<size_t>(k));
    std::vector<double> variance(size_t(k), 0.0);
    // The first box is the whole cube, bounds 0..32 on every axis.
    boxes[0] = Box{0, 32, 0, 32, 0, 32, 32 * 32 * 32};
    // count is the number of boxes made so far. next is the box with the largest variance, which
    // is the one split next.
    int count = 1, next = 0;
    for (int i = 1; i < k; ++i) {
      if (Cut(boxes[next], boxes[i])) {
        variance[next] = boxes[next].volume > 1 ? Var(boxes[next]) : 0.0;
        variance[i] = boxes[i].volume > 1 ? Var(boxes[i]) : 0.0;
        count = i + 1;
      } else {
        // A box that cannot be cut gets zero variance, and i is stepped back so the same slot is
        // retried with the next most varied box.
        variance[next] = 0.0;
        --i;
      }
      next = 0;
      double best = variance[0];
      for (int j = 1; j <= i; ++j) {
        if (variance[j] > best) best = variance[j], next = j;
      }
      // Stops early once no box has positive variance, so fewer than k boxes can result.
      if (best <= 0.0) break;
    }
    Palette palette;
    for (int i = 0; i < count; ++i) {
      // Boxes holding no pixels are skipped, so the palette may have fewer entries than boxes.
      // Means are rounded: a sum of 301 over 2 pixels gives (301 + 1) / 2 = 151.
      const int64_t w = Vol(boxes[i], wt_);
      if (w <= 0) continue;
      palette.push_back(Bgra{static_cast<uint8_t>((Vol(boxes[i], mb_) + w / 2) / w),
                             static_cast<uint8_t>((Vol(boxes[i], mg_) + w / 2) / w),
                             static_cast<uint8_t>((Vol(boxes[i], mr_) + w / 2) / w), 255});
    }
    return palette;
  }

 private:
  // Turns each array into 3-D prefix sums: afterwards m[Cell(r,g,b)] is the total over all cells
  // with indices at most r, g and b. l* runs along blue, area_* accumulates over green and blue
  // within one red plane, and prev adds the previous red plane.
  void Moments() {
    int64_t area_w[kSide], area_r[kSide], area_g[kSide], area_b[kSide];
    double area2[kSide];
    for (int r = 1; r < kSide; ++r) {
      std::fill(std::begin(area_w), std::end(area_w), 0);
      std::fill(std::begin(area_r), std::end(area_r), 0);
      std::fill(std::begin(area_g), std::end(area_g), 0);
      std::fill(std::begin(area_b), std::end(area_b), 0);
      std::fill(std::begin(area2), std::end(area2), 0.0);
      for (int g = 1; g < kSide; ++g) {
        int64_t lw = 0, lr = 0, lg = 0, lb = 0;
        double l2 = 0;
        for (int b = 1; b < kSide; ++b) {
          const int i = Cell(r, g, b);
          lw += wt_[i], lr += mr_[i], lg += mg_[i], lb += mb_[i], l2 += m2_[i];
          area_w[b] += lw, area_r[b] += lr, area_g[b] += lg, area_b[b] += lb, area2[b] += l2;
          const int prev = i - kSide * kSide;
          wt_[i] = wt_[prev] + area_w[b];
          mr_[i] = mr_[prev] + area_r[b];
          mg_[i] = mg_[prev] + area_g[b];
          mb_[i] = mb_[prev] + area_b[b];
          m2_[i] = m2_[prev] + area2[b];
        }
      }
    }
  }

  // Inclusion-exclusion over the box's eight corners gives the total of m over (r0,r1] x (g0,g1] x
  // (b0,b1].
  template <typename T>
  static T Vol(const Box& c, const std::vector<T>& m) {
    return m[Cell(c.r1, c.g1, c.b1)] - m[Cell(c.r1, c.g1, c.b0)] - m[Cell(c.r1, c.g0, c.b1)] +
           m[Cell(c.r1, c.g0, c.b0)] - m[Cell(c.r0, c.g1, c.b1)] + m[Cell(c.r0, c.g1, c.b0)] +
           m[Cell(c.r0, c.g0, c.b1)] - m[Cell(c.r0, c.g0, c.b0)];
  }
  // The part of Vol that does not depend on the cut position along `axis`.
  static int64_t Bottom(const Box& c, Axis axis, const std::vector<int64_t>& m) {
    switch (axis) {
      case kRed:
        return -m[Cell(c.r0, c.g1, c.b1)] + m[Cell(c.r0, c.g1, c.b0)] + m[Cell(c.r0, c.g0, c.b1)] -
               m[Cell(c.r0, c.g0, c.b0)];
      case kGreen:
        return -m[Cell(c.r1, c.g0, c.b1)] + m[Cell(c.r1, c.g0, c.b0)] + m[Cell(c.r0, c.g0, c.b1)] -
               m[Cell(c.r0, c.g0, c.b0)];
      default:
        return -m[Cell(c.r1, c.g1, c.b0)] + m[Cell(c.r1, c.g0, c.b0)] + m[Cell(c.r0, c.g1, c.b0)] -
               m[Cell(c.r0, c.g0, c.b0)];
    }
  }
  // The corner terms at cut position pos. Bottom + Top(pos) equals Vol of the box with its upper
  // bound along `axis` moved to pos, which is the lower half of a cut there.
  static int64_t Top(const Box& c, Axis axis, int pos, const std::vector<int64_t>& m) {
    switch (axis) {
      case kRed:
        return m[Cell(pos, c.g1, c.b1)] - m[Cell(pos, c.g1, c.b0)] - m[Cell(pos, c.g0, c.b1)] +
               m[Cell(pos, c.g0, c.b0)];
      case kGreen:
        return m[Cell(c.r1, pos, c.b1)] - m[Cell(c.r1, pos, c.b0)] - m[Cell(c.r0, pos, c.b1)] +
               m[Cell(c.r0, pos, c.b0)];
      default:
        return m[Cell(c.r1, c.g1, pos)] - m[Cell(c.r1, c.g0, pos)] - m[Cell(c.r0, c.g1, pos)] +
               m[Cell(c.r0, c.g0, pos)];
    }
  }
  // Sum of squares minus squared sum over weight, which is the box's total squared deviation from
  // its mean colour.
  double Var(const Box& c) const {
    const double dr = double(Vol(c, mr_)), dg = double(Vol(c, mg_)), db = double(Vol(c, mb_));
    const double w = double(Vol(c, wt_));
    return Vol(c, m2_) - (dr * dr + dg * dg + db * db) / w;
  }
  // Tries each cut in [first, last) and scores it as the sum, over both halves, of |colour sum|^2
  // / weight. Because the sum of squares is fixed, the highest score leaves the least total
  // variance. A cut that leaves either half empty is skipped, and *cut stays -1 when every cut is
  // skipped.
  double Maximize(const Box& c, Axis axis, int first, int last, int* cut, int64_t whole_r,
                  int64_t whole_g, int64_t whole_b, int64_t whole_w) const {
    const int64_t base_r = Bottom(c, axis, mr_), base_g = Bottom(c, axis, mg_);
    const int64_t base_b = Bottom(c, axis, mb_), base_w = Bottom(c, axis, wt_);
    double best = 0.0;
    *cut = -1;
    for (int i = first; i < last; ++i) {
      double hr = double(base_r + Top(c, axis, i, mr_)), hg = double(base_g + Top(c, axis, i, mg_));
      double hb = double(base_b + Top(c, axis, i, mb_)), hw = double(base_w + Top(c, axis, i, wt_));
      if (hw == 0) continue;
      double score = (hr * hr + hg * hg + hb * hb) / hw;
      hr = double(whole_r) - hr, hg = double(whole_g) - hg, hb = double(whole_b) - hb;
      hw = double(whole_w) - hw;
      if (hw == 0) continue;
      score += (hr * hr + hg * hg + hb * hb) / hw;
      if (score > best) best = score, *cut = i;
    }
    return best;
  }
  bool Cut(Box& a, Box& b) const {
    const int64_t wr = Vol(a, mr_), wg = Vol(a, mg_), wb = Vol(a, mb_), ww = Vol(a, wt_);
    int cr, cg, cb;
    // The range starts at r0 + 1 and excludes r1, so both halves of any cut keep at least one
    // cell.
    const double maxr = Maximize(a, kRed, a.r0 + 1, a.r1, &cr, wr, wg, wb, ww);
    const double maxg = Maximize(a, kGreen, a.g0 + 1, a.g1, &cg, wr, wg, wb, ww);
    const double maxb = Maximize(a, kBlue, a.b0 + 1, a.b1, &cb, wr, wg, wb, ww);
    Axis axis;
    // Ties go to red, then green. If no axis has a valid cut, all three maxima are 0 and red wins,
    // so checking cr alone is enough. A green or blue win needs a maximum above 0, which means its
    // cut was set.
    if (maxr >= maxg && maxr >= maxb) {
      axis = kRed;
      if (cr < 0) return false;
    } else {
      axis = maxg >= maxb ? kGreen : kBlue;
    }
    // b takes the upper part (cut, r1] and a keeps the lower part (r0, cut] along the chosen axis.
    b.r1 = a.r1, b.g1 = a.g1, b.b1 = a.b1;
    switch (axis) {
      case kRed: b.r0 = a.r1 = cr, b.g0 = a.g0, b.b0 = a.b0; break;
      case kGreen: b.g0 = a.g1 = cg, b.r0 = a.r0, b.b0 = a.b0; break;
      case kBlue: b.b0 = a.b1 = cb, b.r0 = a.r0, b.g0 = a.g0; break;
    }
    a.volume = (a.r1 - a.r0) * (a.g1 - a.g0) * (a.b1 - a.b0);
    b.volume = (b.r1 - b.r0) * (b.g1 - b.g0) * (b.b1 - b.b0);
    return true;
  }

  std::vector<int64_t> wt_, mr_, mg_, mb_;
  std::vector<double> m2_;
};

// ---- Mapping pixels to a palette -----------------------------------------------------------------

// Nearest palette colour, cached per 6-bit-per-channel cell (a cell's pixels share the answer).
class NearestColor {
 public:
  // p_ is held by reference, so the palette must outlive this object. first_ excludes the
  // transparent entry at index 0 from the search.
  explicit NearestColor(const Palette& p, int first_opaque) : p_(p), first_(first_opaque) {}
  bool Init() {
    // One int16 per 6-bit-per-channel cell, 2^18 in all; -1 marks a cell whose answer is not yet
    // computed.
    cache_.reset(new (std::nothrow) int16_t[1 << 18]);
    if (!cache_) return false;
    std::fill_n(cache_.get(), 1 << 18, int16_t{-1});
    return true;
  }
  uint8_t Find(int r, int g, int b) {
    // The key joins the top 6 bits of each channel; for example, (200, 100, 7) gives 50<<12 |
    // 25<<6 | 1.
    const int key = ((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2);
    int16_t& slot = cache_[key];
    if (slot < 0) {
      // The cell's centre stands for all its members.
      const int cr = (r & ~3) + 2, cg = (g & ~3) + 2, cb = (b & ~3) + 2;
      int best = first_, best_d = INT32_MAX;
      for (int i = first_; i < static_cast<int>(p_.size()); ++i) {
        const int dr = p_[i].r - cr, dg = p_[i].g - cg, db = p_[i].b - cb;
        // The largest distance, 9 * 255^2 = 585225, fits in an int.
        const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;  // rough perceptual weights
        if (d < best_d) best_d = d, best = i;
      }
      slot = static_cast<int16_t>(best);
    }
    return static_cast<uint8_t>(slot);
  }

 private:
  const Palette& p_;
  int first_;
  std::unique_ptr<int16_t[]> cache_;
};

// Expects out's palette to be set already. Transparent pixels get transparent_index when it is 0
// or more, and every other pixel gets its nearest opaque entry.
Status MapToPalette(ConstImageView v, Image& out, bool dither, int transparent_index) {
  const Palette& pal = out.palette();
  const int first_opaque = transparent_index == 0 ? 1 : 0;
  NearestColor nearest(pal, first_opaque);
  if (!nearest.Init()) return Fail("out of memory while reducing colours");
  RowSource rows(v);
  const int w = v.width();
  // Error rows for Floyd-Steinberg, in 1/16ths, with one guard cell on each side.
  std::vector<int32_t> err_cur, err_next;
  // Three ints per pixel, stored at index x + 1. The guard cells on each side take error pushed
  // past the row's ends, so no bounds checks are needed.
  if (dither) err_cur.assign(size_t(w + 2) * 3, 0), err_next.assign(size_t(w + 2) * 3, 0);
  for (int y = 0; y < v.height(); ++y) {
    const uint8_t* s = rows.Row(y);
    uint8_t* d = out.row(y);
    if (!dither) {
      for (int x = 0; x < w; ++x, s += 4) {
        d[x] = (transparent_index >= 0 && s[3] < kAlphaCutoff)
                   ? static_cast<uint8_t>(transparent_index)
                   : nearest.Find(s[2], s[1], s[0]);
      }
      continue;
    }
    // Serpentine order avoids the diagonal drift of always scanning left to right.
    const bool ltr = (y & 1) == 0;
    // err_cur holds the error the previous row passed down, and err_next starts each row at zero.
    std::fill(err_next.begin(), err_next.end(), 0);
    for (int i = 0; i < w; ++i) {
      const int x = ltr ? i : w - 1 - i;
      const uint8_t* p = s + x * 4;
      // Transparent pixels neither take in nor pass on error; any error aimed at them is dropped.
      if (transparent_index >= 0 && p[3] < kAlphaCutoff) {
        d[x] = static_cast<uint8_t>(transparent_index);
        continue;
      }
      int32_t* e = &err_cur[size_t(x + 1) * 3];
      // Error is stored in sixteenths, and (e + 8) / 16 rounds it; for example, e = 40 adds 48 /
      // 16 = 3. Clamping keeps the adjusted value a valid channel.
      const int r = std::clamp(p[2] + (e[0] + 8) / 16, 0, 255);
      const int g = std::clamp(p[1] + (e[1] + 8) / 16, 0, 255);
      const int b = std::clamp(p[0] + (e[2] + 8) / 16, 0, 255);
      const uint8_t idx = nearest.Find(r, g, b);
      d[x] = idx;
      const int er = r - pal[idx].r, eg = g - pal[idx].g, eb = b - pal[idx].b;
      // Three ints make one pixel, so fwd steps one pixel in the scan direction. The weights 7, 3,
      // 5 and 1 sum to 16: ahead, below-behind, below and below-ahead.
      const int fwd = ltr ? 3 : -3;
      int32_t* ahead = e + fwd;
      int32_t* below = &err_next[size_t(x + 1) * 3];
      const int errs[3] = {er, eg, eb};
      for (int c = 0; c < 3; ++c) {
        ahead[c] += errs[c] * 7;
        below[c - fwd] += errs[c] * 3;
        below[c] += errs[c] * 5;
        below[c + fwd] += errs[c];
      }
    }
    // This row's error buffer for the next row becomes the current one.
    std::swap(err_cur, err_next);
  }
  return {};
}

}  // namespace

Result<Image> Quantize(ConstImageView v, const QuantizeOptions& options) {
  if (v.empty()) return Fail("nothing to reduce");
  // Out-of-range counts are clamped rather than rejected.
  const int colors = std::clamp(options.colors, 2, kMaxPaletteSize);
  // An indexed image whose palette already fits is copied unchanged, transparency included.
  if (v.format() == PixelFormat::kIndexed8 && static_cast<int>(v.palette().size()) <= colors) {
    return Image::CopyOf(v);
  }
  // Allocation failures inside this block become an error result.
  try {
    auto out = Image::Create(v.width(), v.height(), PixelFormat::kIndexed8);
    if (!out) return out;
    out->set_resolution(v.resolution());

    // One pass gathers the exact colours (while they fit) and whether any pixel is transparent.
    bool transparent = false;
    bool exact = true;
    // The limit is the full colour count. The need for a transparent slot is known only after the
    // scan, so it is rechecked further on.
    SmallColorSet set(colors);
    {
      RowSource rows(v);
      for (int y = 0; y < v.height() && exact; ++y) {
        const uint8_t* s = rows.Row(y);
        for (int x = 0; x < v.width(); ++x, s += 4) {
          if (s[3] < kAlphaCutoff) {
            transparent = true;
            continue;
          }
          if (!set.Add(PackRgb(s))) {
            exact = false;
            break;
          }
        }
      }
    }
    if (!exact && !transparent && HasTransparency(v)) {
      // The early stop above may have missed transparent pixels further down.
      RowSource rows(v);
      for (int y = 0; y < v.height() && !transparent; ++y) {
        const uint8_t* s = rows.Row(y);
        for (int x = 0; x < v.width(); ++x) {
          // Rows are not broken off early; the outer loop stops after the first row that contains
          // a transparent pixel.
          if (s[x * 4 + 3] < kAlphaCutoff) transparent = true;
        }
      }
    }
    // One palette entry is reserved for transparency. colors is at least 2, so at least one opaque
    // slot remains.
    const int opaque_slots = colors - (transparent ? 1 : 0);
    // For example, with 256 colours, 256 opaque colours plus one transparent pixel need 257
    // entries, so the image goes to Wu's quantizer.
    if (exact && static_cast<int>(set.colors().size()) > opaque_slots) exact = false;

    Palette palette;
    const int transparent_index = transparent ? 0 : -1;
    // The transparent entry is index 0, which shifts every opaque index up by one.
    if (transparent) palette.push_back(Bgra{0, 0, 0, 0});
    if (exact) {
      for (uint32_t c : set.colors()) {
        palette.push_back(Bgra{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 255});
      }
      if (palette.empty()) palette.push_back(Bgra{0, 0, 0, 255});
      out->set_palette(palette);
      RowSource rows(v);
      for (int y = 0; y < v.height(); ++y) {
        const uint8_t* s = rows.Row(y);
        uint8_t* d = out->row(y);
        // Runs of one colour reuse the previous index. 0xFFFFFFFF matches no packed colour, so the
        // first pixel of each row always looks up.
        uint32_t last = 0xFFFFFFFF;
        uint8_t last_index = 0;
        for (int x = 0; x < v.width(); ++x, s += 4) {
          if (s[3] < kAlphaCutoff) {
            d[x] = 0;
            continue;
          }
          const uint32_t rgb = PackRgb(s);
          // Find returns the colour's position in insertion order, the same order the palette was
          // filled in.
          if (rgb != last) last = rgb, last_index = static_cast<uint8_t>(set.Find(rgb) + (transparent ? 1 : 0));
          d[x] = last_index;
        }
      }
      return out;
    }

    WuQuantizer wu;
    if (!wu.Init()) return Fail("out of memory while reducing colours");
    {
      RowSource rows(v);
      for (int y = 0; y < v.height(); ++y) {
        const uint8_t* s = rows.Row(y);
        for (int x = 0; x < v.width(); ++x, s += 4) {
          // Only opaque pixels feed the histogram, so transparent ones do not pull palette colours
          // toward their RGB.
          if (s[3] >= kAlphaCutoff) wu.Add(s);
        }
      }
    }
    const Palette chosen = wu.Build(opaque_slots);
    palette.insert(palette.end(), chosen.begin(), chosen.end());
    if (palette.size() == (transparent ? 1u : 0u)) palette.push_back(Bgra{0, 0, 0, 255});
    out->set_palette(palette);
    if (Status s = MapToPalette(v, *out, options.dither, transparent_index); !s) return Error{s.error()};
    return out;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while reducing colours");
  }
}

namespace {

// Luminance of a BGRA pixel laid on white.
inline int LumaOnWhite(const uint8_t* p) {
  const int l = Luma(p[2], p[1], p[0]);
  // Blends the luminance over white as 255 + (l - 255) * alpha / 255; for example, l = 0 with
  // alpha 128 gives 255 - 128 = 127.
  return p[3] == 255 ? l : 255 + (l - 255) * p[3] / 255;
}

}  // namespace

// Builds a 256-bin histogram of luminance composited on white; an empty view gives 127.
int OtsuThreshold(ConstImageView v) {
  if (v.empty()) return 127;
  uint64_t hist[256] = {};
  RowSource rows(v);
  for (int y = 0; y < v.height(); ++y) {
    const uint8_t* s = rows.Row(y);
    for (int x = 0; x < v.width(); ++x, s += 4) ++hist[LumaOnWhite(s)];
  }
  double total = 0, sum = 0;
  for (int i = 0; i < 256; ++i) total += double(hist[i]), sum += double(i) * double(hist[i]);
  double w0 = 0, sum0 = 0, best = -1;
  int threshold = 127;
  // Class 0 is luminance at most t, matching "above threshold is white". The t that maximises the
  // between-class term w0 * w1 * (m0 - m1)^2 wins. If the whole image has one luminance, every t
  // is skipped and 127 is returned.
  for (int t = 0; t < 255; ++t) {
    w0 += double(hist[t]);
    sum0 += double(t) * double(hist[t]);
    const double w1 = total - w0;
    if (w0 == 0 || w1 == 0) continue;
    const double m0 = sum0 / w0, m1 = (sum - sum0) / w1;
    const double between = w0 * w1 * (m0 - m1) * (m0 - m1);
    if (between > best) best = between, threshold = t;
  }
  return threshold;
}

Result<Image> ToBlackAndWhite(ConstImageView v, int threshold, bool dither) {
  if (v.empty()) return Fail("nothing to convert");
  if (threshold < 0) threshold = OtsuThreshold(v);
  // Thresholds above 255 become 255, so no undithered pixel can be white.
  threshold = std::min(threshold, 255);
  auto out = Image::Create(v.width(), v.height(), PixelFormat::kIndexed8);
  if (!out) return out;
  out->set_palette(Palette{Bgra{0, 0, 0, 255}, Bgra{255, 255, 255, 255}});
  out->set_resolution(v.resolution());
  RowSource rows(v);
  const int w = v.width();
  std::vector<int> err_cur, err_next;
  // One int per pixel plus a guard cell on each side, stored at index x + 1, in sixteenths as in
  // MapToPalette.
  if (dither) err_cur.assign(size_t(w) + 2, 0), err_next.assign(size_t(w) + 2, 0);
  for (int y = 0; y < v.height(); ++y) {
    const uint8_t* s = rows.Row(y);
    uint8_t* d = out->row(y);
    if (!dither) {
      for (int x = 0; x < w; ++x, s += 4) d[x] = LumaOnWhite(s) > threshold ? 1 : 0;
      continue;
    }
    std::fill(err_next.begin(), err_next.end(), 0);
    const bool ltr = (y & 1) == 0;
    for (int i = 0; i < w; ++i) {
      const int x = ltr ? i : w - 1 - i;
      const int l = LumaOnWhite(s + x * 4) + (err_cur[x + 1] + 8) / 16;
      const bool white = l > threshold;
      d[x] = white ? 1 : 0;
      // Error is measured against pure black or pure white, whichever was chosen.
      const int e = l - (white ? 255 : 0);
      const int fwd = ltr ? 1 : -1;
      err_cur[x + 1 + fwd] += e * 7;
      err_next[x + 1 - fwd] += e * 3;
      err_next[x + 1] += e * 5;
      err_next[x + 1 + fwd] += e;
    }
    std::swap(err_cur, err_next);
  }
  return out;
}

Result<Image> ReduceColors(ConstImageView v, int colors) {
  if (colors < 2 || colors > 256) return Fail("colours must be 2 to 256");
  // Two colours means black and white at the Otsu threshold, undithered; larger counts go to
  // Quantize without dithering.
  if (colors == 2) return ToBlackAndWhite(v, kAutoThreshold, false);
  return Quantize(v, QuantizeOptions{colors, false});
}

Result<uint32_t> CountColors(ConstImageView v) {
  if (v.empty()) return uint32_t{0};
  // One bit per 24-bit RGB value, 2^18 words (2 MiB), zeroed by the value-initialising ().
  std::unique_ptr<uint64_t[]> seen(new (std::nothrow) uint64_t[(1u << 24) / 64]());
  if (!seen) return Fail("out of memory while counting colours");
  uint32_t count = 0;
  std::vector<uint8_t> line(size_t(v.width()) * 4);
  for (int y = 0; y < v.height(); ++y) {
    // Every row is converted to BGRA, whatever the view's format.
    detail::RowToBgra(v, y, line.data());
    const uint8_t* s = line.data();
    for (int x = 0; x < v.width(); ++x, s += 4) {
      const uint32_t c = PackRgb(s);
      // The top 18 bits pick the word and the low 6 bits pick the bit; for example, 0x000041 is
      // word 1, bit 1.
      uint64_t& word = seen[c >> 6];
      const uint64_t bit = uint64_t{1} << (c & 63);
      if (!(word & bit)) word |= bit, ++count;
    }
  }
  return count;
}

}  // namespace cv
