// The panel's tools that are windows of their own: the batch tools, the colour picker, the magnifier
// and the ruler.
#include "app/capture_panel.h"
#include "batch/convert_pdf.h"
#include "batch/join_images.h"
#include "common/app_state.h"
#include "tools/colour_picker.h"
#include "tools/magnifier.h"
#include "tools/screen_ruler.h"

namespace cv::app {

// The batch windows' view of the panel: its settings, and the editor for a listed file.
class PanelBatchHost final : public batch::BatchHost {
 public:
  explicit PanelBatchHost(TMainPanel& panel, AppSettings& settings) : panel_(panel), settings_(settings) {}
  AppSettings& Settings() override { return settings_; }
  void EditFile(const std::u16string& path) override { panel_.OpenFileInEditor(path); }

 private:
  TMainPanel& panel_;
  AppSettings& settings_;
};

void TMainPanel::BatchToolCommand(Command id) {
  CloseRunningCrosshair();
  PanelBatchHost host(*this, settings_);
  if (id == kCmdConvertToPdf) {
    batch::TConvertToPDFWin window(host);
    window.ShowModal(hwnd());
  } else {
    batch::TJoinImagesSBS window(host);
    window.ShowModal(hwnd());
  }
  SaveSettings();
}

void TMainPanel::ColourPickerCommand() {
  CloseRunningCrosshair();
  win::BusyScope busy;
  const bool was_visible = IsWindowVisible(hwnd()) != FALSE;
  if (was_visible) HideForCapture();
  tools::RunColourPickerTool(settings_.program);
  if (was_visible) ShowAfterCapture();
}

void TMainPanel::MagnifierCommand(bool by_hotkey) {
  CloseRunningCrosshair();
  win::BusyScope busy;
  const bool was_visible = IsWindowVisible(hwnd()) != FALSE;
  if (was_visible) HideForCapture();
  tools::RunScreenMagnifier(settings_.program, by_hotkey);
  if (was_visible) ShowAfterCapture();
}

void TMainPanel::ScreenRulerCommand() {
  CloseRunningCrosshair();
  tools::ShowScreenRuler(settings_.program, hwnd(), [this] { SaveSettings(); });
}

}  // namespace cv::app
