#pragma once
// The window/object overlay: the window or control under the pointer (from the window map built
// before the overlay appeared) is outlined in red along its true shape; a click takes it, Ctrl-clicks
// mark several, Shift shows the chosen windows alone on white. The caller cuts the chosen shapes
// out of the frozen screen.
#include <vector>

#include "capture/capture_overlay.h"
#include "capture/overlay_tips.h"
#include "core/capture/capture_records.h"
#include "core/capture/window_picker.h"
#include "core/settings/settings_object.h"

namespace cv::capture {

class TWindowCapture final : public CaptureOverlay {
 public:
  TWindowCapture(const Image& frozen, const DesktopLayout& desktop, WindowMap& map, TProgramSettings& settings,
                 RepeatRecord& repeat);

  // After a successful RunModal(): the windows taken, in the map's order, and whether they came from
  // a multiple selection (a single one is cut by its own bounds).
  const std::vector<const WinObject*>& chosen() const { return chosen_; }
  bool several() const { return several_; }

 protected:
  bool OnCreate() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint(HDC dc, const RECT& dirty) override;
  void OnTimer(UINT_PTR id) override;
  void OverlayMouseMove(geo::Point p) override;
  void OverlayButtonUp(UINT button_msg, geo::Point p) override;
  bool OverlayKey(WPARAM vk) override;
  HCURSOR OverlayCursor() override;

 private:
  void PaintAll(HDC dc);
  void DrawOutline(HDC dc, const WinObject& object);
  void EraseOutline(HDC dc, const WinObject& object);
  void Repaint();
  void Act(WindowPicker::Outcome outcome);

  TProgramSettings& settings_;
  RepeatRecord& repeat_;
  WindowPicker picker_;
  OverlayTips tips_;
  win::Timer refresh_timer_;
  std::vector<const WinObject*> chosen_;
  bool several_ = false;
};

}  // namespace cv::capture
