#pragma once
// The rectangle overlay: a full-desktop crosshair until the first corner is set, then a rubber band
// with its size label; the tips panel holds the fivefold loupe and the live readout. The rectangle
// is dragged, or set by two clicks, or by Enter / Space with the arrow keys moving the pointer.
#include <optional>

#include "capture/capture_overlay.h"
#include "capture/overlay_tips.h"
#include "core/capture/capture_records.h"
#include "core/capture/rectangle_selection.h"
#include "core/settings/settings_object.h"

namespace cv::capture {

class TRectCapture final : public CaptureOverlay {
 public:
  TRectCapture(const Image& frozen, const DesktopLayout& desktop, TProgramSettings& settings, RepeatRecord& repeat);

  // The chosen rectangle (desktop-relative, right and bottom exclusive) after a successful RunModal().
  std::optional<geo::Rect> selection() const { return selection_; }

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
  struct Band {
    geo::Point from, to;  // anchor and moving corner, as drawn
  };
  bool TipsOn() const;
  void UpdateTips(geo::Point p);
  void DrawCrosshair(HDC screen, geo::Point p);
  void DrawBand(HDC screen, const Band& band);
  void DrawLabel(HDC dc);
  void EraseLabel(HDC screen);
  void Finish();

  TProgramSettings& settings_;
  RepeatRecord& repeat_;
  RubberBand band_;
  std::optional<geo::Point> crosshair_;
  std::optional<Band> drawn_;
  std::optional<RECT> label_box_;
  bool show_tips_ = false;
  OverlayTips tips_;
  std::optional<geo::Rect> selection_;
};

}  // namespace cv::capture
