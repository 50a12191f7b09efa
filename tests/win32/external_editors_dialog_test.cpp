// The list dialog of external editors, driven through its controls with messages; the file dialog,
// the name box and the remove question are answered by the test.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <deque>
#include <set>

#include "common/text.h"
#include "editor/external_editors_dialog.h"
#include "common/ui_text.h"

namespace cv::editor {
namespace {

class ExternalEditorsDialogTest : public ::testing::Test {
 protected:
  // The programs that exist; every other path is missing.
  std::set<std::wstring> existing{L"C:\\a.exe", L"C:\\c.exe", L"C:\\d.exe", L"C:\\Tools\\My Paint.exe"};
  std::deque<std::optional<std::wstring>> picks;   // answers of the program file dialog
  std::deque<std::optional<std::wstring>> names;   // answers of the name box
  bool remove_answer = true;
  std::vector<std::wstring> start_folders;
  std::vector<std::pair<std::wstring, std::wstring>> name_questions;  // title, proposal
  int remove_questions = 0;

  std::unique_ptr<TAddRemovePrograms> Make(std::vector<TExProgram> programs, std::u16string initial = u"") {
    TAddRemovePrograms::Questions q;
    q.file_exists = [this](const std::wstring& p) { return existing.count(p) > 0; };
    q.pick_program = [this](HWND, const std::wstring& start) -> std::optional<std::wstring> {
      start_folders.push_back(start);
      if (picks.empty()) return std::nullopt;
      auto answer = picks.front();
      picks.pop_front();
      return answer;
    };
    q.ask_name = [this](HWND, const std::wstring& title, const std::wstring& proposal) -> std::optional<std::wstring> {
      name_questions.emplace_back(title, proposal);
      if (names.empty()) return std::nullopt;
      auto answer = names.front();
      names.pop_front();
      return answer;
    };
    q.confirm_remove = [this](HWND) {
      ++remove_questions;
      return remove_answer;
    };
    auto dialog = std::make_unique<TAddRemovePrograms>(std::move(programs), std::move(initial), q);
    EXPECT_TRUE(dialog->Open(nullptr, nullptr));
    return dialog;
  }

  static void Press(TAddRemovePrograms& d, int id) {
    SendMessageW(d.hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(d.control(id)));
  }

  // The rows as the list view shows them: "name ; path", one per row.
  static std::vector<std::wstring> Rows(const TAddRemovePrograms& d) {
    std::vector<std::wstring> rows;
    const int count = ListView_GetItemCount(d.list());
    for (int i = 0; i < count; ++i) {
      wchar_t name[300] = L"";
      wchar_t path[600] = L"";
      ListView_GetItemText(d.list(), i, 0, name, 300);
      ListView_GetItemText(d.list(), i, 1, path, 600);
      rows.push_back(std::wstring(name) + L" ; " + path);
    }
    return rows;
  }

  static std::string Enabled(const TAddRemovePrograms& d) {
    std::string s;
    for (int id : {TAddRemovePrograms::kEditId, TAddRemovePrograms::kRemoveId, TAddRemovePrograms::kUpId,
                   TAddRemovePrograms::kDownId}) {
      s += IsWindowEnabled(d.control(id)) ? '1' : '0';
    }
    return s;
  }

  const std::vector<TExProgram> three{{u"A", u"C:\\a.exe"}, {u"C", u"C:\\c.exe"}, {u"D", u"C:\\d.exe"}};
};

TEST_F(ExternalEditorsDialogTest, ShowsOnlyProgramsThatExistAndTheirPlaceInTheList) {
  auto d = Make({{u"A", u"C:\\a.exe"}, {u"Gone", u"C:\\gone.exe"}, {u"C:x", u"C:\\c.exe"}});
  wchar_t caption[64] = L"";
  GetWindowTextW(d->hwnd(), caption, 64);
  EXPECT_STREQ(caption, L"外部编辑器");
  RECT client;
  GetClientRect(d->hwnd(), &client);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(client.right, MulDiv(669, GetDeviceCaps(screen, LOGPIXELSY), 96));
  EXPECT_EQ(client.bottom, MulDiv(350, GetDeviceCaps(screen, LOGPIXELSY), 96));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(Rows(*d), (std::vector<std::wstring>{L"A ; C:\\a.exe", L"C:x ; C:\\c.exe"}));
  EXPECT_EQ(d->selected(), 0);

  // Nothing changed: the caller keeps the stored list, missing entry and all.
  Press(*d, IDOK);
  EXPECT_TRUE(d->done());
  EXPECT_TRUE(d->accepted());
  EXPECT_FALSE(d->changed());

  // Moving a row: the missing entry is not part of the result, and each row knows where it came from.
  d = Make({{u"A", u"C:\\a.exe"}, {u"Gone", u"C:\\gone.exe"}, {u"C:x", u"C:\\c.exe"}});
  d->Select(1);
  Press(*d, TAddRemovePrograms::kUpId);
  EXPECT_TRUE(d->changed());
  EXPECT_EQ(d->selected(), 0);
  EXPECT_EQ(d->programs(), (std::vector<TExProgram>{{u"C:x", u"C:\\c.exe"}, {u"A", u"C:\\a.exe"}}));
  EXPECT_EQ(d->row_origins(), (std::vector<int>{2, 0}));
  EXPECT_EQ(FollowExProgramNo(2, d->row_origins()), 0);
  EXPECT_EQ(FollowExProgramNo(1, d->row_origins()), -1);  // the missing one was current
  Press(*d, IDCANCEL);
  EXPECT_TRUE(d->done());
  EXPECT_FALSE(d->accepted());
}

TEST_F(ExternalEditorsDialogTest, ButtonsFollowTheSelection) {
  auto d = Make(three);
  struct Case {
    int row;
    const char* edit_remove_up_down;
  };
  for (const Case& c : {Case{-1, "0000"}, Case{0, "1101"}, Case{1, "1111"}, Case{2, "1110"}}) {
    d->Select(c.row);
    EXPECT_EQ(Enabled(*d), c.edit_remove_up_down) << c.row;
  }
  // Commands without a row to act on do nothing.
  d->Select(-1);
  for (int id : {TAddRemovePrograms::kEditId, TAddRemovePrograms::kRemoveId, TAddRemovePrograms::kUpId,
                 TAddRemovePrograms::kDownId}) {
    Press(*d, id);
  }
  EXPECT_FALSE(d->changed());
  EXPECT_EQ(remove_questions, 0);
  EXPECT_TRUE(name_questions.empty());
  // A single row can be neither moved up nor down.
  d = Make({{u"A", u"C:\\a.exe"}});
  EXPECT_EQ(Enabled(*d), "1100");
}

TEST_F(ExternalEditorsDialogTest, AddAsksForTheProgramThenItsName) {
  auto d = Make(three, u"C:\\nowhere\\");
  picks = {std::wstring(L"C:\\Tools\\My Paint.exe")};
  names = {std::wstring(L"  Mine  ")};
  Press(*d, TAddRemovePrograms::kAddId);
  // A start folder that does not exist gives way to the system's program folder.
  ASSERT_EQ(start_folders.size(), 1u);
  EXPECT_EQ(start_folders[0], TAddRemovePrograms::StartFolder(u"C:\\nowhere\\"));
  EXPECT_NE(start_folders[0], L"C:\\nowhere\\");
  ASSERT_EQ(name_questions.size(), 1u);
  EXPECT_EQ(name_questions[0], std::make_pair(std::wstring(win::UiText(TextId::kAdd)), std::wstring(L"My Paint")));
  EXPECT_EQ(Rows(*d).back(), L"Mine ; C:\\Tools\\My Paint.exe");
  EXPECT_EQ(d->selected(), 3);
  EXPECT_EQ(d->row_origins().back(), -1);
  EXPECT_EQ(d->exe_initial_path(), u"C:\\Tools\\");
  EXPECT_TRUE(d->changed());

  // Ways of adding nothing: the file dialog cancelled, a file that is not there (no name asked),
  // the name box cancelled, a blank name, a name holding the separator.
  struct Case {
    const char* what;
    std::optional<std::wstring> pick;
    std::optional<std::wstring> name;
    bool name_asked;
  };
  const Case cases[] = {
      {"file dialog cancelled", std::nullopt, L"x", false},
      {"file missing", L"C:\\missing.exe", L"x", false},
      {"name box cancelled", L"C:\\d.exe", std::nullopt, true},
      {"blank name", L"C:\\d.exe", L"   ", true},
      {"separator in the name", L"C:\\d.exe", L"a:Program_LocationIs:b", true},
  };
  for (const Case& c : cases) {
    d = Make(three);
    picks = {c.pick};
    names = {c.name};
    name_questions.clear();
    Press(*d, TAddRemovePrograms::kAddId);
    EXPECT_EQ(Rows(*d).size(), 3u) << c.what;
    EXPECT_FALSE(d->changed()) << c.what;
    EXPECT_EQ(name_questions.size(), c.name_asked ? 1u : 0u) << c.what;
  }

  // The Insert key in the list adds as the button does; a folder that exists is where the file
  // dialog starts.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  d = Make(three, win::ToU16(temp));
  start_folders.clear();
  picks = {std::wstring(L"C:\\Tools\\My Paint.exe")};
  names = {std::wstring(L"Paint")};
  SendMessageW(d->list(), WM_KEYDOWN, VK_INSERT, 0);
  ASSERT_EQ(start_folders.size(), 1u);
  EXPECT_EQ(start_folders[0], temp);
  EXPECT_EQ(Rows(*d).size(), 4u);
}

TEST_F(ExternalEditorsDialogTest, RemoveAsksAndSelectsTheNeighbour) {
  auto d = Make(three);
  d->Select(1);
  remove_answer = false;
  Press(*d, TAddRemovePrograms::kRemoveId);
  EXPECT_EQ(remove_questions, 1);
  EXPECT_EQ(Rows(*d).size(), 3u);
  EXPECT_FALSE(d->changed());

  remove_answer = true;
  Press(*d, TAddRemovePrograms::kRemoveId);
  EXPECT_EQ(Rows(*d), (std::vector<std::wstring>{L"A ; C:\\a.exe", L"D ; C:\\d.exe"}));
  EXPECT_EQ(d->selected(), 1);  // the next row
  EXPECT_TRUE(d->changed());
  // The Delete key removes too; the last row gone, the previous one is selected.
  SendMessageW(d->list(), WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Rows(*d), (std::vector<std::wstring>{L"A ; C:\\a.exe"}));
  EXPECT_EQ(d->selected(), 0);
  Press(*d, TAddRemovePrograms::kRemoveId);
  EXPECT_TRUE(Rows(*d).empty());
  EXPECT_EQ(d->selected(), -1);
  EXPECT_EQ(Enabled(*d), "0000");
  EXPECT_TRUE(d->programs().empty());
}

TEST_F(ExternalEditorsDialogTest, EditRenamesOnlyTheName) {
  auto d = Make(three);
  d->Select(2);
  names = {std::wstring(L" Dee ")};
  Press(*d, TAddRemovePrograms::kEditId);
  ASSERT_EQ(name_questions.size(), 1u);
  EXPECT_EQ(name_questions[0], std::make_pair(std::wstring(win::UiText(TextId::kEdit)), std::wstring(L"D")));
  EXPECT_EQ(Rows(*d)[2], L"Dee ; C:\\d.exe");
  EXPECT_EQ(d->selected(), 2);
  EXPECT_TRUE(d->changed());

  // Cancelled, the same name and a blank answer change nothing.
  d = Make(three);
  d->Select(0);
  names = {std::nullopt, std::wstring(L"A"), std::wstring(L"  ")};
  for (int i = 0; i < 3; ++i) Press(*d, TAddRemovePrograms::kEditId);
  EXPECT_EQ(Rows(*d)[0], L"A ; C:\\a.exe");
  EXPECT_FALSE(d->changed());
}

}  // namespace
}  // namespace cv::editor
