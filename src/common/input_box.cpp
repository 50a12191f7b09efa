#include "common/input_box.h"

#include <algorithm>

#include "common/dpi.h"
#include "common/modal_loop.h"
#include "common/window.h"

namespace cv::win {

namespace {

constexpr wchar_t kInputBoxClass[] = L"CorvaneInputBox";
constexpr int kFieldId = 100;

class InputBox final : public Window {
 public:
  InputBox(std::wstring prompt, std::wstring initial) : prompt_(std::move(prompt)), text_(std::move(initial)) {}

  bool Run(HWND owner, HWND center_on, const std::wstring& title) {
    RegisterWindowClass(kInputBoxClass, 0, nullptr, LoadCursorW(nullptr, IDC_ARROW),
                        reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    RECT frame{0, 0, Scale(360), Scale(124)};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    const RECT place =
        CentredWindowRect(owner, center_on, frame.right - frame.left, frame.bottom - frame.top);
    if (!Create(kInputBoxClass, title.c_str(), style, ex_style, place.left, place.top, place.right - place.left,
                place.bottom - place.top, owner)) {
      return false;
    }
    SendMessageW(field_, EM_SETSEL, 0, -1);
    RunModal(hwnd(), owner, field_, done_, [this] { done_ = true; });
    Destroy();
    return accepted_;
  }

  const std::wstring& text() const { return text_; }

 protected:
  bool OnCreate() override {
    const auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id,
                          DWORD ex = 0) {
      HWND c = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, Scale(x), Scale(y), Scale(w), Scale(h),
                               hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
      SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), TRUE);
      return c;
    };
    make(L"STATIC", prompt_.c_str(), SS_NOPREFIX, 16, 14, 328, 18, 0);
    field_ = make(L"EDIT", text_.c_str(), WS_TABSTOP | ES_AUTOHSCROLL, 16, 36, 328, 24, kFieldId, WS_EX_CLIENTEDGE);
    SendMessageW(field_, EM_LIMITTEXT, 260, 0);
    make(L"BUTTON", L"确定", BS_DEFPUSHBUTTON | WS_TABSTOP, 180, 80, 78, 28, IDOK);
    make(L"BUTTON", L"取消", BS_PUSHBUTTON | WS_TABSTOP, 266, 80, 78, 28, IDCANCEL);
    return true;
  }

  bool OnCommand(int id, int, HWND) override {
    if (id == IDOK) {
      const int length = GetWindowTextLengthW(field_);
      std::wstring text(static_cast<size_t>(length) + 1, L'\0');
      GetWindowTextW(field_, text.data(), length + 1);
      text.resize(static_cast<size_t>(length));
      text_ = std::move(text);
      accepted_ = true;
      done_ = true;
      return true;
    }
    if (id == IDCANCEL) {
      done_ = true;
      return true;
    }
    return false;
  }

  bool OnClose() override {
    done_ = true;
    return false;
  }

 private:
  std::wstring prompt_;
  std::wstring text_;
  HWND field_ = nullptr;
  bool done_ = false;
  bool accepted_ = false;
};

}  // namespace

HFONT DialogFont() {
  static HFONT font = CreateFontW(-Scale(12), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY,
                                  0, L"Microsoft YaHei");
  return font;
}

RECT CentredWindowRect(HWND owner, HWND center_on, int width, int height) {
  MONITORINFO mi{sizeof(mi)};
  HWND where = center_on && IsWindowVisible(center_on) ? center_on : owner;
  GetMonitorInfoW(MonitorFromWindow(where, MONITOR_DEFAULTTOPRIMARY), &mi);
  RECT area = mi.rcWork;
  RECT over{};
  if (center_on && IsWindowVisible(center_on) && !IsIconic(center_on) && GetWindowRect(center_on, &over) &&
      over.right - over.left >= width && over.bottom - over.top >= height) {
    area = over;
  }
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  x = std::clamp<int>(x, mi.rcWork.left, std::max<int>(mi.rcWork.left, mi.rcWork.right - width));
  y = std::clamp<int>(y, mi.rcWork.top, std::max<int>(mi.rcWork.top, mi.rcWork.bottom - height));
  return RECT{x, y, x + width, y + height};
}

std::optional<std::wstring> AskText(HWND owner, HWND center_on, const std::wstring& title,
                                    const std::wstring& prompt, const std::wstring& initial) {
  InputBox box(prompt, initial);
  if (!box.Run(owner, center_on, title)) return std::nullopt;
  return box.text();
}

}  // namespace cv::win
