#pragma once
// The small dialog that edits the list of file-name templates (`TemplateList`) offered by the
// settings dialog's template box: add, edit (also by a double click), remove, move up and down.
// OK writes the list back only when something changed; Cancel and Esc leave it as it was.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "common/dialog.h"
#include "core/output/editable_list.h"
#include "core/settings/settings_object.h"

namespace cv::app {

class TFileTemplateWin final : public win::Dialog {
 public:
  // Asks for one line of text (title, prompt, proposed text); nothing when cancelled.
  using Asker = std::function<std::optional<std::wstring>(const std::wstring&, const std::wstring&,
                                                          const std::wstring&)>;

  // Without an asker the program's input box asks.
  explicit TFileTemplateWin(TProgramSettings& settings, Asker ask = {});

  // Runs it modally over `owner`; true when OK stored a changed list.
  bool ShowModal(HWND owner);
  // The dialog without its loop, for the tests.
  bool Create(HWND owner);
  bool stored() const { return stored_; }
  bool closed() const { return ended(); }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;

 private:
  void Fill();
  void UpdateButtons();
  void AddCommand();
  void EditCommand();

  TProgramSettings& settings_;
  Asker ask_;
  EditableList<std::u16string> list_;
  bool stored_ = false;
};

// Runs the dialog; true when the list was changed and stored (the caller refills its template box).
bool EditTemplateList(HWND owner, TProgramSettings& settings);

}  // namespace cv::app
