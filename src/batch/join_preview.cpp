// The join window's preview: the joined image in the editor's zoomable view, in a maximised window
// of its own with a close button, until closed.
#include <algorithm>
#include <string>

#include "batch/join_images.h"
#include "common/dpi.h"
#include "common/ui_text.h"
#include "common/window.h"
#include "core/view/zoom.h"
#include "editor/image_view.h"

namespace cv::batch {
namespace {

// Window class for the preview, registered on each Create call before the window is made.
constexpr wchar_t kPreviewClass[] = L"CorvaneJoinPreview";
constexpr int kViewId = 100;
// The close button's command id is IDCANCEL, so a click arrives in OnCommand as IDCANCEL and ends
// the modal loop.
constexpr int kCloseId = IDCANCEL;

class JoinPreview final : public win::Window, public editor::ImageViewListener {
 public:
  // The image is held by reference, so it must outlive the preview; ShowJoinPreview keeps both
  // alive across RunModal.
  JoinPreview(const Image& image, bool horizontal) : image_(image), horizontal_(horizontal) {}

  bool Create(HWND owner, COLORREF background, bool chessboard) {
    RegisterWindowClass(kPreviewClass, CS_DBLCLKS, LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)),
                        LoadCursorW(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_BTNFACE));
    HMONITOR monitor = MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{sizeof(mi)};
    GetMonitorInfoW(monitor, &mi);
    const int mw = mi.rcMonitor.right - mi.rcMonitor.left;
    const int mh = mi.rcMonitor.bottom - mi.rcMonitor.top;
    // The restored size is three quarters of the monitor nearest the owner, at least 600 x 400,
    // centred on it. For example, 1920 x 1080 gives 1440 x 810 at 240, 135.
    const int w = std::max(600, mw * 3 / 4);
    const int h = std::max(400, mh * 3 / 4);
    const std::wstring title =
        win::FormatUiText(TextId::kJoinPreviewTitle, {std::to_wstring(image_.width()), std::to_wstring(image_.height())});
    if (!Window::Create(kPreviewClass, title.c_str(), WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | WS_THICKFRAME,
                        0, mi.rcMonitor.left + (mw - w) / 2, mi.rcMonitor.top + (mh - h) / 2, w, h, owner)) {
      return false;
    }
    RECT client;
    GetClientRect(hwnd(), &client);
    // The view fills the client area first. OnSize does nothing until the view exists, so the
    // layout made by later size messages includes it.
    view_.Create(hwnd(), kViewId, client, this);
    view_.SetBackground(background, chessboard);
    view_.SetImage(&image_);
    close_ = CreateWindowExW(0, L"BUTTON", win::UiText(TextId::kCommandClose), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0,
                             win::Scale(75), win::Scale(25), hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCloseId)),
                             GetModuleHandleW(nullptr), nullptr);
    SendMessageW(close_, WM_SETFONT, reinterpret_cast<WPARAM>(win::Font(win::UiFont::kDialog)), FALSE);
    // Maximising sends the size message that lays out the view and the button. Fit comes after it,
    // so the fit zoom is taken from the maximised view box.
    ShowWindow(hwnd(), SW_SHOWMAXIMIZED);
    Fit();
    SetFocus(view_.hwnd());
    return true;
  }

  // Runs its own message loop with the owner disabled. The loop ends when done_ is set by Escape,
  // the close button or OnClose, or when GetMessageW returns 0 or -1.
  void RunModal(HWND owner) {
    EnableWindow(owner, FALSE);
    MSG msg;
    while (!done_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
      // Escape is caught before dispatch, so it closes the preview whichever child has focus.
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        done_ = true;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // The owner is enabled and activated again before the preview is destroyed, so focus returns
    // to the owner.
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
    if (hwnd()) DestroyWindow(hwnd());
  }

 protected:
  void OnSize(int width, int height) override {
    if (!view_.hwnd()) return;
    const int button_h = win::Scale(25);
    // The bottom strip is the button height plus a 7 px margin above and below, all scaled. The
    // view gets the rest, never less than 0.
    const int strip = button_h + 2 * win::Scale(7);
    MoveWindow(view_.hwnd(), 0, 0, width, std::max(0, height - strip), TRUE);
    MoveWindow(close_, (width - win::Scale(75)) / 2, height - win::Scale(7) - button_h, win::Scale(75), button_h, TRUE);
  }
  bool OnCommand(int id, int, HWND) override {
    if (id == kCloseId) done_ = true;
    return id == kCloseId;
  }
  bool OnClose() override {
    done_ = true;
    // Setting done_ ends the loop. RunModal then destroys the window itself.
    return false;
  }

  // The view's keys and wheel.
  bool OnViewKeyDown(WPARAM vk) override {
    POINT mouse;
    GetCursorPos(&mouse);
    ScreenToClient(view_.hwnd(), &mouse);
    // The fit zoom is computed once here for the zoom step keys.
    const double fit = view::FitValue(image_.width(), image_.height(), view_.Box());
    switch (vk) {
      case VK_SPACE:
        // Space switches between 100 % at the mouse and fit to window.
        if (view::SameZoom(view_.zoom(), 100)) {
          Fit();
        } else {
          view_.ZoomAbout(100, mouse);
        }
        return true;
      case 'B':
      case '0':
      case VK_NUMPAD0:
        Fit();
        return true;
      case VK_OEM_PLUS:
      case VK_ADD:
        view_.ZoomAbout(view::ZoomStepIn(view_.zoom(), fit), mouse);
        return true;
      case VK_OEM_MINUS:
      case VK_SUBTRACT:
        view_.ZoomAbout(view::ZoomStepOut(view_.zoom(), fit), mouse);
        return true;
      case '1':
      case 'A':
      case VK_OEM_2:
      case VK_DIVIDE:
      case VK_NUMPAD1:
        view_.SetZoom(100);
        return true;
      case VK_LEFT:
        view_.ScrollBy(-60, 0);
        return true;
      case VK_RIGHT:
        view_.ScrollBy(60, 0);
        return true;
      case VK_UP:
        view_.ScrollBy(0, -60);
        return true;
      case VK_DOWN:
        view_.ScrollBy(0, 60);
        return true;
      default:
        break;
    }
    // Digits 2 to 9 set n x 100 percent, so '3' gives 300. The numpad digits below do the same by
    // measuring from VK_NUMPAD0.
    if (vk >= '2' && vk <= '9') {
      view_.SetZoom(100.0 * static_cast<double>(vk - '0'));
      return true;
    }
    if (vk >= VK_NUMPAD2 && vk <= VK_NUMPAD9) {
      view_.SetZoom(100.0 * static_cast<double>(vk - VK_NUMPAD0));
      return true;
    }
    return false;
  }
  bool OnViewWheel(int delta, WPARAM keys, POINT client) override {
    // With Shift or Ctrl held, the wheel zooms in steps about the pointer instead of scrolling.
    if (keys & (MK_SHIFT | MK_CONTROL)) {
      const double fit = view::FitValue(image_.width(), image_.height(), view_.Box());
      view_.ZoomAbout(delta > 0 ? view::ZoomStepIn(view_.zoom(), fit) : view::ZoomStepOut(view_.zoom(), fit), client);
      return true;
    }
    // A plain wheel scrolls 100 px along the join direction. A positive delta (wheel forward)
    // scrolls back toward the start.
    const int step = delta > 0 ? -100 : 100;
    if (horizontal_) {
      view_.ScrollBy(step, 0);
    } else {
      view_.ScrollBy(0, step);
    }
    return true;
  }

 private:
  // Sets the zoom that fits the whole image into the view's current box.
  void Fit() { view_.SetZoom(view::FitValue(image_.width(), image_.height(), view_.Box())); }

  const Image& image_;
  bool horizontal_;
  editor::ImageViewControl view_;
  HWND close_ = nullptr;
  bool done_ = false;
};

}  // namespace

// The preview lives on the stack and returns once closed. If the window cannot be created, it
// returns at once.
void ShowJoinPreview(HWND owner, const Image& image, bool horizontal, COLORREF background, bool chessboard) {
  JoinPreview preview(image, horizontal);
  if (!preview.Create(owner, background, chessboard)) return;
  preview.RunModal(owner);
}

}  // namespace cv::batch
