// The image view control under Wine: scroll bars by zoom, zooming about a point, scrolling limits,
// right-button dragging against right clicks, and the wheel.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>

#include "common/window.h"
#include "editor/image_view.h"

namespace cv::editor {
namespace {

// A plain 700 x 500 top-level window that the view is created inside. WS_CLIPCHILDREN keeps the
// parent from painting over the view.
class Holder final : public win::Window {
 public:
  bool Make() {
    RegisterWindowClass(L"CorvaneViewTestHolder");
    return Create(L"CorvaneViewTestHolder", L"", WS_OVERLAPPED | WS_CLIPCHILDREN, 0, 0, 0, 700, 500);
  }
};

// Counts the listener calls so tests can tell a view change from a context-menu request.
class Recorder final : public ImageViewListener {
 public:
  int changes = 0;
  int menus = 0;
  void OnViewChanged() override { ++changes; }
  void OnViewContextMenu(POINT) override { ++menus; }
};

class ImageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(holder_.Make());
    image_ = std::move(Image::Create(2000, 1000, PixelFormat::kBgr24).value());
    // A 500 x 300 view with control id 100, showing a 2000 x 1000 image.
    ASSERT_TRUE(view_.Create(holder_.hwnd(), 100, RECT{0, 0, 500, 300}, &listener_));
    view_.SetImage(&image_);
  }

  bool HasBar(DWORD style_bit) const { return (GetWindowLongW(view_.hwnd(), GWL_STYLE) & style_bit) != 0; }

  Holder holder_;
  Recorder listener_;
  Image image_;
  ImageViewControl view_;
};

TEST_F(ImageViewTest, ScrollBarsFollowTheZoom) {
  // The scroll bars take their thickness from the client area, so the expected client size
  // subtracts the system metrics.
  const int sbw = GetSystemMetrics(SM_CXVSCROLL);
  const int sbh = GetSystemMetrics(SM_CYHSCROLL);
  struct Case {
    double zoom;
    bool horizontal, vertical;
  } cases[] = {{100, true, true}, {10, false, false}, {25, false, false}, {40, true, true}, {2, false, false}};
  for (const auto& c : cases) {
    view_.SetZoom(c.zoom);
    EXPECT_EQ(c.horizontal, HasBar(WS_HSCROLL)) << c.zoom;
    EXPECT_EQ(c.vertical, HasBar(WS_VSCROLL)) << c.zoom;
    RECT rc;
    GetClientRect(view_.hwnd(), &rc);
    EXPECT_EQ(500 - (c.vertical ? sbw : 0), rc.right) << c.zoom;
    EXPECT_EQ(300 - (c.horizontal ? sbh : 0), rc.bottom) << c.zoom;
    // The mapping must use the client width left after the bars.
    EXPECT_EQ(rc.right, view_.mapping().client_width());
  }
}

TEST_F(ImageViewTest, ZoomAboutAPointKeepsTheImagePointUnderIt) {
  view_.SetZoom(100);
  // At 100 percent, scrolled to 700,300, client point 100,100 shows image point 800,400.
  view_.ScrollTo(700, 300);
  const POINT anchor{100, 100};
  const POINT before = view_.ImagePointAt(anchor);
  EXPECT_EQ(800, before.x);
  EXPECT_EQ(400, before.y);
  for (double z : {200.0, 37.0, 150.0, 100.0}) {
    view_.ZoomAbout(z, anchor);
    const POINT now = view_.ImagePointAt(anchor);
    // One client pixel covers 100 / z image pixels, so the tolerance is that many rounded up; at
    // 37 percent it is 3.
    EXPECT_NEAR(before.x, now.x, std::ceil(100 / z)) << z;
    EXPECT_NEAR(before.y, now.y, std::ceil(100 / z)) << z;
  }
  // Zoom requests are clamped to the range 2 to 5000 percent.
  view_.ZoomAbout(99999, anchor);
  EXPECT_DOUBLE_EQ(5000, view_.zoom());
  view_.ZoomAbout(0.01, anchor);
  EXPECT_DOUBLE_EQ(2, view_.zoom());
}

TEST_F(ImageViewTest, ScrollingStaysInsideTheImage) {
  view_.SetZoom(100);
  // Scroll positions are clamped: -50 becomes 0 and 99999 becomes the mapping's largest scroll.
  view_.ScrollTo(-50, 99999);
  EXPECT_EQ(0, view_.scroll_position().x);
  EXPECT_EQ(view_.mapping().max_scroll_y(), view_.scroll_position().y);
  view_.ScrollTo(99999, 0);
  // The largest horizontal scroll is the image width minus the client width.
  EXPECT_EQ(2000 - view_.mapping().client_width(), view_.scroll_position().x);
  EXPECT_TRUE(view_.scrollable());
  // At 10 percent the image fits, so the view is no longer scrollable and the scroll position goes
  // back to 0.
  view_.SetZoom(10);
  EXPECT_FALSE(view_.scrollable());
  EXPECT_EQ(0, view_.scroll_position().x);
}

TEST_F(ImageViewTest, RightButtonDragsOrOpensTheMenu) {
  view_.SetZoom(100);
  view_.ScrollTo(500, 300);
  // A drag from 200,150 to 150,130 moves the pointer by -50,-20. The scroll position moves the
  // other way, from 500,300 to 550,320.
  SendMessageW(view_.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150));
  SendMessageW(view_.hwnd(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(150, 130));
  SendMessageW(view_.hwnd(), WM_RBUTTONUP, 0, MAKELPARAM(150, 130));
  EXPECT_EQ(550, view_.scroll_position().x);  // the picture follows the pointer
  EXPECT_EQ(320, view_.scroll_position().y);
  EXPECT_EQ(0, listener_.menus);
  // A click that moves 2 pixels at most is a click.
  SendMessageW(view_.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 150));
  // A move of 2 pixels on each axis still counts as a click: the menu is requested once and
  // nothing scrolls.
  SendMessageW(view_.hwnd(), WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(202, 148));
  SendMessageW(view_.hwnd(), WM_RBUTTONUP, 0, MAKELPARAM(202, 148));
  EXPECT_EQ(1, listener_.menus);
  EXPECT_EQ(550, view_.scroll_position().x);
}

TEST_F(ImageViewTest, TheWheelScrollsWhenTheListenerLeavesIt) {
  view_.SetZoom(100);
  view_.ScrollTo(0, 400);
  const int changes = listener_.changes;
  // With the listener leaving the wheel alone, one notch up scrolls 100 pixels (400 to 300). Two
  // notches down scroll 200 pixels (300 to 500).
  SendMessageW(view_.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(10, 10));
  EXPECT_EQ(300, view_.scroll_position().y);
  // The cast to WORD packs the negative delta into the high word of wParam.
  SendMessageW(view_.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), MAKELPARAM(10, 10));
  EXPECT_EQ(500, view_.scroll_position().y);
  EXPECT_GT(listener_.changes, changes);
}

TEST_F(ImageViewTest, AnEmptyViewHasNothingToScroll) {
  view_.SetImage(nullptr);
  EXPECT_TRUE(view_.empty());
  EXPECT_FALSE(HasBar(WS_HSCROLL));
  EXPECT_FALSE(view_.scrollable());
  // The label is the view's window text and is kept even with no image.
  view_.SetLabel(L"页码：1 / 3", RGB(255, 0, 0), 9, 2);
  wchar_t text[64] = L"";
  GetWindowTextW(view_.hwnd(), text, 64);
  EXPECT_STREQ(L"页码：1 / 3", text);
}

}  // namespace
}  // namespace cv::editor
