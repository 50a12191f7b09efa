/*
 * Previews and applies sharpen/blur, oil painting or sketch, depending on `use_`. Changes of
 * amount or mode reset the whole-image cache and restart a timer. When the timer fires, only the
 * visible part plus a margin is processed and then drawn, scaled to the zoom, into the preview
 * pane. Oil and sketch work on a prepared work copy whose scale may differ from the source, so the
 * processed part carries its own rectangle and scale. The navigator shows the whole image with a
 * frame around the visible part. Full screen and OK process the whole image behind a progress bar,
 * and the result is cached by amount and mode.
 */
#include "editor/sharpen_blur_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "common/input_box.h"
#include "common/ui_text.h"
#include "common/window.h"
#include "core/adjust/blur_sharpen.h"
#include "core/image/resample.h"
#include "editor/image_dialog_parts.h"

namespace cv::editor {

namespace {

constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT_PTR kFullScreenTimer = 2;
constexpr UINT_PTR kOriginalButtonTimer = 3;
// Without this margin, a filter reaching into neighbouring pixels would see a cut edge at the
// border of the visible part.
constexpr int kMargin = 10;  // processed around the visible part so that edges look right
// Zoom percentages the zoom buttons, keys and wheel step through; SetZoom keeps every zoom between
// the first and the last.
constexpr int kZoomSteps[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1500, 2000};

// The colour bytes of a kBgr24 or kBgra32 image as an opaque kBgr24 copy.
Image OpaqueCopy(ConstImageView v) {
  if (v.format() == PixelFormat::kBgr24) {
    auto c = Image::CopyOf(v);
    // A failed copy or conversion gives an empty image, and callers then show nothing.
    return c ? std::move(*c) : Image{};
  }
  auto c = ConvertFormat(v, PixelFormat::kBgr24);
  return c ? std::move(*c) : Image{};
}

}  // namespace

SharpenBlurDialog::SharpenBlurDialog(Use use, const Image& source, Start start)
    : OwnedDialog(IDD_SHARPEN_BLUR),
      use_(use), source_(source), start_(start),
      amount_row_({IDC_SB_AMOUNT_SLIDER, IDC_SB_AMOUNT, IDC_SB_AMOUNT_SPIN, IDC_SB_AMOUNT_RESET}, 0,
                  use == Use::kSharpenBlur ? 100 : 10, 0) {
  // Blur is only a choice for sharpen/blur; the other uses always go down the non-blur path.
  blur_ = start.blur && use == Use::kSharpenBlur;
  keep_ = start.keep;
}

SharpenBlurDialog::~SharpenBlurDialog() = default;

bool SharpenBlurDialog::OnInit() {
  RECT r;
  GetWindowRect(hwnd(), &r);
  const RECT place = win::CentredWindowRect(owner_, owner_, r.right - r.left, r.bottom - r.top);
  SetWindowPos(hwnd(), nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (use_ == Use::kOil) SetWindowTextW(hwnd(), win::UiText(TextId::kOilPaintingTitle));
  if (use_ == Use::kSketch) SetWindowTextW(hwnd(), win::UiText(TextId::kSketchTitle));
  if (use_ != Use::kSharpenBlur) {
    ShowWindow(Item(IDC_SB_SHARPEN), SW_HIDE);
    ShowWindow(Item(IDC_SB_BLUR), SW_HIDE);
  }
  SetChecked(IDC_SB_SHARPEN, !blur_);
  SetChecked(IDC_SB_BLUR, blur_);
  SetChecked(IDC_SB_KEEP, keep_);
  HWND hints = CreateHintWindow(hwnd());
  AddHint(hints, hwnd(), IDC_SB_ZOOM_IN, win::UiText(TextId::kCommandZoomIn));
  AddHint(hints, hwnd(), IDC_SB_ZOOM_OUT, win::UiText(TextId::kCommandZoomOut));
  AddHint(hints, hwnd(), IDC_SB_FULL_SCREEN, win::UiText(TextId::kFullScreenPreview));
  AddHint(hints, hwnd(), IDC_SB_KEEP, win::UiText(TextId::kKeepSettingsHintSharpen));
  ShowWindow(Item(IDC_SB_PROGRESS), SW_HIDE);
  SendDlgItemMessageW(hwnd(), IDC_SB_PROGRESS, PBM_SETRANGE32, 0, 100);
  amount_row_.Attach(hwnd());
  amount_row_.Set(start_.amount);

  if (use_ != Use::kSharpenBlur) {
    // Oil and sketch draw from this work copy. The sketch also keeps a prepared base, so each
    // amount only needs RenderShown's input rebuilt, not the preparation.
    auto work = adjust::MakeWorkCopy(source_);
    if (work) work_ = std::move(*work);
    if (use_ == Use::kSketch && !work_.empty()) {
      if (auto base = adjust::PrepareSketch(work_)) sketch_ = std::move(*base);
    }
  }
  pane_.CreateOver(hwnd(), IDC_SB_PREVIEW);
  pane_.set_background(GetSysColor(COLOR_BTNFACE));
  pane_.on_key = [this](WPARAM vk) { return PaneKey(vk); };
  pane_.on_mouse = [this](UINT msg, POINT p, WPARAM keys) { PaneMouse(msg, p, keys); };
  pane_.on_wheel = [this](int delta) {
    POINT at;
    GetCursorPos(&at);
    if (!WheelOverSlider(hwnd(), delta, at)) StepZoom(delta > 0 ? 1 : -1);
  };
  navigator_.CreateOver(hwnd(), IDC_SB_NAVIGATOR);
  navigator_.set_background(GetSysColor(COLOR_BTNFACE));
  navigator_.on_mouse = [this](UINT msg, POINT p, WPARAM keys) { NavigatorMouse(msg, p, keys); };
  navigator_.on_key = [this](WPARAM vk) { return PaneKey(vk); };
  {
    const SIZE n = navigator_.client_size();
    // Fits the whole image into the navigator with 2 pixels spare on each side, never enlarged.
    // For example, 2000 x 1000 in a 204 x 104 navigator gives scale 0.1, a 200 x 100 picture
    // placed at (2, 2).
    navigator_scale_ = std::min({1.0, double(n.cx - 4) / source_.width(), double(n.cy - 4) / source_.height()});
    const int nw = std::max(1, static_cast<int>(source_.width() * navigator_scale_));
    const int nh = std::max(1, static_cast<int>(source_.height() * navigator_scale_));
    if (auto small = Resample(source_, nw, nh, ResampleFilter::kBilinear)) navigator_picture_ = OpaqueCopy(small->view());
    navigator_at_ = POINT{(n.cx - nw) / 2, (n.cy - nh) / 2};
    navigator_.Show(&navigator_picture_, navigator_at_);
  }
  centre_x_ = source_.width() / 2.0;
  centre_y_ = source_.height() / 2.0;
  UpdateZoomLabel();
  // Polls the Original button every 40 ms, since a held button sends no notice while it stays
  // pressed.
  SetTimer(hwnd(), kOriginalButtonTimer, 40, nullptr);
  ProcessVisible();
  SetFocus(pane_.hwnd());
  return false;
}

void SharpenBlurDialog::SetAmount(int amount) {
  amount_row_.Set(amount);
  ScheduleProcessing();
}

Rect SharpenBlurDialog::VisibleRect() const {
  const SIZE c = pane_.client_size();
  // The number of source pixels the pane can show at this zoom, rounded up and capped at the image
  // size. At 200%, a 400 x 300 pane shows 200 x 150 source pixels.
  const int vw = std::min(source_.width(), std::max(1, static_cast<int>(std::ceil(c.cx * 100.0 / zoom_))));
  const int vh = std::min(source_.height(), std::max(1, static_cast<int>(std::ceil(c.cy * 100.0 / zoom_))));
  // The origin is clamped so the rectangle lies inside the image. A centre of (50, 50) at 200 x
  // 150 gives x = lround(50 - 100) = -50, which becomes 0.
  const int x = std::clamp(static_cast<int>(std::lround(centre_x_ - vw / 2.0)), 0, source_.width() - vw);
  const int y = std::clamp(static_cast<int>(std::lround(centre_y_ - vh / 2.0)), 0, source_.height() - vh);
  return Rect{x, y, vw, vh};
}

void SharpenBlurDialog::UpdateZoomLabel() { SetText(IDC_SB_ZOOM_LABEL, std::to_wstring(zoom_) + L"%"); }

void SharpenBlurDialog::SetZoom(int zoom) {
  zoom = std::clamp(zoom, 100, 2000);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  UpdateZoomLabel();
  ProcessVisible();
}

void SharpenBlurDialog::StepZoom(int direction) {
  const auto* begin = std::begin(kZoomSteps);
  const auto* end = std::end(kZoomSteps);
  const auto* at = std::find(begin, end, zoom_);
  int next;
  if (at == end) {
    // A zoom outside the list moves by 100% and is left to SetZoom to clamp.
    next = zoom_ + 100 * direction;
  } else if (direction > 0) {
    next = at + 1 == end ? zoom_ : at[1];
  } else {
    next = at == begin ? zoom_ : at[-1];
  }
  SetZoom(next);
}

void SharpenBlurDialog::ScrollBy(int dx, int dy) {
  // The shift is given in pane pixels and is turned into source pixels at the current zoom.
  centre_x_ += dx * 100.0 / zoom_;
  centre_y_ += dy * 100.0 / zoom_;
  const Rect v = VisibleRect();
  // The centre is reset to the clamped rectangle's centre, so a scroll past an edge does not pile
  // up distance that a later scroll back would first have to undo.
  centre_x_ = v.x + v.width / 2.0;
  centre_y_ = v.y + v.height / 2.0;
  ProcessVisible();
}

void SharpenBlurDialog::ScheduleProcessing() {
  // Any change of amount or mode makes a cached whole image stale. Setting the same timer id again
  // restarts it, so a burst of changes is processed once, 10 ms after the last change for
  // sharpen/blur and 500 ms after it for the slower oil and sketch.
  whole_.reset();
  SetTimer(hwnd(), kPreviewTimer, use_ == Use::kSharpenBlur ? 10 : 500, nullptr);
}

void SharpenBlurDialog::ProcessVisible() {
  if (source_.empty()) return;
  const Rect vis = VisibleRect();
  const int amount = amount_row_.value();
  // Amount 0 or a held "original" shows the source untouched, and processed_part_ is left as it
  // was.
  if (amount == 0 || original_) {
    RenderShown(source_, source_.view().bounds(), 1.0);
    return;
  }
  const Rect region = Intersect(Rect{vis.x - kMargin, vis.y - kMargin, vis.width + 2 * kMargin, vis.height + 2 * kMargin},
                                source_.view().bounds());
  if (use_ == Use::kSharpenBlur) {
    auto part = Image::Create(region.width, region.height, source_.format());
    if (!part) return;
    const Status s = blur_ ? adjust::GaussianBlur(source_.view(region), part->view(), adjust::BlurRadiusForAmount(amount))
                           : adjust::Sharpen(source_.view(region), part->view(), amount);
    if (!s) return;
    processed_part_ = std::move(*part);
    processed_rect_ = region;
    processed_scale_ = 1;
  } else {
    if (work_.empty()) return;
    // The work copy may be smaller than the source. Its region is widened outward with floor and
    // ceil so it covers the source region; at scale 0.5, source x 101 to 201 becomes work x 50 to
    // 101.
    const double scale = double(work_.width()) / source_.width();
    const int x0 = static_cast<int>(std::floor(region.x * scale));
    const int y0 = static_cast<int>(std::floor(region.y * scale));
    const int x1 = static_cast<int>(std::ceil((region.x + region.width) * scale));
    const int y1 = static_cast<int>(std::ceil((region.y + region.height) * scale));
    const Rect wregion = Intersect(Rect{x0, y0, x1 - x0, y1 - y0}, work_.view().bounds());
    if (wregion.empty()) return;
    if (use_ == Use::kOil) {
      auto part = Image::Create(wregion.width, wregion.height, work_.format());
      if (!part || !adjust::OilPaint(work_.view(wregion), part->view(), amount)) return;
      processed_part_ = std::move(*part);
    } else {
      if (!sketch_) return;
      auto part = adjust::RenderSketch(*sketch_, amount, wregion);
      if (!part) return;
      processed_part_ = std::move(*part);
    }
    processed_rect_ = wregion;
    processed_scale_ = scale;
  }
  // The part is drawn through its own rectangle and scale, which ShowOriginal reuses to put it
  // back after the original is released.
  RenderShown(processed_part_, processed_rect_, processed_scale_);
}

void SharpenBlurDialog::RenderShown(const Image& part, Rect part_rect, double part_scale) {
  const Rect vis = VisibleRect();
  const SIZE c = pane_.client_size();
  // The shown picture is the visible part at the zoom, but never larger than the pane.
  const int dw = std::min<int>(c.cx, static_cast<int>(std::lround(vis.width * zoom_ / 100.0)));
  const int dh = std::min<int>(c.cy, static_cast<int>(std::lround(vis.height * zoom_ / 100.0)));
  auto shown = Image::Create(std::max(1, dw), std::max(1, dh), PixelFormat::kBgr24);
  if (!shown || part.empty()) return;
  const int bpp = BytesPerPixel(part.format());
  std::vector<int> column(shown->width());
  for (int x = 0; x < shown->width(); ++x) {
    // Nearest-neighbour sampling at each pixel centre: at 200%, column 0 samples source x = vis.x
    // + 0.25. That point is mapped into the part by its scale and origin and clamped inside it.
    const double sx = vis.x + (x + 0.5) * 100.0 / zoom_;
    column[x] = std::clamp(static_cast<int>(std::floor(sx * part_scale)) - part_rect.x, 0, part.width() - 1);
  }
  for (int y = 0; y < shown->height(); ++y) {
    const double sy = vis.y + (y + 0.5) * 100.0 / zoom_;
    const int py = std::clamp(static_cast<int>(std::floor(sy * part_scale)) - part_rect.y, 0, part.height() - 1);
    const uint8_t* s = part.row(py);
    uint8_t* d = shown->row(y);
    for (int x = 0; x < shown->width(); ++x) {
      const uint8_t* p = s + column[x] * bpp;
      // Only the first three bytes are copied, so a 32-bit part is shown as opaque 24-bit.
      d[x * 3] = p[0], d[x * 3 + 1] = p[1], d[x * 3 + 2] = p[2];
    }
  }
  shown_ = std::move(*shown);
  // Centred in the pane, which matters when the image at this zoom is smaller than the pane.
  pane_.Show(&shown_, POINT{(c.cx - shown_.width()) / 2, (c.cy - shown_.height()) / 2});
  UpdateNavigator();
}

void SharpenBlurDialog::UpdateNavigator() {
  const Rect v = VisibleRect();
  RECT f{navigator_at_.x + static_cast<LONG>(v.x * navigator_scale_), navigator_at_.y + static_cast<LONG>(v.y * navigator_scale_),
         navigator_at_.x + static_cast<LONG>(std::ceil((v.x + v.width) * navigator_scale_)),
         navigator_at_.y + static_cast<LONG>(std::ceil((v.y + v.height) * navigator_scale_))};
  navigator_.set_frame(f);
  InvalidateRect(navigator_.hwnd(), nullptr, FALSE);
}

void SharpenBlurDialog::ShowOriginal(bool on) {
  if (on == original_) return;
  original_ = on;
  if (on) {
    RenderShown(source_, source_.view().bounds(), 1.0);
  } else if (amount_row_.value() == 0) {
    RenderShown(source_, source_.view().bounds(), 1.0);
  } else if (!processed_part_.empty()) {
    RenderShown(processed_part_, processed_rect_, processed_scale_);
  }
  // Paints at once, so a quick press and release still shows the original.
  UpdateWindow(pane_.hwnd());
}

bool SharpenBlurDialog::PaneKey(WPARAM vk) {
  // While busy, keys are swallowed instead of reaching the dialog.
  if (busy_) return true;
  switch (vk) {
    case VK_ADD:
    case VK_OEM_PLUS: StepZoom(1); return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: StepZoom(-1); return true;
    case 'A':
    case VK_SPACE: SetZoom(100); return true;
    case VK_LEFT: ScrollBy(-100, 0); return true;
    case VK_RIGHT: ScrollBy(100, 0); return true;
    case VK_UP: ScrollBy(0, -100); return true;
    case VK_DOWN: ScrollBy(0, 100); return true;
    case VK_PRIOR: ScrollBy(0, -500); return true;
    case VK_NEXT: ScrollBy(0, 500); return true;
    default: break;
  }
  // Digits 1 to 9 on the main keys or the number pad set 100% to 900%.
  if (vk >= '1' && vk <= '9') {
    SetZoom(static_cast<int>(vk - '0') * 100);
    return true;
  }
  if (vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9) {
    SetZoom(static_cast<int>(vk - VK_NUMPAD0) * 100);
    return true;
  }
  return false;
}

void SharpenBlurDialog::PaneMouse(UINT msg, POINT, WPARAM) {
  if (busy_) return;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // Capturing the mouse makes the button-up arrive even when it happens outside the pane, so
      // the original view is always released.
      SetCapture(pane_.hwnd());
      ShowOriginal(true);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (GetCapture() == pane_.hwnd()) ReleaseCapture();
      ShowOriginal(false);
      break;
    case WM_LBUTTONDBLCLK:
      // Full screen is started from a timer rather than inside the mouse message.
      SetTimer(hwnd(), kFullScreenTimer, 200, nullptr);
      break;
    default: break;
  }
}

void SharpenBlurDialog::NavigatorMouse(UINT msg, POINT p, WPARAM keys) {
  if (busy_) return;
  if (msg == WM_LBUTTONDOWN) {
    dragging_ = true;
    SetCapture(navigator_.hwnd());
  } else if (msg == WM_LBUTTONUP) {
    dragging_ = false;
    if (GetCapture() == navigator_.hwnd()) ReleaseCapture();
    return;
  } else if (msg != WM_MOUSEMOVE || !dragging_ || !(keys & MK_LBUTTON)) {
    return;
  }
  // The navigator point becomes the new centre in source pixels, and is then reset to the centre
  // of the clamped rectangle so dragging past an edge stops there.
  centre_x_ = (p.x - navigator_at_.x) / navigator_scale_;
  centre_y_ = (p.y - navigator_at_.y) / navigator_scale_;
  const Rect v = VisibleRect();
  centre_x_ = v.x + v.width / 2.0;
  centre_y_ = v.y + v.height / 2.0;
  ProcessVisible();
  UpdateWindow(pane_.hwnd());
}

void SharpenBlurDialog::OnTimer(UINT_PTR id) {
  switch (id) {
    case kPreviewTimer:
      KillTimer(hwnd(), kPreviewTimer);
      ProcessVisible();
      break;
    case kFullScreenTimer:
      KillTimer(hwnd(), kFullScreenTimer);
      ShowFullScreen();
      break;
    case kOriginalButtonTimer:
      if (!busy_) {
        const bool pushed = (SendDlgItemMessageW(hwnd(), IDC_SB_ORIGINAL, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
        // Polling only turns the original view off while the pane holds no capture, so it does not
        // override a mouse hold on the pane.
        if (pushed || GetCapture() != pane_.hwnd()) ShowOriginal(pushed);
      }
      break;
    default: break;
  }
}

bool SharpenBlurDialog::OnCommand(int id, int code, HWND) {
  // While busy, OK and Cancel are reported as handled and every other command is ignored.
  if (busy_) return id == IDOK || id == IDCANCEL;
  if (amount_row_.OnCommand(id, code)) {
    ScheduleProcessing();
    return true;
  }
  switch (id) {
    case IDC_SB_SHARPEN:
    case IDC_SB_BLUR:
      if (code == BN_CLICKED) {
        const bool blur = Checked(IDC_SB_BLUR);
        if (blur != blur_) {
          blur_ = blur;
          ScheduleProcessing();
        }
      }
      return true;
    case IDC_SB_KEEP:
      if (code == BN_CLICKED) keep_ = Checked(IDC_SB_KEEP);
      return true;
    case IDC_SB_ZOOM_IN:
      if (code == BN_CLICKED) StepZoom(1);
      return true;
    case IDC_SB_ZOOM_OUT:
      if (code == BN_CLICKED) StepZoom(-1);
      return true;
    case IDC_SB_FULL_SCREEN:
      if (code == BN_CLICKED) ShowFullScreen();
      return true;
    default:
      return false;
  }
}

INT_PTR SharpenBlurDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_HSCROLL:
      if (!busy_ && amount_row_.OnScroll(reinterpret_cast<HWND>(lp))) {
        ScheduleProcessing();
        handled = true;
      }
      return 0;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      // The notification is consumed even when OnSpin reports no change in the amount.
      if (n->code == UDN_DELTAPOS && !busy_) {
        if (amount_row_.OnSpin(*reinterpret_cast<const NMUPDOWN*>(lp))) ScheduleProcessing();
        handled = true;
        return TRUE;
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // The wheel position arrives in screen coordinates; going through short keeps negative
      // values on monitors left of or above the main one.
      POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (WheelOverSlider(hwnd(), GET_WHEEL_DELTA_WPARAM(wp), at)) handled = true;
      return 0;
    }
    default:
      return 0;
  }
}

void SharpenBlurDialog::SetBusy(bool busy) {
  busy_ = busy;
  for (int id : {IDOK, IDCANCEL, IDC_SB_ORIGINAL, IDC_SB_KEEP}) Enable(id, !busy);
  ShowWindow(Item(IDC_SB_PROGRESS), busy ? SW_SHOW : SW_HIDE);
  if (busy) SendDlgItemMessageW(hwnd(), IDC_SB_PROGRESS, PBM_SETPOS, 0, 0);
  // Paints the disabled controls and the progress bar before the long synchronous work that
  // follows.
  UpdateWindow(hwnd());
}

Result<Image> SharpenBlurDialog::ProcessWhole() {
  const int amount = amount_row_.value();
  // A cache hit hands back a copy, so the caller can take its result away while the cache stays
  // intact.
  if (whole_ && whole_amount_ == amount && whole_blur_ == blur_) return Image::CopyOf(*whole_);
  HWND bar = Item(IDC_SB_PROGRESS);
  const adjust::RowProgress progress = [bar](int done, int total) {
    // `last` is static, so one throttle is shared by every call of this callback. The bar moves at
    // most every 50 ms, plus once at the final row, and returning true lets the work run to the
    // end.
    static DWORD last = 0;
    const DWORD now = GetTickCount();
    if (now - last > 50 || done == total) {
      last = now;
      SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(done * 100 / std::max(1, total)), 0);
      UpdateWindow(bar);
    }
    return true;
  };
  Result<Image> out = Fail("nothing");
  if (use_ == Use::kSharpenBlur) {
    auto img = Image::Create(source_.width(), source_.height(), source_.format());
    if (!img) return img;
    const Status s = blur_ ? adjust::GaussianBlur(source_, img->view(), adjust::BlurRadiusForAmount(amount), progress)
                           : adjust::Sharpen(source_, img->view(), amount, progress);
    if (!s) return Fail(s.error());
    out = std::move(*img);
  } else {
    if (work_.empty()) return Fail("no work copy");
    Result<Image> done = Fail("nothing");
    if (use_ == Use::kOil) {
      auto img = Image::Create(work_.width(), work_.height(), work_.format());
      if (!img) return img;
      if (Status s = adjust::OilPaint(work_, img->view(), amount, progress); !s) return Fail(s.error());
      done = std::move(*img);
    } else {
      if (!sketch_) return Fail("no sketch");
      done = adjust::RenderSketch(*sketch_, amount);
      if (!done) return done;
    }
    // The oil or sketch result is made at the work copy's size and is brought back to the source
    // size with bilinear resampling.
    if (done->width() != source_.width() || done->height() != source_.height()) {
      done = Resample(*done, source_.width(), source_.height(), ResampleFilter::kBilinear);
      if (!done) return done;
    }
    out = std::move(*done);
  }
  // If the copy for the cache fails, the result is still returned; only the next call loses the
  // cache.
  if (auto keep = Image::CopyOf(*out)) {
    whole_ = std::move(*keep);
    whole_amount_ = amount;
    whole_blur_ = blur_;
  }
  return out;
}

void SharpenBlurDialog::ShowFullScreen() {
  if (busy_) return;
  SetBusy(true);
  // Amount 0 shows a copy of the source, and a failed processing shows nothing.
  Result<Image> whole = amount_row_.value() == 0 ? Image::CopyOf(source_) : ProcessWhole();
  SetBusy(false);
  if (!whole) return;
  ShowFullScreenPicture(hwnd(), whole->view(), ResampleFilter::kLanczos3);
  SetFocus(pane_.hwnd());
}

bool SharpenBlurDialog::OnOk() {
  if (busy_) return false;
  // A preview still pending would only redo the visible part, so it is cancelled.
  KillTimer(hwnd(), kPreviewTimer);
  // Amount 0 closes with `outcome_` left empty.
  if (amount_row_.value() == 0) return true;  // nothing to apply
  SetBusy(true);
  Result<Image> whole = ProcessWhole();
  SendDlgItemMessageW(hwnd(), IDC_SB_PROGRESS, PBM_SETPOS, 100, 0);
  // OK always closes the dialog from here on; a processing failure travels in `outcome_` as its
  // error.
  outcome_ = std::move(whole);
  busy_ = false;
  return true;
}

}  // namespace cv::editor
