#include "app/about_box.h"

#include <shellapi.h>

#include <vector>

#include "common/dpi.h"
#include "common/input_box.h"
#include "common/modal_loop.h"
#include "common/window.h"
#include "resources/resource_ids.h"

namespace cv::app {

namespace {

constexpr int kHomeButton = 100;
constexpr int kClientWidth = 380;
constexpr int kClientHeight = 196;

class AboutBox final : public win::Window {
 public:
  void Run(HWND owner) {
    RegisterWindowClass(kAboutBoxClass, 0, nullptr, LoadCursorW(nullptr, IDC_ARROW),
                        reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT frame{0, 0, win::Scale(kClientWidth), win::Scale(kClientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    const RECT place = win::CentredWindowRect(owner, owner, frame.right - frame.left, frame.bottom - frame.top);
    const std::wstring title = std::wstring(L"关于 ") + kProductName;
    if (!Create(kAboutBoxClass, title.c_str(), style, ex_style, place.left, place.top, place.right - place.left,
                place.bottom - place.top, owner)) {
      return;
    }
    // Enter presses the focused button (close, unless the home page button has the focus).
    win::RunModal(hwnd(), owner, GetDlgItem(hwnd(), IDCANCEL), done_, [this] { done_ = true; });
    Destroy();
  }

 protected:
  bool OnCreate() override {
    icon_ = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP), IMAGE_ICON,
                                          win::Scale(48), win::Scale(48), 0));
    title_font_ = CreateFontW(-win::Scale(20), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0,
                              L"Microsoft YaHei");
    const auto make = [&](const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int w, int h,
                          int id, HFONT font) {
      HWND c = CreateWindowExW(0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, win::Scale(x), win::Scale(y),
                               win::Scale(w), win::Scale(h), hwnd(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
      SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      return c;
    };
    make(L"STATIC", kProductName, SS_NOPREFIX, 88, 22, 270, 28, 0, title_font_);
    const std::wstring version = ProgramVersion();
    // Which build this is: both are shipped, and a report of a fault needs to say.
    const std::wstring build = sizeof(void*) == 8 ? L"64 位" : L"32 位";
    make(L"STATIC", version.empty() ? build : L"版本 " + version + L"（" + build + L"）", SS_NOPREFIX, 88, 52, 270, 18,
         0, win::DialogFont());
    make(L"STATIC", std::wstring(L"网站：") + kHomePage, SS_NOPREFIX, 88, 80, 280, 18, 0, win::DialogFont());
    make(L"STATIC", std::wstring(L"邮件：") + kSupportMail, SS_NOPREFIX, 88, 100, 280, 18, 0, win::DialogFont());
    make(L"BUTTON", L"访问主页", BS_PUSHBUTTON | WS_TABSTOP, 188, 150, 90, 28, kHomeButton, win::DialogFont());
    make(L"BUTTON", L"关闭", BS_DEFPUSHBUTTON | WS_TABSTOP, 286, 150, 78, 28, IDCANCEL, win::DialogFont());
    return true;
  }

  void OnPaint(HDC dc, const RECT&) override {
    // A band of button face under the buttons, as in the system's own boxes.
    RECT client;
    GetClientRect(hwnd(), &client);
    RECT band = client;
    band.top = win::Scale(138);
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    if (icon_) DrawIconEx(dc, win::Scale(22), win::Scale(24), icon_, win::Scale(48), win::Scale(48), 0, nullptr, DI_NORMAL);
  }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_CTLCOLORSTATIC) {
      // The texts sit on the white upper part.
      SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return Window::HandleMessage(msg, wp, lp);
  }

  bool OnCommand(int id, int, HWND) override {
    if (id == kHomeButton) {
      ShellExecuteW(hwnd(), L"open", kHomePage, nullptr, nullptr, SW_SHOWNORMAL);
      return true;
    }
    if (id == IDCANCEL || id == IDOK) {
      done_ = true;
      return true;
    }
    return false;
  }

  bool OnClose() override {
    done_ = true;
    return false;
  }

  void OnDestroy() override {
    if (icon_) DestroyIcon(icon_);
    if (title_font_) DeleteObject(title_font_);
    icon_ = nullptr;
    title_font_ = nullptr;
  }

 private:
  HICON icon_ = nullptr;
  HFONT title_font_ = nullptr;
  bool done_ = false;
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
