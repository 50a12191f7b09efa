#pragma once
// The scrolling capture's overlay. Automatic method: the window under the pointer is outlined as in
// the window overlay and a click takes it. Holding Ctrl switches to the custom method: a region is
// drawn as in the rectangle overlay (more than 19 pixels each way, or the release counts as the first
// click of two), then a hint beside the pointer asks for a click on the scroll bar's down arrow.
#include <chrono>
#include <optional>

#include "capture/capture_overlay.h"
#include "capture/overlay_tips.h"
#include "core/capture/rectangle_selection.h"
#include "core/capture/window_picker.h"
#include "core/settings/settings_object.h"

namespace cv::capture {

struct ScrollChoice {
  const WinObject* window = nullptr;  // automatic method
  bool custom = false;
  geo::Rect region;   // custom method, desktop-relative
  geo::Point arrow;   // custom method, desktop-relative
};

class TScrollCapture final : public CaptureOverlay {
 public:
  TScrollCapture(const Image& frozen, const DesktopLayout& desktop, WindowMap& map, TProgramSettings& settings);

  // After a successful RunModal().
  const ScrollChoice& choice() const { return choice_; }

 protected:
  bool OnCreate() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OverlayMouseMove(geo::Point p) override;
  void OverlayButtonDown(UINT button_msg, geo::Point p) override;
  void OverlayButtonUp(UINT button_msg, geo::Point p) override;
  bool OverlayKey(WPARAM vk) override;
  void OverlayPaint(HDC dc) override;
  HCURSOR OverlayCursor() override;

 private:
  enum class Stage { kWindow, kRegion, kArrow };
  void EnterCustom();
  void LeaveCustom();
  void RegionButtonUp();
  void EnterArrowStage();
  void DrawOutline(HDC dc, const WinObject& object);
  void EraseOutline(HDC dc, const WinObject& object);
  void DrawCrosshair(HDC dc, geo::Point p);
  void DrawBand(HDC dc, geo::Point a, geo::Point b);
  void ClearCustomMarks(HDC dc);
  void DrawHint(HDC dc, geo::Point p);
  void EraseHint(HDC dc);

  TProgramSettings& settings_;
  WindowPicker picker_;
  OverlayTips window_tips_;
  OverlayTips region_tips_;
  Stage stage_ = Stage::kWindow;
  RubberBand band_;
  std::optional<geo::Point> crosshair_;
  std::optional<std::pair<geo::Point, geo::Point>> drawn_band_;
  std::optional<RECT> hint_box_;
  bool hint_right_ = true;
  std::chrono::steady_clock::time_point arrow_stage_start_;
  ScrollChoice choice_;
};

}  // namespace cv::capture
