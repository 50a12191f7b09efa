/*
 * Finds how far content moved between two grabs by probing sample points of the previous grab and
 * searching for the smallest shift at which all of them reappear that many rows higher. The
 * middle, lower and the two ten-probe matchers differ only in where they place their samples and
 * how they bound the search. MeasureShift combines them according to the MatchContext counts.
 * MeasureHorizontalShift runs the same cascade on transposed grabs. Each result passes through
 * Counted, so 0 and shifts at or past the limit come back as -1.
 */
#include "core/scroll/matchers.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace cv::scroll {

namespace {

struct Sample {
  int x = 0;
  int y = 0;
};

// A probe's samples, checked against both grabs before it is used.
class Probe {
 public:
  void Add(int x, int y) { samples_.push_back({x, y}); }
  bool Inside(const PixelGrid& g) const {
    // An empty probe counts as outside, so a layout with no samples yields -1 instead of matching
    // vacuously.
    if (samples_.empty()) return false;
    return std::all_of(samples_.begin(), samples_.end(),
                       [&](const Sample& s) { return s.x >= 0 && s.y >= 0 && s.x < g.width && s.y < g.height; });
  }
  // True when every sample of `prev` reappears `f` rows higher in `cur`.
  bool MatchesAt(const PixelGrid& prev, const PixelGrid& cur, int f) const {
    for (const Sample& s : samples_) {
      const int y = s.y - f;
      // A sample only supports shift f if s.y is at least f, so large shifts rely on the lower
      // samples.
      if (y < 0 || y >= cur.height || s.x >= cur.width) return false;
      if (cur.at(s.x, y) != prev.at(s.x, s.y)) return false;
    }
    return true;
  }
  // The smallest f in [from, to] that matches; -1 when none.
  int FirstMatch(const PixelGrid& prev, const PixelGrid& cur, int from, int to) const {
    for (int f = std::max(0, from); f <= to; ++f)
      if (MatchesAt(prev, cur, f)) return f;
    return -1;
  }

 private:
  std::vector<Sample> samples_;
};

// Columns shared by the middle and lower matchers: about 100 columns across the target, each with
// runs of `run` rows.
struct ColumnLayout {
  int first = 20;
  int step = 1;
  int count = 5000;
  int run = 50;
};

ColumnLayout ColumnsFor(int w, int h) {
  ColumnLayout c;
  // With w 1050 the step is 10, giving 100 columns from x 20 to x 1010. Below w 150 the step is 1
  // from x 10 with min(100, w - 15) columns; for example w 80 gives 65 columns and 3250 samples.
  // Short targets shorten the runs and cut the sample count.
  c.step = (w - 50) / 100;
  if (c.step <= 0) {
    c.step = 1;
    c.count = std::max(0, std::min(100, w - 15)) * 50;
    c.first = 10;
  }
  if (h < 100) {
    c.run = 15;
    c.count /= 4;
  } else if (h < 150) {
    c.run = 25;
    c.count /= 2;
  }
  return c;
}

Probe ColumnProbe(const ColumnLayout& c, int start_row, int row_step) {
  Probe p;
  // Sample i goes in column i / run, and the rows of each run climb upward from start_row by
  // row_step.
  for (int i = 0; i < c.count; ++i) p.Add(c.first + c.step * (i / c.run), start_row - row_step * (i % c.run));
  return p;
}

// A result counts between 1 and limit - 1.
int Counted(int f, int limit) { return f >= 1 && f < limit ? f : -1; }

}  // namespace

int MiddleMatch(const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c) {
  const int w = prev.width, h = prev.height;
  const ColumnLayout layout = ColumnsFor(w, h);
  // j is nonzero only after one or two failures, moving the probe up by h / 8 per failure. With h
  // 600 and one failure, r0 is 299 - 75 = 224. Three or more failures return it to the middle.
  const int j = c.failures == 1 || c.failures == 2 ? c.failures : 0;
  const int r0 = h < 150 ? h - 1 - 10 : std::max((h - 1) / 2, 120) - j * (h / 8);
  const Probe probe = ColumnProbe(layout, r0, 1);
  if (!probe.Inside(prev)) return -1;
  const int limit = ShiftLimit(h);
  const int m = c.largest_shift;
  // Until three successes, or while M is unknown, the whole range up to ShiftLimit is searched;
  // with h 800 that is shifts 1 to 299.
  if (c.successes < 3 || m <= 0) return Counted(probe.FirstMatch(prev, cur, c.search_start, limit - 1), limit);
  // A steady scroll moves by M again: try that (and a single row) before searching.
  if (m > 2) {
    for (int f : {c.search_start, 1, m})
      if (probe.MatchesAt(prev, cur, f)) return Counted(f, m + 1);
  }
  // Once M is known, results above M never count, because Counted caps them at m + 1.
  return Counted(probe.FirstMatch(prev, cur, c.search_start, m), m + 1);
}

int LowerMatch(const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c) {
  const int w = prev.width, h = prev.height;
  const ColumnLayout layout = ColumnsFor(w, h);
  // With h 600 the probe starts at row 474, and its 50 samples at every second row span rows 474
  // down to 376.
  const int start = h >= 400 ? h - 1 - 125 : h >= 100 ? h - 1 - 25 : h - 1 - 15;
  const Probe probe = ColumnProbe(layout, start, 2);
  if (!probe.Inside(prev)) return -1;
  const int limit = ShiftLimit(h);
  const int f = probe.FirstMatch(prev, cur, c.search_start, limit - 1);
  // Every second row alone cannot tell f from f + 1 in content whose rows come in pairs or
  // taller bands: the same columns, row by row, decide.
  if (f >= 0 && probe.MatchesAt(prev, cur, f + 1)) {
    const Probe dense = ColumnProbe(layout, start, 1);
    if (!dense.MatchesAt(prev, cur, f) && dense.MatchesAt(prev, cur, f + 1)) return Counted(f + 1, limit);
  }
  return Counted(f, limit);
}

int TenProbeMatch(TenProbe which, const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c, int limit) {
  const int w = prev.width, h = prev.height;
  // Both kinds need 110 columns; A needs 110 rows and B needs 150.
  if (w < 110 || h < (which == TenProbe::kA ? 110 : 150)) return -1;
  int run = 50, count = 5000;
  if (which == TenProbe::kA && h < 150) {
    run = 25;
    count = 2500;
  }
  const int columns = count / run;
  const int q = (count - 1) / run;
  // With w 1000: q is 99 and gap is 96, so the ten blocks of 100 adjacent columns start at x 5,
  // 101, ..., 869, and neighbouring blocks overlap by 4 columns.
  const int gap = std::max((w - q - 35) / 9, 0);
  const int l = h - 30;
  int step = 0;
  switch (c.failures) {
    // The failure count chooses the vertical span the blocks sweep; step is a quarter of that span
    // less one run. With h 600 and no failures, l is 570 and step is (380 - 50) / 4 = 82.
    case 0: step = (2 * (l / 3) - run) / 4; break;
    case 1: step = (3 * (l / 4) - run) / 4; break;
    case 2: step = (l / 2 - run) / 4; break;
    case 3: step = (l / 3 - run) / 4; break;
    case 4: step = (l / 5 - run) / 4; break;
    default: step = which == TenProbe::kA ? (7 * (l / 8) - run) / 4 : (5 * (l / 6) - run) / 4; break;
  }
  const int base = which == TenProbe::kA ? (h >= 250 ? h - 30 : h >= 200 ? h - 20 : h - 10)
                                         : (h >= 250 ? 30 : h >= 200 ? 20 : 10) + 1 + (h + 1 - 30) / 6;
  if (limit <= 0) limit = ShiftLimit(h);
  std::array<int, 10> results{};
  for (int k = 0; k < 10; ++k) {
    // The multipliers go 0, 1, 2, 3, 4, 4, 3, 2, 1, 0, so the blocks move out and back across the
    // width.
    const int displacement = (k <= 4 ? k : 9 - k) * step;
    Probe probe;
    for (int col = 0; col < columns; ++col) {
      for (int t = 0; t < run; ++t) {
        const int y = which == TenProbe::kA ? base - displacement - t : base + displacement + t;
        probe.Add(5 + k * gap + col, y);
      }
    }
    results[k] = probe.Inside(prev) ? Counted(probe.FirstMatch(prev, cur, c.search_start, limit - 1), limit) : -1;
  }
  std::sort(results.begin(), results.end(), std::greater<>());
  int last_positive = -1;
  for (int i = 0; i < 10; ++i)
    if (results[i] > 0) last_positive = i;
  // After the descending sort the -1 results come last, and index last_positive / 2 picks the
  // median of the positive ones. For 40, 40, 38, 12 that is index 1, giving 40.
  return last_positive < 0 ? -1 : results[last_positive / 2];
}

int MeasureShift(const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c) {
  if (prev.width != cur.width || prev.height != cur.height || prev.empty()) return -1;
  // Early on, all four matchers run and the largest result wins.
  if (c.successes < 4 || c.largest_shift <= 0) {
    MatchContext open = c;
    return std::max({MiddleMatch(prev, cur, c), LowerMatch(prev, cur, open), TenProbeMatch(TenProbe::kA, prev, cur, open),
                     TenProbeMatch(TenProbe::kB, prev, cur, open)});
  }
  const int m = c.largest_shift;
  int best = MiddleMatch(prev, cur, c);
  if (best < m) best = std::max(best, LowerMatch(prev, cur, c));
  // With M 120 and h 800 the ten-probe limit is 240, so they search shifts up to 239.
  const int limit = std::min(2 * m, ShiftLimit(prev.height));
  if (best < m) best = std::max(best, TenProbeMatch(TenProbe::kA, prev, cur, c, limit));
  if (best < m) best = std::max(best, TenProbeMatch(TenProbe::kB, prev, cur, c, limit));
  return best;
}

namespace {

PixelGrid Transposed(const PixelGrid& g) {
  PixelGrid t;
  t.Resize(g.height, g.width);
  for (int y = 0; y < g.height; ++y) {
    const uint32_t* row = g.row(y);
    for (int x = 0; x < g.width; ++x) t.at(y, x) = row[x];
  }
  return t;
}

}  // namespace

int MeasureHorizontalShift(const PixelGrid& prev, const PixelGrid& cur, const MatchContext& c) {
  if (prev.width != cur.width || prev.height != cur.height || prev.empty()) return -1;
  // Rows of the transposed grids are the original columns, so the vertical shift found there is
  // the sideways shift here, searched up to half the width.
  return MeasureShift(Transposed(prev), Transposed(cur), c);
}

}  // namespace cv::scroll
