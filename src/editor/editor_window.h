#pragma once
// The editor window (EditorWindow): a top-level window holding one image page. It places itself by the
// saved geometry, shows modally with its own taskbar button, asks about unsaved changes when it
// closes and routes window-level keys.
//
//   EditorWindow editor(host);
//   editor.Create();                        // hidden
//   editor.page().OpenFile(path, false, false) / LoadCapture(image) / SetFinishMode(n)
//   editor.ShowModal();                     // returns when the window has closed
#include <windows.h>

#include <memory>

#include "common/look.h"
#include "common/window.h"
#include "core/view/editor_rules.h"
#include "editor/editor_host.h"
#include "editor/editor_page.h"

namespace cv::editor {

inline constexpr wchar_t kEditorWindowClass[] = L"CorvaneEditorWindow";

class EditorWindow final : public win::Window {
 public:
  explicit EditorWindow(EditorHost& host);
  ~EditorWindow() override;

  // Creates the window hidden, with its page, at the place the geometry rules choose.
  bool Create();
  EditorPage& page() { return *page_; }

  // Shows the window (maximized when the rules say so), brings it to the front and runs a message
  // loop until it closes. The capture panel is disabled meanwhile.
  void ShowModal();
  bool visible() const { return hwnd() && IsWindowVisible(hwnd()); }
  // Closes as the close command does (with the close prompt).
  void RequestClose();
  // Set while a modal dialog or message of the editor is up.
  void SetDialogOpen(bool open) { dialog_open_ = open; }
  bool dialog_open() const { return dialog_open_; }
  const view::EditorPlacement& placement() const { return placement_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  bool OnClose() override;
  void OnDestroy() override;
  void OnSize(int width, int height) override;
  void OnTimer(UINT_PTR id) override;
  bool OnCommand(int id, int code, HWND control) override;

 private:
  void SaveGeometry();
  bool TranslateEditorKeys(MSG& msg);

  EditorHost& host_;
  std::unique_ptr<EditorPage> page_;
  HACCEL accelerators_ = nullptr;
  HICON icon_ = nullptr;
  HICON icon_small_ = nullptr;
  win::Look look_{};
  view::EditorPlacement placement_;
  win::Timer foreground_timer_;
  bool activated_once_ = false;
  bool dialog_open_ = false;
  bool closed_ = false;
  bool alt_alone_ = false;
};

}  // namespace cv::editor
