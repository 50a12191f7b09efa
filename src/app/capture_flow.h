#pragma once
// The capture flow: the panel gets out of the way, the delay runs, a capture mode takes the image,
// and the output delivers it; or the open editor takes the capture into itself. The flow sees the
// panel only through CaptureFlowHost.
#include <windows.h>

#include <optional>

#include "common/app_settings.h"
#include "core/capture/capture_records.h"
#include "core/capture/shape_cut.h"
#include "editor/editor_host.h"
#include "output/capture_result.h"
#include "output/dispatch.h"

namespace cv::editor {
class EditorWindow;
}

namespace cv::scroll {
class ScrollPage;
}

namespace cv::app {

enum class CommandSender { kToolbar, kTrayMenu, kHotkey };

// What the flow needs of the window that starts it.
class CaptureFlowHost {
 public:
  virtual ~CaptureFlowHost() = default;
  virtual HWND PanelWindow() = 0;
  virtual AppSettings& Settings() = 0;
  virtual void CloseRunningCrosshair() = 0;
  // The open editor window when it is visible and idle: captures go into it. Null otherwise.
  virtual editor::EditorWindow* IdleEditor() = 0;
  // Before a capture: a destination that can no longer be used falls back to the editor.
  virtual void CheckDestination() = 0;
  // The panel out of the picture, and back (when it was visible before).
  virtual void HideForCapture() = 0;
  virtual void ShowAfterCapture() = 0;
  // Whether the last capture can be repeated has changed, or may have.
  virtual void RepeatChanged(bool possible) = 0;
  // Hands a finished capture to its destination.
  virtual output::DeliveryOutcome Deliver(output::CaptureResult& result) = 0;
  virtual void NotAvailableYet() = 0;
  // A capture is over, whatever its result (the panel trims its memory soon after).
  virtual void CaptureEnded() = 0;
};

class CaptureFlow {
 public:
  explicit CaptureFlow(CaptureFlowHost& host) : host_(host) {}
  CaptureFlow(const CaptureFlow&) = delete;
  CaptureFlow& operator=(const CaptureFlow&) = delete;

  // A capture command from the toolbar, the tray menu or a hotkey. The program is busy until the
  // capture has been delivered, even when something on the way throws.
  void Capture(CaptureMode mode, CommandSender sender);
  void RepeatLast();
  // A capture taken for the open editor window (its own buttons, or a capture command that arrives
  // while it is open and idle).
  std::optional<Image> CaptureForEditor(editor::EditorCapture kind);
  bool RepeatPossible() const;
  // The window to bring back to the front after the capture (an Office window a paste went to).
  void ComeBackTo(HWND window) { remembered_foreground_ = window; }

 private:
  void WaitCaptureDelay();
  void PlayCaptureSound();
  void RestoreForeground();
  void WinForeground();
  std::optional<output::CaptureResult> RunCaptureMode(CaptureMode mode);
  std::optional<output::CaptureResult> TakeRepeatCapture();
  std::optional<output::CaptureResult> FullScreenMode();
  std::optional<output::CaptureResult> ActiveWindowMode();
  std::optional<output::CaptureResult> FixedRegionMode();
  // The interactive modes (capture_flow_modes.cpp).
  std::optional<output::CaptureResult> WindowObjectMode();
  std::optional<output::CaptureResult> RectangleMode();
  std::optional<output::CaptureResult> FreehandMode();
  // The scrolling capture (capture_flow_scrolling.cpp).
  std::optional<output::CaptureResult> ScrollingMode();
  void OfferWholePage(const scroll::ScrollPage& page, int image_rows);
  // The finishing steps every mode runs on its picture: the caption prompt, the automatic edge
  // effects and the automatic caption band. A repeat offers the last caption again; the repeat of
  // an outline leaves the torn edge out.
  std::optional<output::CaptureResult> FinishImage(output::CaptureResult result, bool from_repeat = false,
                                                   bool without_torn_edge = false);
  Result<Image> CutWindowImage(ConstImageView frozen, const ShapeCut& cut, uint32_t fill);
  void Deliver(std::optional<output::CaptureResult> result);
  TProgramSettings& settings() { return host_.Settings().program; }
  class CaptureScope;

  CaptureFlowHost& host_;
  bool panel_was_visible_ = false;
  HWND remembered_foreground_ = nullptr;
  RepeatRecord repeat_;
  ShapeRegions shape_regions_;
  CaptionRecord caption_record_;
  std::u16string pending_caption_;  // empty: no caption; "~": a band without user text
};

}  // namespace cv::app
