/*
 * Rotates an image by an angle kept in tenths of a degree. The angle is shown in three linked
 * controls: an edit box, a slider in whole degrees offset by 180, and a spin in tenths. A before
 * picture is scaled once in OnInit. Each change restarts a 40 ms one-shot timer that redraws the
 * after picture by rotating that small picture with bilinear sampling. OK runs the full bicubic
 * rotation on a worker thread while this thread pumps messages and moves the progress bar.
 */
#include "editor/rotate_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <thread>

#include "common/ui_text.h"
#include "common/window.h"
#include "core/image/resample.h"
#include "core/image/transform.h"
#include "editor/image_dialog_parts.h"

namespace cv::editor {

namespace {

constexpr UINT_PTR kPreviewTimer = 1;
// 1800 tenths are 180 degrees, the largest turn either way. The slider therefore spans 0..360, and
// -45.3° shows at lround(-45.3) + 180 = 135.
constexpr int kMaxTenths = 1800;
// The slider runs from 0 to 360 (some trackbars draw negative ranges badly): position = degrees + 180.
constexpr int kSliderZero = kMaxTenths / 10;

// The largest picture of `img` that fits w x h (never enlarged), bilinear.
Image FitPicture(const Image& img, int w, int h) {
  // The scale is capped at 1, so pictures are never enlarged. Example: 800x600 into 396x296 gives
  // min(1, 0.495, 0.493) = 0.493, which is 394x296. A picture that already fits is copied
  // unchanged.
  if (img.empty() || w <= 0 || h <= 0) return {};
  const double scale = std::min({1.0, double(w) / img.width(), double(h) / img.height()});
  const int sw = std::max(1, static_cast<int>(img.width() * scale)), sh = std::max(1, static_cast<int>(img.height() * scale));
  if (sw == img.width() && sh == img.height()) {
    auto copy = Image::CopyOf(img);
    return copy ? std::move(*copy) : Image{};
  }
  auto r = Resample(img, sw, sh, ResampleFilter::kBilinear);
  return r ? std::move(*r) : Image{};
}

// An opaque kBgr24 copy for drawing: clear pixels laid on `background`.
Image Opaque(const Image& img, Bgra background) {
  // An empty or failed flatten gives an empty image, which DrawImage receives as it is.
  if (img.empty()) return {};
  auto flat = Flatten(img, background);
  return flat ? std::move(*flat) : Image{};
}

}  // namespace

RotateDialog::~RotateDialog() = default;

bool RotateDialog::ShowModal(HWND owner) {
  owner_ = owner;
  return RunModal(owner, IDD_ROTATE) == IDOK;
}

bool RotateDialog::Open(HWND owner) {
  owner_ = owner;
  return CreateModeless(owner, IDD_ROTATE);
}

Bgra RotateDialog::FillColour() const { return FromColorRef(choice_.fill); }

// Degrees come from tenths divided by ten. The caller picks the sampling: bilinear for previews,
// bicubic for OK.
RotateOptions RotateDialog::Options(Interpolation quality) const {
  RotateOptions o;
  o.degrees = tenths_ / 10.0;
  o.fill = FillColour();
  o.auto_crop = choice_.auto_crop;
  o.keep_aspect = choice_.keep_aspect;
  o.quality = quality;
  return o;
}

bool RotateDialog::OnInit() {
  PlaceCentred(owner_, owner_);
  // Slider from 0 to 360 in steps of 1 and pages of 10. The spin runs in tenths, -1800..1800. The
  // edit holds six characters, enough for "-180.0".
  SendDlgItemMessageW(hwnd(), kSliderId, TBM_SETRANGEMIN, FALSE, 0);
  SendDlgItemMessageW(hwnd(), kSliderId, TBM_SETRANGEMAX, TRUE, 2 * kSliderZero);
  SendDlgItemMessageW(hwnd(), kSliderId, TBM_SETLINESIZE, 0, 1);
  SendDlgItemMessageW(hwnd(), kSliderId, TBM_SETPAGESIZE, 0, 10);
  SendDlgItemMessageW(hwnd(), kSpinId, UDM_SETRANGE32, static_cast<WPARAM>(-kMaxTenths), kMaxTenths);
  SendDlgItemMessageW(hwnd(), kAngleId, EM_SETLIMITTEXT, 6, 0);
  ShowWindow(Item(IDC_ROTATE_PROGRESS), SW_HIDE);
  SendDlgItemMessageW(hwnd(), IDC_ROTATE_PROGRESS, PBM_SETRANGE32, 0, 100);
  SetChecked(kCropId, choice_.auto_crop);
  SetChecked(kAspectId, choice_.keep_aspect);
  AddHint(CreateHintWindow(hwnd()), hwnd(), kColourId, win::UiText(TextId::kBackgroundColourHint));

  // The before picture: by width when the image is wider than 4:3, else by height.
  RECT box;
  GetClientRect(Item(IDC_ROTATE_BEFORE), &box);
  const int bw = box.right - 4, bh = box.bottom - 4;
  // The 4:3 test uses cross-multiplication, so no division is needed. Example: 1600x900 gives 4800
  // > 3600, so the picture is wide and scaled to the box's width.
  const bool wide = image_.width() * 3 > image_.height() * 4;
  const double scale = std::min(1.0, wide ? double(bw) / image_.width() : double(bh) / image_.height());
  Image scaled;
  const int sw = std::max(1, static_cast<int>(image_.width() * scale));
  const int sh = std::max(1, static_cast<int>(image_.height() * scale));
  if (auto r = Resample(image_, sw, sh, ResampleFilter::kBilinear)) scaled = std::move(*r);
  before_ = std::move(scaled);
  ShowAngle();
  UpdateVisibility();
  RefreshAfter();
  return true;
}

// Out-of-range angles are clamped to ±180°. All three controls, the visible options and the
// preview follow.
void RotateDialog::SetTenths(int tenths) {
  tenths_ = std::clamp(tenths, -kMaxTenths, kMaxTenths);
  ShowAngle();
  UpdateVisibility();
  SchedulePreview();
}

void RotateDialog::ShowAngle() {
  // While the controls are written here, their notifications are ignored. The slider gets the
  // angle rounded to whole degrees.
  updating_ = true;
  wchar_t text[16];
  std::swprintf(text, 16, L"%.1f", tenths_ / 10.0);
  SetText(kAngleId, text);
  SendDlgItemMessageW(hwnd(), kSliderId, TBM_SETPOS, TRUE, static_cast<LPARAM>(std::lround(tenths_ / 10.0) + kSliderZero));
  SendDlgItemMessageW(hwnd(), kSpinId, UDM_SETPOS32, 0, tenths_);
  updating_ = false;
}

void RotateDialog::UpdateVisibility() {
  // The aspect box only matters with auto crop. The fill colour is hidden while cropping takes
  // effect, which is whenever IsQuarterAngle rejects the angle.
  const bool crop_acts = choice_.auto_crop && !IsQuarterAngle(tenths_ / 10.0);
  ShowWindow(Item(kAspectId), choice_.auto_crop ? SW_SHOW : SW_HIDE);
  ShowWindow(Item(kColourId), crop_acts ? SW_HIDE : SW_SHOW);
  ShowWindow(Item(IDC_ROTATE_COLOUR_LABEL), crop_acts ? SW_HIDE : SW_SHOW);
}

void RotateDialog::SchedulePreview() {
  // Without a window there is no timer. Setting the timer again restarts it, so rapid changes
  // produce a single redraw.
  if (hwnd()) SetTimer(hwnd(), kPreviewTimer, 40, nullptr);
}

void RotateDialog::OnTimer(UINT_PTR id) {
  if (id != kPreviewTimer) return;
  // The timer is one-shot: it is killed before each redraw.
  KillTimer(hwnd(), kPreviewTimer);
  RefreshAfter();
}

void RotateDialog::RefreshAfter() {
  // Quick sampling for the preview; the final rotation is bicubic.
  auto r = RotateImage(before_, Options(Interpolation::kBilinear));
  RECT box;
  GetClientRect(Item(IDC_ROTATE_AFTER), &box);
  after_ = r ? FitPicture(*r, box.right - 4, box.bottom - 4) : Image{};
  InvalidateRect(Item(IDC_ROTATE_AFTER), nullptr, FALSE);
}

void RotateDialog::PaintPreview(const DRAWITEMSTRUCT& d, const Image& picture) {
  const RECT rc = d.rcItem;
  HBRUSH bg = CreateSolidBrush(background_ & 0xFFFFFF);
  FillRect(d.hDC, &rc, bg);
  DeleteObject(bg);
  // With auto crop, clear pixels are shown on white. Otherwise they are shown on the fill colour,
  // so the preview matches what is chosen.
  const Image shown = Opaque(picture, choice_.auto_crop ? Rgb(255, 255, 255) : FillColour());
  DrawImage(d.hDC, shown, rc.left + (rc.right - rc.left - shown.width()) / 2,
            rc.top + (rc.bottom - rc.top - shown.height()) / 2);
}

bool RotateDialog::OnCommand(int id, int code, HWND) {
  // While the rotation runs, every command is ignored. Only OK and Cancel report true.
  if (busy_) return id == IDOK || id == IDCANCEL;  // the rotation runs: nothing else
  switch (id) {
    case kAngleId:
      if (code == EN_CHANGE && !updating_) {
        const std::wstring text = Text(kAngleId);
        wchar_t* end = nullptr;
        const double v = std::wcstod(text.c_str(), &end);
        // wcstod takes a leading number even when other text follows it; a value beyond ±180 is
        // ignored. Example: "45.26" gives lround(452.6) = 453 tenths and slider position 45 + 180
        // = 225. The typed text is left alone until the edit loses focus; then ShowAngle rewrites
        // it.
        if (end != text.c_str() && std::isfinite(v) && std::fabs(v) <= 180.0) {
          tenths_ = static_cast<int>(std::lround(v * 10));
          updating_ = true;
          SendDlgItemMessageW(hwnd(), kSliderId, TBM_SETPOS, TRUE, static_cast<LPARAM>(std::lround(v) + kSliderZero));
          SendDlgItemMessageW(hwnd(), kSpinId, UDM_SETPOS32, 0, tenths_);
          updating_ = false;
          UpdateVisibility();
          SchedulePreview();
        }
      } else if (code == EN_KILLFOCUS) {
        ShowAngle();
      }
      return true;
    case kResetId:
      if (code == BN_CLICKED) SetTenths(0);
      return true;
    case kCropId:
    case kAspectId:
      if (code == BN_CLICKED) {
        // Both boxes are read again on either click, so the stored choice always matches both.
        choice_.auto_crop = Checked(kCropId);
        choice_.keep_aspect = Checked(kAspectId);
        UpdateVisibility();
        SchedulePreview();
      }
      return true;
    case kColourId:
      if (code == BN_CLICKED) {
        if (auto c = ChooseColour(hwnd(), choice_.fill)) {
          choice_.fill = *c;
          InvalidateRect(Item(kColourId), nullptr, FALSE);
          SchedulePreview();
        }
      }
      return true;
    case IDC_ROTATE_FULL_SCREEN:
      if (code == BN_CLICKED) ShowFullScreen();
      return true;
    default:
      return false;
  }
}

INT_PTR RotateDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lp) == Item(kSliderId) && !updating_ && !busy_) {
        // The slider works in whole degrees. Position 225 becomes (225 - 180) * 10 = 450 tenths.
        const int pos = static_cast<int>(SendDlgItemMessageW(hwnd(), kSliderId, TBM_GETPOS, 0, 0));
        SetTenths((pos - kSliderZero) * 10);
        handled = true;
      }
      return 0;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      if (static_cast<int>(n->idFrom) == kSpinId && n->code == UDN_DELTAPOS && !busy_) {
        // The spin's range is in tenths, so its delta is added in tenths.
        SetTenths(tenths_ + reinterpret_cast<const NMUPDOWN*>(lp)->iDelta);
        handled = true;
        return TRUE;  // the control's own position is set by SetTenths
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (d.CtlID == IDC_ROTATE_BEFORE || d.CtlID == IDC_ROTATE_AFTER) {
        PaintPreview(d, d.CtlID == IDC_ROTATE_BEFORE ? before_ : after_);
      } else if (d.CtlID == kColourId) {
        DrawColourSwatch(d, choice_.fill);
      } else {
        return 0;
      }
      handled = true;
      return TRUE;
    }
    default:
      (void)wp;
      return 0;
  }
}

void RotateDialog::ShowFullScreen() {
  // Rotates the whole image for the full-screen view, with the same fast sampling and background
  // as the preview.
  auto r = RotateImage(image_, Options(Interpolation::kBilinear));
  if (!r) return;
  const Image shown = Opaque(*r, choice_.auto_crop ? Rgb(255, 255, 255) : FillColour());
  ShowFullScreenPicture(hwnd(), shown.view(), ResampleFilter::kBilinear);
}

// Every control is disabled, and `busy_` makes OnCommand and OnMessage ignore input while messages
// are pumped below. The worker writes its progress to `rows` and stores its result in `result`.
// Both live on this stack, which is safe because join runs before they go out of scope.
void RotateDialog::RunRotation() {
  busy_ = true;
  for (int id : std::initializer_list<int>{kSliderId, kAngleId, kSpinId, kResetId, kCropId, kAspectId, kColourId,
                                          IDC_ROTATE_FULL_SCREEN, IDOK, IDCANCEL}) {
    Enable(id, false);
  }
  HWND bar = Item(IDC_ROTATE_PROGRESS);
  SendMessageW(bar, PBM_SETPOS, 0, 0);
  ShowWindow(bar, SW_SHOW);
  UpdateWindow(hwnd());

  std::atomic<int> rows{0};
  std::atomic<bool> finished{false};
  RotateOptions o = Options(Interpolation::kBicubic);
  o.rows_done = &rows;
  // The bar is the share of output rows done, out of the rotated height (at least 1). Example: 250
  // of 1000 rows gives 25 %.
  const int total = std::max(1, RotatedImageSize(PixelSize{image_.width(), image_.height()}, o).height);
  std::optional<Result<Image>> result;
  try {
    std::thread worker([&] {
      result.emplace(RotateImage(image_, o));
      finished = true;
    });
    // The window stays alive meanwhile: messages are pumped and the bar follows the rows done.
    while (!finished) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(std::min(100, rows.load() * 100 / total)), 0);
      Sleep(15);
    }
    worker.join();
  } catch (const std::exception&) {
    // Starting a std::thread can throw. The rotation then runs here, without a moving bar.
    result.emplace(RotateImage(image_, o));  // no thread to be had: rotate here
  }
  SendMessageW(bar, PBM_SETPOS, 100, 0);
  outcome_ = std::move(result);
  busy_ = false;
}

bool RotateDialog::OnOk() {
  if (busy_) return false;
  // A zero angle closes the dialog with `outcome_` left empty.
  if (tenths_ == 0) return true;  // nothing to turn
  RunRotation();
  return true;
}

}  // namespace cv::editor
