#pragma once
// What the editor needs from whoever opens it (the capture panel): the settings with the
// recent-files list, and the panel window, which owns the editor's messages while it works hidden
// and whose monitor decides the editor's size.
#include <windows.h>

#include <optional>

#include "common/app_settings.h"
#include "core/image/image.h"

namespace cv::editor {

// The captures the editor's own buttons start.
enum class EditorCapture {
  kActiveWindow, kWindowObject, kRectangle, kFreehand, kFullScreen, kScrolling, kFixed,
  kRepeat,  // the last capture again (the panel's repeat command)
};

class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual HWND PanelWindow() = 0;
  virtual AppSettings& Settings() = 0;
  // Whether captures can be taken for the editor (not in the editor-only instance).
  virtual bool CanCapture() { return false; }
  // Takes a capture of `kind` while the editor window is out of the way; the finished image (caption
  // and effects applied), or nothing when the capture was cancelled.
  virtual std::optional<Image> CaptureForEditor(EditorCapture) { return std::nullopt; }
};

// A host made of the two things it hands out, for callers that keep them at hand.
class SimpleEditorHost final : public EditorHost {
 public:
  SimpleEditorHost(HWND panel, AppSettings& settings) : panel_(panel), settings_(settings) {}
  HWND PanelWindow() override { return panel_; }
  AppSettings& Settings() override { return settings_; }

 private:
  HWND panel_;
  AppSettings& settings_;
};

}  // namespace cv::editor
