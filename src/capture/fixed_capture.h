#pragma once
// The fixed-region overlay: a frame of preset size follows the pointer over the frozen screen and a
// click takes exactly that area, white where it runs past the desktop.
#include <optional>

#include "capture/capture_overlay.h"
#include "core/capture/capture_records.h"
#include "core/settings/settings_object.h"

namespace cv::capture {

class TFixedCapture final : public CaptureOverlay {
 public:
  TFixedCapture(const Image& frozen, const DesktopLayout& desktop, TProgramSettings& settings, RepeatRecord& repeat);

  // The picture after a successful RunModal().
  std::optional<Image> TakeResult() { return std::move(result_); }

 protected:
  void OverlayMouseMove(geo::Point p) override;
  void OverlayButtonUp(UINT button_msg, geo::Point p) override;
  bool OverlayKey(WPARAM vk) override;
  void OverlayPaint(HDC dc) override;
  HCURSOR OverlayCursor() override;

 private:
  geo::Size FrameSize() const;
  void DrawFrameAndLabel(HDC dc);
  void EraseFrameAndLabel(HDC dc);
  void Finish();
  void ChangeSizeDialog();

  TProgramSettings& settings_;
  RepeatRecord& repeat_;
  geo::Point centre_{-1, -1};
  std::optional<geo::Rect> drawn_frame_;
  std::optional<RECT> label_box_;
  std::optional<Image> result_;
};

}  // namespace cv::capture
