#include "capture/fixed_capture.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "common/message_pump.h"
#include "common/text.h"
#include "core/capture/fixed_region.h"
#include "core/capture/shape_cut.h"
#include "core/image/transform.h"

namespace cv::capture {

namespace {

constexpr COLORREF kFrameColour = RGB(0, 255, 255);

void XorOutline(HDC dc, const geo::Rect& r) {
  HPEN pen = CreatePen(PS_SOLID, 1, kFrameColour);
  HGDIOBJ old = SelectObject(dc, pen);
  const int mode = SetROP2(dc, R2_XORPEN);
  const int right = r.right - 1;
  const int bottom = r.bottom - 1;
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, right, r.top);
  LineTo(dc, right, bottom);
  LineTo(dc, r.left, bottom);
  LineTo(dc, r.left, r.top);
  SetROP2(dc, mode);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

TFixedCapture::TFixedCapture(const Image& frozen, const DesktopLayout& desktop, TProgramSettings& settings,
                             RepeatRecord& repeat)
    : CaptureOverlay(frozen, desktop), settings_(settings), repeat_(repeat) {
  const geo::Size size = ClampFixedSize({settings_.Get(prog::FixedSizeW), settings_.Get(prog::FixedSizeH)});
  settings_.Set(prog::FixedSizeW, size.width);
  settings_.Set(prog::FixedSizeH, size.height);
  font_ = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0, L"Arial");
}

TFixedCapture::~TFixedCapture() {
  if (font_) DeleteObject(font_);
}

geo::Size TFixedCapture::FrameSize() const {
  return {settings_.Get(prog::FixedSizeW), settings_.Get(prog::FixedSizeH)};
}

HCURSOR TFixedCapture::OverlayCursor() {
  return FixedFrameHidesPointer(FrameSize()) ? nullptr : LoadCursorW(nullptr, IDC_HAND);
}

void TFixedCapture::DrawFrameAndLabel(HDC dc) {
  if (centre_.x < 0) return;
  const geo::Rect frame = FixedFrame(centre_, FrameSize());
  XorOutline(dc, frame);
  drawn_frame_ = frame;

  const std::wstring text = win::ToWide(FixedLabelText(FrameSize()));
  HGDIOBJ old_font = SelectObject(dc, font_);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  const geo::Point at = PlaceFixedLabel(frame, {extent.cx, extent.cy}, {frozen().width(), frozen().height()});
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 0));
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutW(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, old_font);
  // The grey line under the label and up its right edge.
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(150, 150, 150));
  HGDIOBJ old_pen = SelectObject(dc, grey);
  MoveToEx(dc, at.x, at.y + extent.cy, nullptr);
  LineTo(dc, at.x + extent.cx, at.y + extent.cy);
  LineTo(dc, at.x + extent.cx, at.y - 1);
  SelectObject(dc, old_pen);
  DeleteObject(grey);
  label_box_ = RECT{at.x, at.y, at.x + extent.cx + 1, at.y + extent.cy + 1};
}

void TFixedCapture::EraseFrameAndLabel(HDC dc) {
  if (drawn_frame_) XorOutline(dc, *drawn_frame_);
  drawn_frame_.reset();
  if (label_box_) {
    const RECT r = *label_box_;
    BitBlt(dc, r.left - 4, r.top - 4, r.right - r.left + 8, r.bottom - r.top + 8, frozen_dc(), r.left - 4, r.top - 4,
           SRCCOPY);
    label_box_.reset();
  }
}

void TFixedCapture::OverlayMouseMove(geo::Point p) {
  HDC dc = GetDC(hwnd());
  EraseFrameAndLabel(dc);
  centre_ = p;
  DrawFrameAndLabel(dc);
  ReleaseDC(hwnd(), dc);
}

void TFixedCapture::OverlayPaint(HDC dc) {
  drawn_frame_.reset();
  label_box_.reset();
  DrawFrameAndLabel(dc);
}

void TFixedCapture::OverlayButtonUp(UINT button_msg, geo::Point) {
  if (button_msg != WM_LBUTTONUP) {
    EndOverlay(false);
    return;
  }
  if (centre_.x >= 0) Finish();
}

void TFixedCapture::Finish() {
  const geo::Rect area = FixedFrame(centre_, FrameSize());
  repeat_.SetFixed(desktop(), area);
  const AreaCopy plan = PlanAreaCopy(area, {frozen().width(), frozen().height()});
  auto canvas = Image::Create(plan.canvas.width, plan.canvas.height, PixelFormat::kBgr24);
  if (!canvas) {
    EndOverlay(false);
    return;
  }
  Fill(canvas->view(), canvas->view().bounds(), Rgb(255, 255, 255));
  if (plan.copies) {
    for (int y = 0; y < plan.source.Height(); ++y) {
      std::memcpy(canvas->view().row(plan.dest.y + y) + static_cast<ptrdiff_t>(plan.dest.x) * 3,
                  frozen().view().row(plan.source.top + y) + static_cast<ptrdiff_t>(plan.source.left) * 3,
                  static_cast<size_t>(plan.source.Width()) * 3);
    }
  }
  result_ = std::move(*canvas);
  EndOverlay(true);
}

bool TFixedCapture::OverlayKey(WPARAM vk) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  std::optional<ArrowKey> arrow;
  switch (vk) {
    case VK_F2:
      ChangeSizeDialog();
      return true;
    case VK_RETURN:
    case VK_SPACE:
      centre_ = PointerPosition();
      Finish();
      return true;
    case VK_UP: arrow = ArrowKey::kUp; break;
    case VK_DOWN: arrow = ArrowKey::kDown; break;
    case VK_LEFT: arrow = ArrowKey::kLeft; break;
    case VK_RIGHT: arrow = ArrowKey::kRight; break;
    default:
      return false;
  }
  if (!shift) {
    const geo::Point d = ArrowDelta(*arrow);
    NudgePointer(d.x, d.y);
    return true;
  }
  if (centre_.x < 0) return true;
  const auto resize = ResizeFixedFrame(FrameSize(), *arrow);
  if (!resize) return true;
  HDC dc = GetDC(hwnd());
  EraseFrameAndLabel(dc);
  settings_.Set(prog::FixedSizeW, resize->size.width);
  settings_.Set(prog::FixedSizeH, resize->size.height);
  ReleaseDC(hwnd(), dc);
  // Moving the pointer brings the mouse move that redraws the frame around the new centre.
  NudgePointer(resize->pointer_shift.x, resize->pointer_shift.y);
  InvalidateRect(hwnd(), nullptr, FALSE);
  return true;
}

// ---- The size dialog ----

namespace {

constexpr int kIdWidth = 101;
constexpr int kIdHeight = 102;
constexpr int kIdStandard = 103;
constexpr int kIdReset = 104;

class SizeDialog final : public win::Window {
 public:
  explicit SizeDialog(geo::Size size) : size_(size) {}

  bool Run(HWND owner, geo::Point pointer) {
    RegisterWindowClass(L"CorvaneFixedSizeDialog", 0, nullptr, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    RECT client{0, 0, 274, 129};
    AdjustWindowRectEx(&client, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    MONITORINFO mi{sizeof(mi)};
    GetMonitorInfoW(MonitorFromPoint(POINT{pointer.x, pointer.y}, MONITOR_DEFAULTTOPRIMARY), &mi);
    const geo::Point at = CentreOn({mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom},
                                   {w, h});
    if (!Create(L"CorvaneFixedSizeDialog", L"更改大小", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, at.x, at.y, w, h, owner)) {
      return false;
    }
    ShowWindow(hwnd(), SW_SHOW);
    SetForegroundWindow(hwnd());
    SetFocus(width_edit_);
    MSG msg;
    while (!done_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        done_ = true;
        continue;
      }
      if (!IsDialogMessageW(hwnd(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    Destroy();
    return accepted_;
  }
  geo::Size size() const { return size_; }

 protected:
  bool OnCreate() override {
    font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Tahoma");
    Control(L"STATIC", L"固定区域：", 0, 14, 16, 70, 18, 0);
    width_edit_ = Control(L"EDIT", std::to_wstring(size_.width).c_str(), ES_NUMBER | WS_TABSTOP, 88, 13, 64, 22,
                          kIdWidth, WS_EX_CLIENTEDGE);
    Control(L"STATIC", L"x", SS_CENTER, 152, 16, 18, 18, 0);
    height_edit_ = Control(L"EDIT", std::to_wstring(size_.height).c_str(), ES_NUMBER | WS_TABSTOP, 170, 13, 64, 22,
                           kIdHeight, WS_EX_CLIENTEDGE);
    for (HWND edit : {width_edit_, height_edit_}) {
      HWND spin = CreateWindowExW(0, UPDOWN_CLASSW, nullptr,
                                  WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS |
                                      UDS_NOTHOUSANDS,
                                  0, 0, 0, 0, hwnd(), nullptr, nullptr, nullptr);
      SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
      SendMessageW(spin, UDM_SETRANGE32, 1, 10000);
    }
    standard_ = Control(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 14, 46, 246, 300, kIdStandard);
    for (const wchar_t* item : {L"<选取一个标准大小>", L"320 x 240", L"400 x 300", L"640 x 480", L"800 x 600",
                                L"1024 x 768", L"1200 x 900", L"1280 x 800"}) {
      SendMessageW(standard_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    SendMessageW(standard_, CB_SETCURSEL, 0, 0);
    SendMessageW(standard_, CB_SETMINVISIBLE, 20, 0);
    Control(L"BUTTON", L"重置", BS_PUSHBUTTON | WS_TABSTOP, 14, 90, 72, 26, kIdReset);
    Control(L"BUTTON", L"确定", BS_DEFPUSHBUTTON | WS_TABSTOP, 104, 90, 72, 26, IDOK);
    Control(L"BUTTON", L"取消", BS_PUSHBUTTON | WS_TABSTOP, 188, 90, 72, 26, IDCANCEL);
    return true;
  }

  bool OnCommand(int id, int code, HWND) override {
    switch (id) {
      case IDOK:
        size_ = ClampFixedSize({Number(width_edit_), Number(height_edit_)});
        accepted_ = true;
        done_ = true;
        return true;
      case IDCANCEL:
        done_ = true;
        return true;
      case kIdReset:
        SetWindowTextW(width_edit_, std::to_wstring(kDefaultFixedSize.width).c_str());
        SetWindowTextW(height_edit_, std::to_wstring(kDefaultFixedSize.height).c_str());
        return true;
      case kIdStandard:
        if (code == CBN_SELCHANGE) {
          const int index = static_cast<int>(SendMessageW(standard_, CB_GETCURSEL, 0, 0));
          if (index > 0) {
            wchar_t text[64] = L"";
            SendMessageW(standard_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
            const geo::Size s = ParseStandardSize(win::ToU16(text));
            SetWindowTextW(width_edit_, std::to_wstring(s.width).c_str());
            SetWindowTextW(height_edit_, std::to_wstring(s.height).c_str());
            SendMessageW(standard_, CB_SETCURSEL, 0, 0);
            SetFocus(width_edit_);
          }
        }
        return true;
      default:
        return false;
    }
  }

  bool OnClose() override {
    done_ = true;
    return false;
  }

  void OnDestroy() override {
    if (font_) DeleteObject(font_);
  }

 private:
  HWND Control(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id,
               DWORD ex = 0) {
    HWND c = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    return c;
  }
  static int Number(HWND edit) {
    wchar_t text[32] = L"";
    GetWindowTextW(edit, text, 32);
    return _wtoi(text);
  }

  geo::Size size_;
  HFONT font_ = nullptr;
  HWND width_edit_ = nullptr;
  HWND height_edit_ = nullptr;
  HWND standard_ = nullptr;
  bool done_ = false;
  bool accepted_ = false;
};

}  // namespace

void TFixedCapture::ChangeSizeDialog() {
  if (!IsWindowVisible(hwnd()) || !active()) return;
  POINT remembered;
  GetCursorPos(&remembered);
  SizeDialog dialog(FrameSize());
  if (dialog.Run(hwnd(), {remembered.x, remembered.y})) {
    settings_.Set(prog::FixedSizeW, dialog.size().width);
    settings_.Set(prog::FixedSizeH, dialog.size().height);
  }
  SetForegroundWindow(hwnd());
  InvalidateRect(hwnd(), nullptr, FALSE);
  if (remembered.x != 0 && remembered.y != 0) SetCursorPos(remembered.x, remembered.y);
}

}  // namespace cv::capture
