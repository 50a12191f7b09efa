// The settings dialog, driven through its controls: what the password box shows and keeps, the
// print margins' units, and the format row the FTP tab borrows.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/settings_dialog.h"
#include "common/text.h"
#include "resources/dialog_ids.h"

namespace cv::app {
namespace {

// Hands the dialog settings owned by the test. It counts the hotkey suspends and resumes and the
// calls to ApplySettings, and keeps the last changes passed in.
class FakeSettingsHost final : public SettingsHost {
 public:
  AppSettings& Settings() override { return settings; }
  void SuspendHotkeys() override { ++suspended; }
  void ResumeHotkeys() override { ++resumed; }
  void ApplySettings(const SettingsChanges& c) override {
    ++applied;
    changes = c;
  }
  // No button images are given to the dialog.
  const win::ImageStrip* ButtonImages() override { return nullptr; }

  AppSettings settings;
  SettingsChanges changes;
  int suspended = 0;
  int resumed = 0;
  int applied = 0;
};

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.settings.program.Set(prog::FilenameTemplate, u"$Y-$M-$D_$H$N$S"); }
  void Open() {
    // Create with a null owner; the ASSERT ends the test if the dialog could not be made.
    dialog_ = std::make_unique<TSettingsWin>(host_, SettingsOpening::kNormal, 0);
    ASSERT_TRUE(dialog_->Create(nullptr));
  }
  std::wstring Text(int id) {
    wchar_t text[512] = L"";
    GetWindowTextW(dialog_->Control(id), text, 512);
    return text;
  }
  // Shown by the dialog's rules (the test's dialog itself stays hidden).
  bool Shown(int id) { return (GetWindowLongW(dialog_->Control(id), GWL_STYLE) & WS_VISIBLE) != 0; }
  // The OK click is sent, not posted, so the settings have been applied when Ok returns.
  void Ok() { SendMessageW(dialog_->hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
  void Choose(int id, int index) {
    HWND box = dialog_->Control(id);
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The notification goes to the combo box's parent, which can be a tab page rather than the
    // dialog itself.
    SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  }
  void TearDown() override {
    if (dialog_ && dialog_->hwnd()) dialog_->Destroy();
  }

  FakeSettingsHost host_;
  std::unique_ptr<TSettingsWin> dialog_;
};

TEST_F(SettingsDialogTest, PasswordIsNeverShownAndKeptUntilTyped) {
  host_.settings.program.Set(prog::FTPPW, u"secret");
  Open();
  const std::wstring shown = Text(IDC_SET_FTP_PASSWORD);
  EXPECT_EQ(shown.find(L"secret"), std::wstring::npos);
  EXPECT_EQ(shown.size(), 8u);  // a placeholder of its own length, whatever the password's
  Ok();
  // OK applies the settings exactly once.
  EXPECT_EQ(host_.applied, 1);
  // OK with the placeholder untouched keeps the stored password rather than the placeholder.
  EXPECT_EQ(host_.settings.program.Get(prog::FTPPW), u"secret");

  Open();
  SetWindowTextW(dialog_->Control(IDC_SET_FTP_PASSWORD), L"typed");
  Ok();
  EXPECT_EQ(host_.settings.program.Get(prog::FTPPW), u"typed");

  // No stored password: an empty box, and nothing typed keeps it empty.
  host_.settings.program.Set(prog::FTPPW, u"");
  Open();
  EXPECT_EQ(Text(IDC_SET_FTP_PASSWORD), L"");
  Ok();
  EXPECT_EQ(host_.settings.program.Get(prog::FTPPW), u"");
}

TEST_F(SettingsDialogTest, MarginsFollowTheUnitAndAreStoredInInches) {
  // 1000 is in thousandths of an inch, so it shows as 1.00 inch and as 2.54 cm.
  host_.settings.program.Set(prog::Print_NewTop, 1000);
  Open();
  EXPECT_EQ(Text(IDC_SET_MARGIN_FIRST), L"1.00");
  Choose(IDC_SET_UNIT, 1);
  EXPECT_EQ(Text(IDC_SET_MARGIN_FIRST), L"2.54");
  EXPECT_EQ(Text(IDC_SET_MARGIN_GROUP), L" 页边距(厘米)");
  Choose(IDC_SET_UNIT, 0);
  EXPECT_EQ(Text(IDC_SET_MARGIN_FIRST), L"1.00");
  Choose(IDC_SET_UNIT, 1);
  Ok();
  // After switching to centimetres and pressing OK, the margin is still stored as 1000 in inches,
  // and only the unit is stored as 1.
  EXPECT_EQ(host_.settings.program.Get(prog::Print_NewTop), 1000);
  EXPECT_EQ(host_.settings.program.Get(prog::Print_NewUnit), 1);
}

TEST_F(SettingsDialogTest, FormatRowGoesWithTheTabShown) {
  Open();
  HWND tabs = GetDlgItem(dialog_->hwnd(), IDC_SET_TABS);
  auto show = [&](int tab) {
    SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
    // TCM_SETCURSEL sends no notification, so TCN_SELCHANGE is sent to the dialog to run its tab
    // switch.
    NMHDR change{tabs, IDC_SET_TABS, static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageW(dialog_->hwnd(), WM_NOTIFY, IDC_SET_TABS, reinterpret_cast<LPARAM>(&change));
  };
  show(5);
  HWND ftp_page = GetParent(dialog_->Control(IDC_SET_FTP_SERVER));
  // On tab 5 the format row is moved onto the FTP page. Back on tab 4, it returns to the page that
  // holds the folder control.
  EXPECT_EQ(GetParent(dialog_->Control(IDC_SET_FORMAT)), ftp_page);
  show(4);
  EXPECT_EQ(GetParent(dialog_->Control(IDC_SET_FORMAT)), GetParent(dialog_->Control(IDC_SET_FOLDER)));
  // JPEG shows the subsampling row; PDF hides the quality and shows its page setup.
  Choose(IDC_SET_FORMAT, 2);
  EXPECT_TRUE(Shown(IDC_SET_SUBSAMPLING));
  EXPECT_EQ(Text(IDC_SET_QUALITY_LABEL), L"品质：");
  Choose(IDC_SET_FORMAT, 5);
  EXPECT_FALSE(Shown(IDC_SET_SUBSAMPLING));
  EXPECT_FALSE(Shown(IDC_SET_QUALITY_LABEL));
  EXPECT_TRUE(Shown(IDC_SET_PDF_SETUP));
}

}  // namespace
}  // namespace cv::app
