#include "app/about_box.h"

#include <shellapi.h>

#include <vector>

#include "common/dialog.h"
#include "common/dpi.h"
#include "resources/dialog_ids.h"
#include "resources/resource_ids.h"
#include "common/ui_text.h"

namespace cv::app {

namespace {

// Where the white upper part ends, in dialog units (the buttons sit on the band below it).
constexpr int kBandTop = 79;

class AboutBox final : public win::Dialog {
 public:
  ~AboutBox() override {
    if (icon_) DestroyIcon(icon_);
  }
  void Run(HWND owner) {
    win::Dialog::RegisterDialogClass(kAboutBoxClass, GetSysColorBrush(COLOR_WINDOW));
    RunModal(owner, IDD_ABOUT);
  }

 protected:
  bool OnInit() override {
    icon_ = win::LoadIconAt96(IDI_APP, 48);
    SendDlgItemMessageW(hwnd(), IDC_ABOUT_TITLE, WM_SETFONT,
                        reinterpret_cast<WPARAM>(win::Font(win::UiFont::kAboutTitle)), FALSE);
    SetText(IDC_ABOUT_TITLE, kProductName);
    const std::wstring version = ProgramVersion();
    // Which build this is: both are shipped, and a report of a fault needs to say.
    const std::wstring build = sizeof(void*) == 8 ? win::UiText(TextId::kBuild64) : win::UiText(TextId::kBuild32);
    SetText(IDC_ABOUT_VERSION, version.empty() ? build : win::FormatUiText(TextId::kVersionLine, {version, build}));
    SetText(IDC_ABOUT_WEB, win::FormatUiText(TextId::kWebsiteLine, {kHomePage}));
    SetText(IDC_ABOUT_MAIL, win::FormatUiText(TextId::kMailLine, {kSupportMail}));
    // Enter presses the focused button: close, unless the home page button has the focus.
    SetFocus(Item(IDCANCEL));
    return false;
  }

  bool OnCommand(int id, int, HWND) override {
    if (id == IDC_ABOUT_HOME) {
      ShellExecuteW(hwnd(), L"open", kHomePage, nullptr, nullptr, SW_SHOWNORMAL);
      return true;
    }
    if (id == IDOK) {
      End(IDOK);
      return true;
    }
    return false;
  }

  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM, bool& handled) override {
    if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORDLG) {
      // The box is white; the texts sit on its white upper part.
      SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
      handled = true;
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    }
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      // A band of button face under the buttons, as in the system's own boxes.
      RECT band{0, kBandTop, 0, 0};
      MapDialogRect(hwnd(), &band);
      RECT client;
      GetClientRect(hwnd(), &client);
      band.left = 0;
      band.right = client.right;
      band.bottom = client.bottom;
      FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
      RECT picture{12, 13, 0, 0};
      MapDialogRect(hwnd(), &picture);
      if (icon_) {
        DrawIconEx(dc, picture.left, picture.top, icon_, win::Scale(48), win::Scale(48), 0, nullptr, DI_NORMAL);
      }
      EndPaint(hwnd(), &ps);
      handled = true;
      return 0;
    }
    return 0;
  }

 private:
  HICON icon_ = nullptr;
};

}  // namespace

std::wstring ProgramVersion() {
  wchar_t path[MAX_PATH] = L"";
  if (!GetModuleFileNameW(nullptr, path, MAX_PATH)) return {};
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  if (size == 0) return {};
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(path, 0, size, data.data())) return {};
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info) return {};
  return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionMS)) +
         L"." + std::to_wstring(HIWORD(info->dwFileVersionLS)) + L"." + std::to_wstring(LOWORD(info->dwFileVersionLS));
}

void ShowAboutBox(HWND owner) {
  AboutBox box;
  box.Run(owner);
}

}  // namespace cv::app
