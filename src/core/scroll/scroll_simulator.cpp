/*
 * Builds synthetic page content and plays a viewport over it. Grab composes header rows, content
 * rows taken from `position_` and `left_`, and footer rows, with white past the content's end.
 * ScrollDown moves `position_` by the method's amount plus jitter, clamped to max_position().
 * ExpectedPage draws the page a correct stitch should produce, so tests can compare pixels
 * exactly.
 */
#include "core/scroll/scroll_simulator.h"

#include <algorithm>

namespace cv::scroll {

PixelGrid MakeDocumentContent(int width, int height, uint32_t seed, bool repeated_rows) {
  PixelGrid g;
  g.Resize(width, height);
  // A fixed seed gives the same content each time.
  std::mt19937 random(seed);
  const uint32_t paper = 0xFFFFFF;
  int y = 0;
  while (y < height) {
    // A paragraph of 2..8 text lines, each line 14 rows of "glyphs" in one ink, then a gap.
    const int lines = 2 + static_cast<int>(random() % 7);
    for (int l = 0; l < lines && y < height; ++l) {
      // Each ink byte is masked to 0..127, so ink never equals the white paper.
      const uint32_t ink = random() & 0x7F7F7F;
      for (int r = 0; r < 14 && y < height; ++r, ++y) {
        uint32_t* row = g.row(y);
        // Glyph pixels fall only on rows 2..11 of a line, between column 9 and 30 columns from the
        // right, on about one pixel in three.
        for (int x = 0; x < width; ++x) row[x] = r >= 2 && r < 12 && (random() % 3 == 0) && x > 8 && x < width - 30 ? ink : paper;
      }
    }
    if (repeated_rows && random() % 3 == 0) {
      // A list of identical items: one 20-row item copied several times.
      const int item_top = y;
      for (int r = 0; r < 20 && y < height; ++r, ++y) {
        uint32_t* row = g.row(y);
        // The item's first and last rows form a grey border; between them a diagonal pattern
        // repeats every 5 rows.
        for (int x = 0; x < width; ++x) row[x] = (r == 0 || r == 19) ? 0xC0C0C0 : ((x / 7 + r) % 5 == 0 ? 0x204080 : paper);
      }
      // 3 to 8 copies follow the item, each copied row for row from the first.
      const int copies = 3 + static_cast<int>(random() % 6);
      for (int c = 0; c < copies; ++c)
        for (int r = 0; r < 20 && y < height; ++r, ++y) std::copy_n(g.row(item_top + r), width, g.row(y));
    }
    // The paragraph gap is 6 to 35 blank rows.
    const int gap = 6 + static_cast<int>(random() % 30);
    for (int r = 0; r < gap && y < height; ++r, ++y) std::fill_n(g.row(y), width, paper);
  }
  return g;
}

ScrollSimulator::ScrollSimulator(PixelGrid content, SimulatorOptions options)
    : content_(std::move(content)), options_(options), random_(options.seed) {}

// Header and footer colours depend only on coordinates; Grab adds `left_` to x, so they move
// sideways with the content.
uint32_t ScrollSimulator::HeaderPixel(int x, int y) const { return 0x3060A0 + static_cast<uint32_t>((x / 9 + y) % 7) * 0x010101; }
uint32_t ScrollSimulator::FooterPixel(int x, int y) const { return 0xE0D0B0 - static_cast<uint32_t>((x / 5 + y) % 3) * 0x101010; }

bool ScrollSimulator::Grab(PixelGrid& out) {
  ++grabs_;
  const int w = view_width(), h = options_.view_height;
  if (out.width != w || out.height != h) out.Resize(w, h);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = out.row(y);
    if (y < options_.header) {
      for (int x = 0; x < w; ++x) row[x] = HeaderPixel(left_ + x, y);
    } else if (y >= h - options_.footer) {
      for (int x = 0; x < w; ++x) row[x] = FooterPixel(left_ + x, y - (h - options_.footer));
    } else {
      // Example: position 96 and header 40 put content row 96 at view row 40.
      const int c = position_ + y - options_.header;
      if (c < content_.height) {
        // ScrollRight keeps `left_` at most content width minus view width, so `w` columns always
        // fit.
        std::copy_n(content_.row(c) + left_, w, row);
      } else {
        std::fill_n(row, w, 0xFFFFFF);
      }
    }
  }
  return true;
}

void ScrollSimulator::ScrollDown(ScrollMethod method, int clicks) {
  int amount = 0;
  switch (method) {
    case ScrollMethod::kMessages:
      // Returns before any jitter, so nothing moves at all.
      if (options_.ignores_messages) return;
      amount = options_.step;
      break;
    case ScrollMethod::kWheel: amount = options_.wheel_step; break;
    case ScrollMethod::kArrowClicks: amount = options_.arrow_step * std::max(1, clicks); break;
  }
  // Jitter is uniform in −j..+j; step 48 with jitter 3 moves 45 to 51 rows.
  if (options_.jitter > 0) amount += static_cast<int>(random_() % (2 * options_.jitter + 1)) - options_.jitter;
  // Every scroll moves at least one row, but never past max_position().
  position_ = std::min(max_position(), position_ + std::max(1, amount));
}

PixelGrid ScrollSimulator::ExpectedPage(int last_top, int right) const {
  const int w = std::min(right, content_.width);
  // Example: view 600 with 40-row header and footer leaves 520 content rows; `last_top` 1000 gives
  // 1520 content rows and a 1600-row page.
  const int content_rows = std::min(content_.height, last_top + content_rows_in_view());
  PixelGrid page;
  page.Resize(w, options_.header + content_rows + options_.footer);
  for (int y = 0; y < options_.header; ++y)
    for (int x = 0; x < w; ++x) page.at(x, y) = HeaderPixel(x, y);
  for (int c = 0; c < content_rows; ++c) std::copy_n(content_.row(c), w, page.row(options_.header + c));
  for (int y = 0; y < options_.footer; ++y)
    for (int x = 0; x < w; ++x) page.at(x, options_.header + content_rows + y) = FooterPixel(x, y);
  return page;
}

}  // namespace cv::scroll
