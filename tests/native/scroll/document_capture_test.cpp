// The document method against a stand-in browser page: the document reports exact scroll
// positions, so the captured page must equal the page's content, both ways.
#include <gtest/gtest.h>

#include "core/scroll/document_capture.h"
#include "core/scroll/scroll_simulator.h"

namespace cv::scroll {
namespace {

// The colour Grab gives every pixel right of client_w() or below client_h(), so each frame carries
// scroll bars that must never reach the captured page.
constexpr uint32_t kBarGrey = 0xC8C8C8;

// A page of `content` shown in a w x h view with scroll bars of 17 pixels; its document element
// scrolls (the body reports nothing), or, with `body_scrolls`, the body scrolls although the
// document element claims the taller page.
class StandInPage final : public BrowserDocument, public ScrollTarget {
 public:
  StandInPage(PixelGrid content, int w, int h, bool body_scrolls = false)
      : content_(std::move(content)), w_(w), h_(h), body_scrolls_(body_scrolls) {}

  // The vertical bar is present in every view, so the client width is always the view width less
  // 17.
  int client_w() const { return w_ - 17; }
  // The horizontal bar takes 17 rows only when the content is wider than the client. For example,
  // 1400-wide content in a 500 x 600 view gives client_h 583, while 483-wide content keeps the
  // full 600.
  int client_h() const { return h_ - (content_.width > client_w() ? 17 : 0); }
  // The largest offsets ScrollTo accepts are 0 when the content fits. For example, 3000 rows in a
  // 600-row client give max_top 2400.
  int max_left() const { return std::max(0, content_.width - client_w()); }
  int max_top() const { return std::max(0, content_.height - client_h()); }

  // Body reports zero offsets unless body_scrolls_ is set. In that case the body moves while the
  // document element below keeps reporting 0, which CaptureDocument must report as kWrongElement.
  std::optional<ScrollElement> Body() override {
    ScrollElement e;
    if (body_scrolls_) {
      e.scroll_left = left_;
      e.scroll_top = top_;
    }
    return e;
  }
  std::optional<ScrollElement> DocumentElement() override {
    // The reported sizes are never smaller than the client area, so a page that fits reports the
    // client size. The first test expects the output to have these same max() sizes.
    ScrollElement e{client_w(), std::max(content_.width, client_w()), std::max(content_.height, client_h()), 0, 0};
    if (!body_scrolls_) {
      e.scroll_left = left_;
      e.scroll_top = top_;
    }
    return e;
  }
  bool ScrollTo(int x, int y) override {
    // Each request is clamped the way a page clamps its scroll offsets, so asking past the end
    // lands on the last position and the call still returns true.
    left_ = std::clamp(x, 0, max_left());
    top_ = std::clamp(y, 0, max_top());
    return true;
  }
  // Relative moves go through ScrollTo, so the same clamping applies to them.
  bool ScrollBy(int dx, int dy) override { return ScrollTo(left_ + dx, top_ + dy); }
  std::optional<std::string> AppVersion() override { return "5.0 (compatible; MSIE 9.0)"; }

  // Each call counts toward StopRequested. The frame shows the content at the current offsets,
  // grey bars over the scroll-bar strips, and white wherever the view reaches past the content.
  bool Grab(PixelGrid& out) override {
    ++grabs_;
    out.Resize(w_, h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        out.at(x, y) = x >= client_w() || y >= client_h() ? kBarGrey : Content(left_ + x, top_ + y);
    return true;
  }
  // These ScrollTarget members hold no state here: they do nothing or return -1 or 0. Only Grab
  // and StopRequested change behaviour.
  void ScrollDown(ScrollMethod, int) override {}
  void ScrollToTop() override {}
  int VerticalPosition() override { return -1; }
  int VerticalMaximum() override { return -1; }
  void Wait(int) override {}
  int64_t NowMs() override { return 0; }
  // The stop becomes true once the number of grabs exceeds stop_after_; with StopAfterGrabs(4),
  // the fifth grab and every later one report a stop.
  bool StopRequested() override { return stop_after_ >= 0 && grabs_ > stop_after_; }
  void StopAfterGrabs(int n) { stop_after_ = n; }
  const PixelGrid& content() const { return content_; }
  // The content, white where the page is larger than it.
  uint32_t Content(int x, int y) const { return x < content_.width && y < content_.height ? content_.at(x, y) : 0xFFFFFF; }

 private:
  PixelGrid content_;
  int w_, h_;
  bool body_scrolls_;
  int left_ = 0, top_ = 0;
  int grabs_ = 0;
  // -1 means a stop is never requested.
  int stop_after_ = -1;
};

// The first `rows` rows of `a` hold `b` at their left.
bool SamePixels(const PixelGrid& a, const PixelGrid& b, int rows) {
  // Returns false when a is narrower than b or either grid has fewer than rows rows. Only b's
  // width is compared, so the white padding right of the content is not checked.
  if (a.width < b.width || a.height < rows || b.height < rows) return false;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < b.width; ++x)
      if (a.at(x, y) != b.at(x, y)) {
        // The coordinates of the first difference are reported, so a failing case shows where
        // stitching went wrong.
        ADD_FAILURE() << "first difference at " << x << ", " << y;
        return false;
      }
  return true;
}

TEST(DocumentCapture, CopiesEveryScreenToItsPlace) {
  struct Case {
    const char* name;
    int content_w, content_h, view_w, view_h;
  };
  // The long and wide page forces a horizontal bar (1400 > 483), so the client height is 583. A
  // page that fits never scrolls. The low view is 317 wide, so its client width of 300 equals the
  // content width and adds no horizontal bar.
  const Case cases[] = {
      {"a long page", 483, 3000, 500, 600},
      {"a long and wide page", 1400, 2000, 500, 600},
      {"a page that fits", 483, 400, 500, 600},
      {"a low view", 300, 1000, 317, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInPage page(MakeDocumentContent(c.content_w, c.content_h, 4, false), c.view_w, c.view_h);
    PixelGrid out;
    // The same object serves as both the document and the scroll target, so scrolling and reported
    // offsets stay in step.
    const DocumentOutcome r = CaptureDocument(page, page, {}, out);
    EXPECT_EQ(r.end, DocumentEnd::kDone);
    EXPECT_EQ(out.width, std::max(c.content_w, page.client_w()));
    EXPECT_EQ(out.height, std::max(c.content_h, page.client_h()));
    // Only the content rows are compared; rows added to reach the client height are white and not
    // checked.
    EXPECT_TRUE(SamePixels(out, page.content(), c.content_h));
  }
}

TEST(DocumentCapture, StopsWithTheScreensSoFarAndReportsAWrongElement) {
  StandInPage page(MakeDocumentContent(483, 3000, 4, false), 500, 600);
  // A stop after four grabs must leave more than one screen but less than the page, and the rows
  // kept must match the content from the top.
  page.StopAfterGrabs(4);
  PixelGrid out;
  EXPECT_EQ(CaptureDocument(page, page, {}, out).end, DocumentEnd::kStopped);
  EXPECT_GT(out.height, 600);
  EXPECT_LT(out.height, 3000);
  EXPECT_TRUE(SamePixels(out, page.content(), out.height));

  // Here the body is the element that scrolls, while the document element claims the 3000-row page
  // but its offsets never change.
  StandInPage wrong(MakeDocumentContent(483, 3000, 4, false), 500, 600, true);
  EXPECT_EQ(CaptureDocument(wrong, wrong, {}, out).end, DocumentEnd::kWrongElement);
}

TEST(DocumentCapture, VersionsZoomAndSteps) {
  const std::pair<const char*, BrowserVersion> versions[] = {
      {"4.0 (compatible; MSIE 6.0; Windows NT 5.1)", {true, false}},
      {"4.0 (compatible; msie 8.0)", {true, true}},
      {"5.0 (compatible; MSIE 10.0)", {false, true}},
      {"5.0 (Windows NT 6.1; Trident/7.0; rv:11.0) like Gecko", {false, true}},
      {"5.0 (X11)", {false, false}},
  };
  for (const auto& [text, v] : versions) {
    const BrowserVersion got = ClassifyAppVersion(text);
    EXPECT_EQ(got.old, v.old) << text;
    EXPECT_EQ(got.zoom_capable, v.zoom_capable) << text;
  }
  EXPECT_FALSE(DocumentZoomed(1000, 983, 17));
  EXPECT_TRUE(DocumentZoomed(1000, 800, 17));

  EXPECT_EQ(DocumentHeaderSkip(149), 0);
  EXPECT_EQ(DocumentHeaderSkip(299), 50);
  EXPECT_EQ(DocumentHeaderSkip(499), 80);
  EXPECT_EQ(DocumentHeaderSkip(500), 100);
  EXPECT_EQ(DocumentVerticalStep(600, 17), 300);  // half the height
  EXPECT_EQ(DocumentVerticalStep(120, 17), 60);
  EXPECT_EQ(DocumentVerticalStep(200, 17), 100);
  EXPECT_EQ(DocumentVerticalStep(160, 60), 80);
  EXPECT_EQ(DocumentVerticalStep(4, 17), 3);
  EXPECT_EQ(DocumentHorizontalStep(500, 17), 411);
  EXPECT_EQ(DocumentHorizontalStep(500, 60), 400);
  EXPECT_EQ(DocumentHorizontalStep(30, 17), 24);
}

}  // namespace
}  // namespace cv::scroll
