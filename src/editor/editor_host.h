#pragma once
// What the editor needs from whoever opens it (the capture panel): the settings with the
// recent-files list, and the panel window, which owns the editor's messages while it works hidden
// and whose monitor decides the editor's size.
#include <windows.h>

#include "app/app_settings.h"

namespace cv::editor {

class EditorHost {
 public:
  virtual ~EditorHost() = default;
  virtual HWND PanelWindow() = 0;
  virtual app::AppSettings& Settings() = 0;
};

// A host made of the two things it hands out, for callers that keep them at hand.
class SimpleEditorHost final : public EditorHost {
 public:
  SimpleEditorHost(HWND panel, app::AppSettings& settings) : panel_(panel), settings_(settings) {}
  HWND PanelWindow() override { return panel_; }
  app::AppSettings& Settings() override { return settings_; }

 private:
  HWND panel_;
  app::AppSettings& settings_;
};

}  // namespace cv::editor
