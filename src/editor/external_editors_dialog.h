#pragma once
// The list of external editors (TAddRemovePrograms, "外部编辑器"): one row per program that exists,
// with its icon, name and path; add, rename, remove and reorder; OK hands the rows back.
//
//   TAddRemovePrograms dialog(ReadExPrograms(settings), settings.Get(prog::EXEInitialPath));
//   if (dialog.ShowModal(editor, editor) && dialog.changed()) StoreExPrograms(settings, dialog.programs());
//   settings.Set(prog::EXEInitialPath, dialog.exe_initial_path());
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/dialog.h"
#include "core/output/external_editors.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

class TAddRemovePrograms final : public win::Dialog {
 public:
  // What the dialog asks the user and the file system. Left empty, each is the real thing; the
  // tests answer in their place.
  struct Questions {
    // The program file dialog, starting in `start_folder`; the picked path or nothing.
    std::function<std::optional<std::wstring>(HWND owner, const std::wstring& start_folder)> pick_program;
    // The name input box titled `title`, proposing `proposal`; the answer as typed or nothing.
    std::function<std::optional<std::wstring>(HWND owner, const std::wstring& title, const std::wstring& proposal)>
        ask_name;
    // "您希望移除选定项目吗？" with Yes and No; true for Yes.
    std::function<bool(HWND owner)> confirm_remove;
    std::function<bool(const std::wstring& path)> file_exists;
  };

  // Control ids (the tests drive the dialog through them).
  enum : int {
    kListId = IDC_EXT_LIST, kAddId = IDC_EXT_ADD, kEditId = IDC_EXT_EDIT, kRemoveId = IDC_EXT_REMOVE,
    kUpId = IDC_EXT_UP, kDownId = IDC_EXT_DOWN,
  };

  TAddRemovePrograms(std::vector<TExProgram> programs, std::u16string exe_initial_path, Questions questions = {});
  ~TAddRemovePrograms() override;

  // Shows the dialog modally, centred on `center_on`; true when it was closed with OK.
  bool ShowModal(HWND owner, HWND center_on);
  // Creates the window without showing it or running its loop (the tests); `done()` tells when
  // OK or Cancel was pressed.
  bool Open(HWND owner, HWND center_on);
  bool done() const { return ended(); }
  bool accepted() const { return accepted_; }

  // ---- Results ----
  // True when a row was added, renamed, removed or moved.
  bool changed() const { return changed_; }
  // The rows in their order.
  std::vector<TExProgram> programs() const;
  // For each row, the index in the given list it came from, or -1 for a row added here.
  std::vector<int> row_origins() const;
  // The folder of the program picked last (or the one given).
  const std::u16string& exe_initial_path() const { return exe_initial_path_; }

  // ---- The commands (also the tests') ----
  void AddCommand();
  void EditCommand();
  void RemoveCommand();
  void MoveCommand(int delta);
  int selected() const;
  void Select(int row);
  HWND list() const { return Item(kListId); }
  HWND control(int id) const { return Item(id); }

  // The start folder of the program file dialog: the given folder when it exists, else the Program
  // Files folder the system names.
  static std::wstring StartFolder(const std::u16string& exe_initial_path);

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  struct Row {
    TExProgram program;
    int origin = -1;
    int icon = -1;  // in the list's image list
  };

  void Fill(int select);
  void UpdateButtons();
  int AddIcon(const std::u16string& path);

  std::vector<Row> rows_;
  std::u16string exe_initial_path_;
  Questions questions_;
  HIMAGELIST icons_ = nullptr;
  HWND owner_ = nullptr;
  HWND center_on_ = nullptr;
  bool changed_ = false;
  bool accepted_ = false;
};

}  // namespace cv::editor
