#pragma once
// Capturing a browser's page through its document object instead of measuring pixel shifts: the
// document tells where it is scrolled to, so every screen goes to its exact place on the page. The
// browser engine is reached through BrowserDocument; a program without one (or a window that
// gives none) is captured by the general method (scroll_session.h) instead.
#include <optional>
#include <string>
#include <string_view>

#include "core/scroll/pixel_grid.h"
#include "core/scroll/scroll_session.h"

namespace cv::scroll {

// The scroll figures of one element of the document (the body or the document element).
struct ScrollElement {
  int client_width = 0;
  int scroll_width = 0;
  int scroll_height = 0;
  int scroll_left = 0;
  int scroll_top = 0;
};

class BrowserDocument {
 public:
  virtual ~BrowserDocument() = default;
  virtual std::optional<ScrollElement> Body() = 0;
  virtual std::optional<ScrollElement> DocumentElement() = 0;
  virtual bool ScrollTo(int x, int y) = 0;
  virtual bool ScrollBy(int dx, int dy) = 0;
  // The browser's version text (the navigator's appVersion); none when it cannot be read.
  virtual std::optional<std::string> AppVersion() = 0;
};

struct BrowserVersion {
  bool old = false;           // major version 1 to 8: its page has a 2-pixel inner border
  bool zoom_capable = false;  // version 7 or later: the page may be zoomed
};
BrowserVersion ClassifyAppVersion(std::string_view app_version);

// The page counts as zoomed when its client width differs from the target's by more than the
// scroll bars explain.
bool DocumentZoomed(int target_width, int client_width, int cx_vscroll);

// Steps of the document method for a visible area of `visible_height` rows / `visible_width`
// columns: rows left out at the top of every screen but the first (a fixed header), the vertical
// and the horizontal step.
int DocumentHeaderSkip(int visible_height);
int DocumentVerticalStep(int visible_height, int cy_hscroll);
int DocumentHorizontalStep(int visible_width, int right_strip);

struct DocumentGeometry {
  int cx_vscroll = 17;
  int cy_hscroll = 17;
  bool old_browser = false;  // its page has a 2-pixel inner border
};

enum class DocumentEnd {
  kDone,
  kStopped,
  kWrongElement,  // the other element scrolls: the zoomed-document method should take over
  kFailed,        // the document gave no figures or would not scroll
};

struct DocumentOutcome {
  DocumentEnd end = DocumentEnd::kFailed;
  bool scrolled = false;
};

// Scrolls the document through, column by column, and copies each screen (from `screen`, which
// grabs the target and waits) to its place on `page`, which it sizes.
DocumentOutcome CaptureDocument(BrowserDocument& doc, ScrollTarget& screen, const DocumentGeometry& g, PixelGrid& page);

}  // namespace cv::scroll
