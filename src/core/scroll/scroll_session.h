#pragma once
// One scrolling capture, from the first screen to the stitched page, driven through a ScrollTarget:
// the Win32 driver puts a window behind it, the tests a simulated page. Each step grabs the target,
// sends the next scroll at once (the target scrolls while this step is analysed), measures the
// shift against the previous grab and adds a band to the page. Failed steps are analysed again with
// moved probes before a new grab is taken; five failures in a row end the capture, and so do a stop
// request, a full shift record and a page that can no longer grow, each keeping what was captured.
//
// A target that also scrolls sideways gets further columns: at the end of a column the target is
// scrolled right until the content moved by about half its width (measured like the vertical
// shifts), back to the top, and the recorded shifts of the first column are replayed for the new
// one instead of being measured.
#include <cstdint>
#include <vector>

#include "core/scroll/pixel_grid.h"
#include "core/scroll/scroll_page.h"

namespace cv::scroll {

enum class ScrollMethod {
  kMessages,     // scroll-bar messages (line down)
  kWheel,        // one wheel notch down
  kArrowClicks,  // clicks on the scroll arrow the user showed
};

class ScrollTarget {
 public:
  virtual ~ScrollTarget() = default;
  // The target's visible pixels; every grab has the same size. False when the screen could not be read.
  virtual bool Grab(PixelGrid& out) = 0;
  // One step down; `clicks` counts for the arrow method.
  virtual void ScrollDown(ScrollMethod method, int clicks) = 0;
  virtual void ScrollToTop() = 0;
  // Sideways: whether the target has a horizontal scroll bar, one step right, back to the left edge,
  // and the position (-1 when there is no bar).
  virtual bool HasHorizontalBar() { return false; }
  virtual void ScrollRight() {}
  virtual void ScrollToLeft() {}
  virtual int HorizontalPosition() { return -1; }
  // The vertical scroll-bar position and its maximum; -1 when the target has no vertical scroll bar.
  virtual int VerticalPosition() = 0;
  virtual int VerticalMaximum() = 0;
  virtual void Wait(int ms) = 0;
  virtual int64_t NowMs() = 0;
  virtual bool StopRequested() = 0;
  // Before every step (the driver brings its progress notice to the front here).
  virtual void BeforeStep() {}
};

struct SessionOptions {
  ScrollMethod method = ScrollMethod::kMessages;
  int settle_delay_ms = 50;
  // Scroll-bar messages that move nothing give way to the wheel.
  bool wheel_fallback = true;
  // Bytes of page kept in memory before final strips are spilled (0: never).
  uint64_t spill_threshold = 0;
  StripStore::SpillOpener spill_opener;
  int max_shift_record = kMaxShiftRecord;
};

enum class SessionEnd { kFinished, kStopped, kRecordFull, kOutOfMemory, kNoScreen };

struct SessionReport {
  SessionEnd end = SessionEnd::kFinished;
  int steps = 0;         // successful steps
  int failed_steps = 0;  // all failed analyses
  bool scrolled = false;
  bool switched_to_wheel = false;
  std::vector<int> shifts;
  std::vector<int> column_shifts;  // how far each later column lies right of the one before
};

class ScrollSession {
 public:
  ScrollSession(ScrollTarget& target, SessionOptions options) : target_(target), options_(std::move(options)) {}

  // Runs the capture; the page is then in page().
  SessionReport Run();
  ScrollPage& page() { return page_; }

 private:
  // One sideways step of the target (several scrolls until the content moved far enough); the
  // distance, 0 when nothing moved or a stop was requested.
  int HorizontalStep(int view_width);

  ScrollTarget& target_;
  SessionOptions options_;
  ScrollPage page_;
};

}  // namespace cv::scroll
