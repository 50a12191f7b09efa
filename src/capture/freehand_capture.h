#pragma once
// The freehand overlay: an outline drawn on the frozen screen by dragging, by clicking corner after
// corner or with the keys, closed near its first vertex, by Enter or by a double click. The caller
// cuts the outline's pixels out of the frozen screen.
#include <optional>
#include <utility>
#include <vector>

#include "capture/capture_overlay.h"
#include "capture/overlay_tips.h"
#include "core/capture/capture_records.h"
#include "core/capture/freehand_outline.h"
#include "core/settings/settings_object.h"

namespace cv::capture {

class TFreehandCapture final : public CaptureOverlay {
 public:
  TFreehandCapture(const Image& frozen, const DesktopLayout& desktop, TProgramSettings& settings,
                   RepeatRecord& repeat);

  // The closed outline (desktop-relative, 3 or more vertices) after a successful RunModal().
  const std::vector<geo::Point>& outline() const { return result_; }

 protected:
  bool OnCreate() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint(HDC dc, const RECT& dirty) override;
  void OnTimer(UINT_PTR id) override;
  void OverlayMouseMove(geo::Point p) override;
  void OverlayButtonDown(UINT button_msg, geo::Point p) override;
  void OverlayButtonUp(UINT button_msg, geo::Point p) override;
  bool OverlayKey(WPARAM vk) override;
  HCURSOR OverlayCursor() override;

 private:
  bool TipsOn() const;
  void UpdateTips(geo::Point p);
  void DrawSegment(HDC screen, geo::Point from, geo::Point to);
  void EraseRubber(HDC screen);
  void DrawMarker(geo::Point p);
  // Draws the segment to `p` for good before the outline takes `p` as a vertex.
  void PrepareVertex(geo::Point p);
  void DoubleClick();
  void Finish();
  bool GestureRecent() const;

  TProgramSettings& settings_;
  RepeatRecord& repeat_;
  FreehandOutline outline_;
  std::optional<std::pair<geo::Point, geo::Point>> rubber_;
  std::optional<geo::Point> marker_;
  geo::Point pointer_{-1, -1};
  bool show_tips_ = false;
  bool closing_ = false;
  ULONGLONG last_gesture_ms_ = 0;
  OverlayTips tips_;
  win::Timer close_timer_;
  std::vector<geo::Point> result_;
};

}  // namespace cv::capture
