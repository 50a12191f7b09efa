/*
 * A frame of the size kept in the settings follows the pointer over the frozen screen, drawn
 * straight onto the window with an XOR pen, with a yellow label beside it. A left click, Enter or
 * Space copies that area into a new white picture and records it for repeating. Each move first
 * erases what the last draw left, using the frame and label box it remembered. The frame is erased
 * by XORing it again; the label is erased by a blit from the frozen screen. Arrows nudge the
 * pointer, Shift with an arrow resizes the frame, and F2 opens a dialog for the size.
 */
#include "capture/fixed_capture.h"

#include <commctrl.h>

#include <cstring>
#include <string>

#include "common/dialog.h"
#include "common/dpi.h"
#include "common/message_pump.h"
#include "common/text.h"
#include "core/capture/fixed_region.h"
#include "core/capture/shape_cut.h"
#include "core/image/transform.h"
#include "resources/dialog_ids.h"
#include "common/ui_text.h"

namespace cv::capture {

namespace {

constexpr COLORREF kFrameColour = RGB(0, 255, 255);

// Drawing the same outline twice restores every pixel, which is how the frame is erased. The right
// and bottom edges sit one pixel inside the rectangle's exclusive edges. The last LineTo stops
// short of its end point, so the starting corner is inverted only once.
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

// The stored size is clamped and written back once here, so the frame is built from a valid size
// from the first move on.
TFixedCapture::TFixedCapture(const Image& frozen, const DesktopLayout& desktop, TProgramSettings& settings,
                             RepeatRecord& repeat)
    : CaptureOverlay(frozen, desktop), settings_(settings), repeat_(repeat) {
  const geo::Size size = ClampFixedSize({settings_.Get(prog::FixedSizeW), settings_.Get(prog::FixedSizeH)});
  settings_.Set(prog::FixedSizeW, size.width);
  settings_.Set(prog::FixedSizeH, size.height);
}

geo::Size TFixedCapture::FrameSize() const {
  return {settings_.Get(prog::FixedSizeW), settings_.Get(prog::FixedSizeH)};
}

HCURSOR TFixedCapture::OverlayCursor() {
  return FixedFrameHidesPointer(FrameSize()) ? nullptr : LoadCursorW(nullptr, IDC_HAND);
}

// A negative centre_.x means no pointer position has been seen yet, so nothing is drawn. The frame
// and label box are kept so that EraseFrameAndLabel can undo exactly this drawing.
void TFixedCapture::DrawFrameAndLabel(HDC dc) {
  if (centre_.x < 0) return;
  const geo::Rect frame = FixedFrame(centre_, FrameSize());
  XorOutline(dc, frame);
  drawn_frame_ = frame;

  const std::wstring text = win::ToWide(FixedLabelText(FrameSize()));
  HGDIOBJ old_font = SelectObject(dc, win::Font(win::UiFont::kOverlayLabel));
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
  // The box is one pixel wider and taller than the text because the grey line runs along its
  // bottom and right edges.
  label_box_ = RECT{at.x, at.y, at.x + extent.cx + 1, at.y + extent.cy + 1};
}

// The label is restored from the frozen screen with a 4-pixel margin. For a box {100, 50, 161,
// 67}, the blit starts at (96, 46) and covers 69 x 25 pixels.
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

// The full repaint has already blitted the frozen screen over any old frame. XOR-erasing it again
// would leave a ghost, so the records are only forgotten.
void TFixedCapture::OverlayPaint(HDC dc) {
  drawn_frame_.reset();
  label_box_.reset();
  DrawFrameAndLabel(dc);
}

// Any button other than the left one cancels the capture. A left release with no known centre does
// nothing.
void TFixedCapture::OverlayButtonUp(UINT button_msg, geo::Point) {
  if (button_msg != WM_LBUTTONUP) {
    EndOverlay(false);
    return;
  }
  if (centre_.x >= 0) Finish();
}

// PlanAreaCopy gives the canvas size and the part of the area that lies on the desktop, if any.
// Rows of that part are copied at 3 bytes per pixel, and the rest of the canvas stays white.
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

// Enter and Space take the area around the pointer's current position, not around the last drawn
// centre. Shift with an arrow is swallowed when there is no centre yet or when ResizeFixedFrame
// refuses the step.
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
  // The full repaint draws the frame at its new size even if the nudge did not move the pointer.
  InvalidateRect(hwnd(), nullptr, FALSE);
  return true;
}

// ---- The size dialog ----

namespace {

// The dialog edits the width and height. The value is kept only when OK is pressed, and it is
// clamped then.
class SizeDialog final : public win::Dialog {
 public:
  explicit SizeDialog(geo::Size size) : size_(size) {}

  bool Run(HWND owner, geo::Point pointer) {
    pointer_ = pointer;
    return RunModal(owner, IDD_FIXED_SIZE) == IDOK;
  }
  geo::Size size() const { return size_; }

 protected:
  // HWND_TOPMOST keeps the dialog above the topmost overlay. The spin controls allow 1 to 10000.
  // The first combo entry is a prompt, and the others are standard sizes.
  bool OnInit() override {
    // Centred on the monitor under the pointer.
    RECT r;
    GetWindowRect(hwnd(), &r);
    MONITORINFO mi{sizeof(mi)};
    GetMonitorInfoW(MonitorFromPoint(POINT{pointer_.x, pointer_.y}, MONITOR_DEFAULTTOPRIMARY), &mi);
    const geo::Point at = CentreOn({mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right, mi.rcMonitor.bottom},
                                   {r.right - r.left, r.bottom - r.top});
    SetWindowPos(hwnd(), HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE);
    for (int spin : {IDC_FIXED_WIDTH_SPIN, IDC_FIXED_HEIGHT_SPIN}) {
      SendDlgItemMessageW(hwnd(), spin, UDM_SETRANGE32, 1, 10000);
    }
    SetText(IDC_FIXED_WIDTH, std::to_wstring(size_.width));
    SetText(IDC_FIXED_HEIGHT, std::to_wstring(size_.height));
    for (const wchar_t* item : {win::UiText(TextId::kPickStandardSize), L"320 x 240", L"400 x 300", L"640 x 480", L"800 x 600",
                                L"1024 x 768", L"1200 x 900", L"1280 x 800"}) {
      AddComboItem(IDC_FIXED_STANDARD, item);
    }
    SetComboIndex(IDC_FIXED_STANDARD, 0);
    SendDlgItemMessageW(hwnd(), IDC_FIXED_STANDARD, CB_SETMINVISIBLE, 20, 0);
    SetForegroundWindow(hwnd());
    SetFocus(Item(IDC_FIXED_WIDTH));
    SendDlgItemMessageW(hwnd(), IDC_FIXED_WIDTH, EM_SETSEL, 0, -1);  // typing replaces the width
    // Returning false stops the dialog from moving the focus away from the width field.
    return false;  // the focus is set
  }

  bool OnOk() override {
    // Text that is not a number reads as 0 through _wtoi, and ClampFixedSize settles the final
    // size.
    size_ = ClampFixedSize({_wtoi(Text(IDC_FIXED_WIDTH).c_str()), _wtoi(Text(IDC_FIXED_HEIGHT).c_str())});
    return true;
  }

  bool OnCommand(int id, int code, HWND) override {
    switch (id) {
      case IDC_FIXED_RESET:
        SetText(IDC_FIXED_WIDTH, std::to_wstring(kDefaultFixedSize.width));
        SetText(IDC_FIXED_HEIGHT, std::to_wstring(kDefaultFixedSize.height));
        return true;
      // A chosen standard size is parsed into the two fields. The combo then goes back to the
      // prompt, so picking the same size again still raises a selection change. Index 0, the
      // prompt, is ignored.
      case IDC_FIXED_STANDARD:
        if (code == CBN_SELCHANGE) {
          const int index = ComboIndex(IDC_FIXED_STANDARD);
          if (index > 0) {
            wchar_t text[64] = L"";
            SendDlgItemMessageW(hwnd(), IDC_FIXED_STANDARD, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                reinterpret_cast<LPARAM>(text));
            const geo::Size s = ParseStandardSize(win::ToU16(text));
            SetText(IDC_FIXED_WIDTH, std::to_wstring(s.width));
            SetText(IDC_FIXED_HEIGHT, std::to_wstring(s.height));
            SetComboIndex(IDC_FIXED_STANDARD, 0);
            SetFocus(Item(IDC_FIXED_WIDTH));
          }
        }
        return true;
      default:
        return false;
    }
  }

 private:
  geo::Size size_;
  geo::Point pointer_;
};

}  // namespace

// F2 is ignored until the overlay is shown and active. The cursor's screen position is kept so the
// pointer can return there after the dialog. The overlay then takes the foreground back and
// repaints with the new size.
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
