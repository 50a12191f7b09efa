#pragma once
// The screen colour picker: an overlay over the frozen screen with a 14-times loupe and the colour
// under the pointer in its text forms; a click picks it. As a tool it then copies one text form to
// the clipboard or opens the result window (which can send it back to pick again on the same
// frozen screen); from a dialog it just hands the colour back.
#include <windows.h>

#include <optional>

#include "capture/capture_overlay.h"
#include "core/settings/settings_object.h"
#include "core/tools/colour_picker.h"

namespace cv::tools {

class TColorPicker final : public capture::CaptureOverlay {
 public:
  // `show_results`: the tool (result window or clipboard after picking); false for dialogs.
  TColorPicker(const Image& frozen, const DesktopLayout& desktop, TProgramSettings* settings, bool show_results,
               bool pick_again);
  ~TColorPicker() override;

  bool picked() const { return picked_; }
  uint32_t colour() const { return colour_; }
  // The result window asked to pick another colour.
  bool again() const { return again_; }

 protected:
  bool OnCreate() override;
  void OverlayMouseMove(geo::Point p) override;
  void OverlayButtonDown(UINT button_msg, geo::Point p) override;
  void OverlayButtonUp(UINT button_msg, geo::Point p) override;
  bool OverlayKey(WPARAM vk) override;
  HCURSOR OverlayCursor() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  class Panel;
  void Pick();
  void PlacePanel(geo::Point screen);
  geo::Rect MonitorAt(geo::Point screen) const;

  TProgramSettings* settings_;
  bool show_results_;
  bool pick_again_;
  bool picked_ = false;
  bool again_ = false;
  uint32_t colour_ = 0;
  std::unique_ptr<Panel> panel_;
  PanelCorner corner_ = PanelCorner::kBottomRight;
  geo::Rect panel_monitor_{};
};

// The tool: picks on one frozen screen until a pass ends without "拾取其他颜色". `owner` is hidden
// meanwhile by the caller.
void RunColourPickerTool(TProgramSettings& settings);

// For dialogs: a colour picked from the screen, or nothing when cancelled.
std::optional<COLORREF> PickScreenColour(TProgramSettings& settings);

}  // namespace cv::tools
