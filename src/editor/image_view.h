#pragma once
// The zoomable image view: a child window that shows a cv::Image at any zoom with scroll bars, on
// a background colour or a chessboard, averaged below 100 % and pixel-sharp above, with right-button
// dragging to scroll, an optional selection overlay (dimmed outside, dashed border) and a label in
// its corner. It repaints only what changed: a scroll moves the pixels on screen and paints the
// uncovered strip, a changed image area repaints only where it shows.
//
// The zoom arithmetic and the mapping between image and view pixels are the core's
// (core/view/view_mapping.h); the view applies them. Whoever hosts the view (the editor page, the
// Draw board, previews) decides what keys, the wheel and clicks mean through ImageViewListener;
// the view does plain scrolling for whatever the listener leaves alone.
#include <windows.h>

#include <optional>
#include <string>

#include "common/window.h"
#include "core/image/image.h"
#include "core/view/view_mapping.h"
#include "core/view/view_render.h"
#include "core/view/touch_zoom.h"
#include "core/view/zoom.h"

namespace cv::editor {

class ImageViewListener {
 public:
  virtual ~ImageViewListener() = default;
  // The zoom or the scroll position changed (also after a resize of the view).
  virtual void OnViewChanged() {}
  // Key presses reach the listener first; true when it handled them.
  virtual bool OnViewKeyDown(WPARAM vk) { return false; }
  // A wheel turn (delta in WHEEL_DELTA units, keys as in WM_MOUSEWHEEL, point in client pixels);
  // true when handled, else the view scrolls by 100 pixels.
  virtual bool OnViewWheel(int delta, WPARAM keys, POINT client) { return false; }
  // A right click that moved at most 2 pixels.
  virtual void OnViewContextMenu(POINT client) {}
  virtual void OnViewMouseMove(POINT client) {}
  // Left button events; true when handled (otherwise the left button drags the image too).
  virtual bool OnViewLeftButton(UINT msg, POINT client, WPARAM keys) { return false; }
  // Whether a touch gesture starting now may pinch-zoom and pan the view (no tool that needs the
  // touches for itself).
  virtual bool OnViewAllowsGestures() { return true; }
  // The pointer over client point `client`, or null for the view's own (hand or arrow).
  virtual HCURSOR OnViewCursor(POINT client) { return nullptr; }
  // Draws over a freshly painted part of the view (the off-screen picture's device context, client
  // coordinates) before it goes to the screen.
  virtual void OnViewPaintOverlay(HDC dc) {}
  // The left button's capture was taken away in the middle of a drag the listener runs.
  virtual void OnViewCaptureLost() {}
};

class ImageViewControl final : public win::Window {
 public:
  bool Create(HWND parent, int control_id, const RECT& rect, ImageViewListener* listener);

  // The image shown; not owned: it must stay alive until replaced or the view is destroyed. Null
  // shows only the background. The zoom stays; the view scrolls to the top-left corner.
  void SetImage(const Image* image);
  const Image* image() const { return image_; }
  bool empty() const { return !image_ || image_->empty(); }
  // After pixels of the shown image changed: `area` in image pixels, or everything. An image that
  // changed its size needs SetImage again.
  void ImageChanged(const std::optional<Rect>& area = std::nullopt);

  double zoom() const { return zoom_; }
  // Zooms about the view centre / about a client point. Equal zooms do nothing.
  void SetZoom(double zoom);
  void ZoomAbout(double zoom, POINT client_anchor);
  // The view's size with its scroll bars, for the fit calculations.
  view::ViewBox Box() const;
  int client_width() const { return mapping_.client_width(); }
  const view::ViewMapping& mapping() const { return mapping_; }

  POINT scroll_position() const { return POINT{mapping_.scroll_x(), mapping_.scroll_y()}; }
  void ScrollTo(int x, int y);
  void ScrollBy(int dx, int dy) { ScrollTo(mapping_.scroll_x() + dx, mapping_.scroll_y() + dy); }
  // True when the zoomed image does not fit and can be scrolled.
  bool scrollable() const { return mapping_.max_scroll_x() > 0 || mapping_.max_scroll_y() > 0; }

  void SetBackground(COLORREF colour, bool chessboard);
  // Averaging below 100 % (systems before XP show reductions unfiltered).
  void SetSmoothReduction(bool smooth);
  // The selection in image pixels (mask: kGray8 of the bounds' size, not owned), or none.
  void SetSelection(const std::optional<view::IntRect>& bounds, const Image* mask = nullptr);
  void SetDimSelection(bool dim);
  // Marching ants: the outline's dashes move while a selection tool is active; still in pan mode.
  void SetOutlineAnimated(bool animated);
  // A label painted at client (x, y) over the picture; empty for none.
  void SetLabel(const std::wstring& text, COLORREF colour, int x, int y);

  // The image pixel under a client point (may lie outside the image).
  POINT ImagePointAt(POINT client) const;
  bool dragging() const { return drag_moved_; }
  // Client pixels painted so far: tests use it to see that a scroll repaints only a strip.
  uint64_t painted_pixels() const { return painted_pixels_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint(HDC dc, const RECT& dirty) override;
  void OnSize(int width, int height) override;

 private:
  void Apply(const view::ViewState& state, bool repaint_all);
  void Relayout(bool repaint_all);
  void UpdateScrollBars(const view::ViewState& state);
  void OnScroll(int bar, int code);
  bool EnsureBuffer(int width, int height);
  void PaintLabel(HDC dc);
  RECT LabelRect() const;
  void DefaultKey(WPARAM vk);
  bool OnGesture(HGESTUREINFO info);
  view::IntPoint Centre() const;
  int FullWidth() const;
  int FullHeight() const;

  ImageViewListener* listener_ = nullptr;
  const Image* image_ = nullptr;
  double zoom_ = 100;
  view::ViewMapping mapping_;
  view::RenderOptions options_;
  view::SelectionOverlay selection_;
  bool has_selection_ = false;
  bool outline_animated_ = false;
  std::wstring label_;
  COLORREF label_colour_ = RGB(255, 0, 0);
  POINT label_at_{9, 2};
  bool in_layout_ = false;

  // The off-screen picture painted pieces go through (top-down 32-bit DIB of the client size).
  HBITMAP buffer_ = nullptr;
  void* buffer_bits_ = nullptr;
  int buffer_width_ = 0;
  int buffer_height_ = 0;

  // Right-button (and left-button) dragging.
  bool drag_down_ = false;
  bool drag_moved_ = false;
  UINT drag_button_ = 0;
  POINT drag_start_{};
  POINT drag_scroll_{};
  int wheel_rest_ = 0;
  uint64_t painted_pixels_ = 0;

  // Touch: pinch zoom applied by a 50 ms one-shot timer, and panning.
  view::TouchZoomTracker touch_zoom_;
  double pending_touch_zoom_ = 0;
  POINT pan_start_{};
  POINT pan_scroll_{};
};

}  // namespace cv::editor
