#pragma once
// What the editor needs from whoever opens it (the capture panel): the settings with the
// recent-files list, and the panel window, which owns the editor's messages while it works hidden
// and whose monitor decides the editor's size.
#include <windows.h>

#include <optional>

#include "common/app_settings.h"
#include "core/image/image.h"
#include "core/view/editor_rules.h"
#include "output/dispatch.h"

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
  // The program's settings dialog, over the editor (nothing where there is no panel to own it).
  virtual void ShowSettings() {}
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

// The output functions' view of an editor page: messages go to `owner`, saved files join the
// recent list.
class PageDelivery final : public output::OutputHost {
 public:
  PageDelivery(HWND owner, EditorHost& host) : owner_(owner), host_(host) {}
  HWND OwnerWindow() override { return owner_; }
  AppSettings& Settings() override { return host_.Settings(); }
  void AddRecentFile(const std::u16string& path) override {
    auto& s = host_.Settings();
    view::NoteRecentFile(s.recent_files, path, s.program.Get(prog::KeepRecentFiles));
  }
  void ShowSettings() override { host_.ShowSettings(); }

 private:
  HWND owner_;
  EditorHost& host_;
};

}  // namespace cv::editor
