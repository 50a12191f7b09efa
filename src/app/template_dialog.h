#pragma once
// The small dialog that edits the list of file-name templates (`TemplateList`) offered by the
// settings dialog's template box: add, edit (also by a double click), remove, move up and down.
// OK writes the list back only when something changed; Cancel and Esc leave it as it was.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "common/window.h"
#include "core/output/editable_list.h"
#include "core/settings/settings_object.h"

namespace cv::app {

class TFileTemplateWin final : public win::Window {
 public:
  // Asks for one line of text (title, prompt, proposed text); nothing when cancelled.
  using Asker = std::function<std::optional<std::wstring>(const std::wstring&, const std::wstring&,
                                                          const std::wstring&)>;

  enum ControlId : int { kList = 100, kAdd, kEdit, kRemove, kMoveUp, kMoveDown };

  // Without an asker the program's input box asks.
  explicit TFileTemplateWin(TProgramSettings& settings, Asker ask = {});

  // Creates the window hidden, centred on `owner`.
  bool Create(HWND owner);
  // Shows it and runs until it closes; true when OK stored a changed list.
  bool ShowModal();
  bool stored() const { return stored_; }
  bool closed() const { return closed_; }

 protected:
  bool OnCreate() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnClose() override;

 private:
  void Fill();
  void UpdateButtons();
  void AddCommand();
  void EditCommand();
  void Finish(bool ok);

  TProgramSettings& settings_;
  Asker ask_;
  EditableList<std::u16string> list_;
  HWND owner_ = nullptr;
  HWND list_box_ = nullptr;
  bool stored_ = false;
  bool closed_ = false;
};

// Runs the dialog; true when the list was changed and stored (the caller refills its template box).
bool EditTemplateList(HWND owner, TProgramSettings& settings);

}  // namespace cv::app
