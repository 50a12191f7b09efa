#pragma once
// A scroll target without a screen: a tall page behind a viewport with a fixed header and footer,
// scrolled by known, unknown or jittered amounts, and sideways when the page is wider than the
// view (the header and footer then move sideways with it, as a table's column heads do). It feeds its views to a ScrollSession, and knows
// the page the session should stitch from them.
#include <algorithm>
#include <cstdint>
#include <random>

#include "core/scroll/pixel_grid.h"
#include "core/scroll/scroll_session.h"

namespace cv::scroll {

// Content for the simulated page: text-like lines of varying colours with blank gaps between
// paragraphs, and optionally stretches where the same few rows repeat.
PixelGrid MakeDocumentContent(int width, int height, uint32_t seed, bool repeated_rows);

struct SimulatorOptions {
  int header = 40;          // fixed rows at the top of the view
  int footer = 40;          // fixed rows at the bottom
  int view_height = 600;    // rows of the whole view, header and footer included
  int step = 48;            // rows per scroll-bar step
  int wheel_step = 48;      // rows per wheel notch
  int jitter = 0;           // each step moves step +- up to this many rows
  bool reports_position = true;  // false: no scroll bar, the amounts are unknown
  bool ignores_messages = false; // the scroll-bar messages move nothing
  int arrow_step = 16;      // rows per arrow click
  int view_width = 0;       // 0: the page's width (no sideways scrolling)
  int side_step = 40;       // columns per step right
  int stop_after_grabs = -1;  // a stop request after this many grabs (-1: never)
  uint32_t seed = 1;
};

class ScrollSimulator final : public ScrollTarget {
 public:
  ScrollSimulator(PixelGrid content, SimulatorOptions options);

  bool Grab(PixelGrid& out) override;
  void ScrollDown(ScrollMethod method, int clicks) override;
  void ScrollToTop() override { position_ = 0; }
  bool HasHorizontalBar() override { return view_width() < content_.width; }
  void ScrollRight() override { left_ = std::min(content_.width - view_width(), left_ + options_.side_step); }
  void ScrollToLeft() override { left_ = 0; }
  int HorizontalPosition() override { return HasHorizontalBar() ? left_ : -1; }
  int VerticalPosition() override { return options_.reports_position ? position_ : -1; }
  int VerticalMaximum() override { return options_.reports_position ? max_position() : -1; }
  void Wait(int ms) override { now_ms_ += ms; }
  int64_t NowMs() override { return now_ms_; }
  bool StopRequested() override { return options_.stop_after_grabs >= 0 && grabs_ >= options_.stop_after_grabs; }

  // The page a capture should produce when its last screen showed the content from `top`: the
  // header, content rows 0 .. top + view rows, the footer; `right`: the columns up to there.
  PixelGrid ExpectedPage(int last_top, int right) const;
  PixelGrid ExpectedPage(int last_top) const { return ExpectedPage(last_top, view_width()); }
  // The whole page: the capture scrolled to the end, both ways.
  PixelGrid ExpectedPage() const { return ExpectedPage(max_position(), content_.width); }

  int view_width() const { return options_.view_width > 0 ? std::min(options_.view_width, content_.width) : content_.width; }
  int content_rows_in_view() const { return options_.view_height - options_.header - options_.footer; }
  int max_position() const { return std::max(0, content_.height - content_rows_in_view()); }
  int position() const { return position_; }
  int grabs() const { return grabs_; }
  uint32_t HeaderPixel(int x, int y) const;
  uint32_t FooterPixel(int x, int y) const;

 private:
  PixelGrid content_;
  SimulatorOptions options_;
  int position_ = 0;
  int left_ = 0;
  int grabs_ = 0;
  int64_t now_ms_ = 0;
  std::mt19937 random_;
};

}  // namespace cv::scroll
