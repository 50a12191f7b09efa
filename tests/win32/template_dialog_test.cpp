// The file-name template list dialog, driven through its controls.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <string>
#include <vector>

#include "app/template_dialog.h"
#include "common/text.h"
#include "core/output/template_list.h"
#include "resources/dialog_ids.h"

namespace cv::app {
namespace {

// Open stores the list in the settings and builds the dialog with a prompt callback. The callback
// logs each prompt as "title|prompt|text" in asked_ and takes the next queued answer, where
// nullopt means cancelled. A test must queue at least one answer for each prompt it causes.
class TemplateDialogTest : public ::testing::Test {
 protected:
  void Open(const std::u16string& list) {
    settings_.Set(prog::TemplateList, list);
    dialog_ = std::make_unique<TFileTemplateWin>(
        settings_, [this](const std::wstring& title, const std::wstring& prompt, const std::wstring& text) {
          asked_.push_back(title + L"|" + prompt + L"|" + text);
          std::optional<std::wstring> answer = answers_.front();
          answers_.pop_front();
          return answer;
        });
    ASSERT_TRUE(dialog_->Create(nullptr));
  }
  // The click is sent, so its handling is done when Click returns.
  void Click(int id) { SendMessageW(dialog_->hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent so the dialog updates its button
  // states.
  void Select(int row) {
    HWND list = GetDlgItem(dialog_->hwnd(), IDC_TEMPLATE_LIST);
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(dialog_->hwnd(), WM_COMMAND, MAKEWPARAM(IDC_TEMPLATE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  }
  std::vector<std::wstring> Rows() {
    HWND list = GetDlgItem(dialog_->hwnd(), IDC_TEMPLATE_LIST);
    std::vector<std::wstring> rows;
    // The rows are read back from the list box itself, so they show what the dialog displays.
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      wchar_t text[512] = L"";
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    return rows;
  }
  // LB_GETCURSEL gives -1 when no row is selected.
  int Selected() {
    return static_cast<int>(SendDlgItemMessageW(dialog_->hwnd(), IDC_TEMPLATE_LIST, LB_GETCURSEL, 0, 0));
  }
  bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_->hwnd(), id)) != FALSE; }
  void TearDown() override {
    if (dialog_ && dialog_->hwnd()) dialog_->Destroy();
  }

  TProgramSettings settings_;
  std::unique_ptr<TFileTemplateWin> dialog_;
  std::deque<std::optional<std::wstring>> answers_;
  std::vector<std::wstring> asked_;
};

TEST_F(TemplateDialogTest, ListsTheTemplatesWithTheFirstSelected) {
  // The stored list uses "\r\n" between templates.
  Open(u"A#\r\nB_$Y\r\nC");
  wchar_t caption[64] = L"";
  GetWindowTextW(dialog_->hwnd(), caption, 64);
  EXPECT_STREQ(caption, L"文件名称模板");
  EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"A#", L"B_$Y", L"C"}));
  EXPECT_EQ(Selected(), 0);
  EXPECT_FALSE(Enabled(IDC_TEMPLATE_UP));  // at the top
  EXPECT_TRUE(Enabled(IDC_TEMPLATE_DOWN));
  Select(2);
  EXPECT_TRUE(Enabled(IDC_TEMPLATE_UP));
  EXPECT_FALSE(Enabled(IDC_TEMPLATE_DOWN));  // at the bottom
}

TEST_F(TemplateDialogTest, EditingStepsEndInTheStoredList) {
  Open(u"A#\r\nB_$Y\r\nC");
  // The answers are used in order: three by the Add clicks and the last, "B2", by the Edit.
  answers_ = {std::wstring(L"  New_#####  "), std::nullopt, std::wstring(L"   "), std::wstring(L"B2")};
  Click(IDC_TEMPLATE_ADD);  // trimmed, added at the end and selected
  EXPECT_EQ(Rows().back(), L"New_#####");
  EXPECT_EQ(Selected(), 3);
  Click(IDC_TEMPLATE_ADD);  // cancelled: nothing
  Click(IDC_TEMPLATE_ADD);  // blank: nothing
  EXPECT_EQ(Rows().size(), 4u);
  Select(1);
  Click(IDC_TEMPLATE_EDIT);
  // The Edit prompt carries the selected row's text, while the Add prompt starts empty.
  EXPECT_EQ(asked_.back(), L"编辑|更改文件名称模板：|B_$Y");
  EXPECT_EQ(asked_.front(), L"添加|新建文件名称模板：|");
  Click(IDC_TEMPLATE_UP);  // B2 above A#, still selected
  EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"B2", L"A#", L"C", L"New_#####"}));
  EXPECT_EQ(Selected(), 0);
  Select(3);
  Click(IDC_TEMPLATE_REMOVE);  // the last one: the previous one takes the selection
  EXPECT_EQ(Selected(), 2);
  Click(IDOK);
  EXPECT_TRUE(dialog_->stored());
  // The removed "New_#####" is gone, and the remaining rows are joined with "\r\n" in their new
  // order.
  EXPECT_EQ(settings_.Get(prog::TemplateList), u"B2\r\nA#\r\nC");
}

TEST_F(TemplateDialogTest, CancelAndUnchangedOkLeaveTheSetting) {
  Open(u"A#\r\nB");
  // The removal is discarded by Cancel, so the setting keeps both templates.
  Click(IDC_TEMPLATE_REMOVE);
  Click(IDCANCEL);
  EXPECT_FALSE(dialog_->stored());
  EXPECT_EQ(settings_.Get(prog::TemplateList), u"A#\r\nB");
  // The first dialog is destroyed before it is opened again.
  dialog_->Destroy();

  Open(u"A#\r\nB");
  Click(IDOK);
  // OK with nothing changed stores nothing, yet it still closes the dialog.
  EXPECT_FALSE(dialog_->stored());
  EXPECT_TRUE(dialog_->closed());
}

TEST_F(TemplateDialogTest, AnEmptyListDisablesWhatNeedsASelection) {
  Open(u"");
  // An empty list has no selection, shown as -1.
  EXPECT_EQ(Selected(), -1);
  for (int id : {IDC_TEMPLATE_EDIT, IDC_TEMPLATE_REMOVE, IDC_TEMPLATE_UP,
                 IDC_TEMPLATE_DOWN}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  EXPECT_TRUE(Enabled(IDC_TEMPLATE_ADD));
}

}  // namespace
}  // namespace cv::app
