/*
 * Keeps eight slider rows, a preview pane and a background pass in step for the adjust-colours
 * dialog. Each edit to a slider, number box or arrow calls Changed, which stops running work and
 * arms a 10 ms timer. When that timer fires, StartProcessing adjusts the visible part of the
 * preview source at once on this thread and arms a 200 ms timer that hands the rest to the
 * background pass; a 100 ms repaint timer then polls and recomposes once the pass finishes.
 * Compose paints the adjusted picture into the pane for the current mode, or the unadjusted one
 * while the show-original button is held. Mode, zoom, scroll and size changes stop work first and
 * then recompose or reprocess. OK applies the values to the full-size source synchronously and
 * stores the result in outcome_.
 */
#include "editor/adjust_colours_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "common/ui_text.h"
#include "core/image/resample.h"
#include "editor/image_dialog_parts.h"

namespace cv::editor {

namespace {

// Timer ids set on the dialog window and dispatched in OnTimer; setting an id again restarts its
// count, so each id stands for one pending job.
constexpr UINT_PTR kProcessTimer = 1;      // 10 ms after a change
constexpr UINT_PTR kBackgroundTimer = 2;   // 200 ms after the visible part
constexpr UINT_PTR kRepaintTimer = 3;      // watches for the background pass to end
constexpr UINT_PTR kOriginalTimer = 4;     // the show-original button
constexpr UINT_PTR kMaximizeTimer = 5;
constexpr int kMargin = 10;
constexpr COLORREF kViewBackground = RGB(96, 96, 96);

// The four control ids of a row follow its label id in the order slider, edit, spin, reset, so the
// resource ids have to be consecutive.
SliderRow::Ids RowIds(int first) { return {first + 1, first + 2, first + 3, first + 4}; }

// A copy of `image` fitted into w x h (Lanczos-3), or nothing when it fits already.
std::optional<Image> Reduced(const Image& image, int w, int h) {
  // Nothing is returned for a non-positive box (a pane not yet sized, or a side-by-side half of 4
  // pixels or less) or for a picture that already fits; PreviewSource then falls back to the
  // source itself.
  if (w <= 0 || h <= 0 || (image.width() <= w && image.height() <= h)) return std::nullopt;
  // The scale keeps the aspect ratio: 4000 x 3000 into 1000 x 1000 gives s = min(0.25, 0.333) =
  // 0.25 and a 1000 x 750 copy; truncation can lose a pixel, and max(1, ...) keeps a very thin
  // strip at least one pixel thick.
  const double s = std::min(double(w) / image.width(), double(h) / image.height());
  const int rw = std::max(1, static_cast<int>(image.width() * s)), rh = std::max(1, static_cast<int>(image.height() * s));
  auto r = Resample(image, rw, rh, ResampleFilter::kLanczos3);
  // A failed resample is treated like a fitting picture, so the preview works on the full-size
  // source.
  if (!r) return std::nullopt;
  return std::move(*r);
}

}  // namespace

AdjustColoursDialog::AdjustColoursDialog(const Image& source, Start start)
    : OwnedDialog(IDD_ADJUST_COLOURS),
      source_(source), start_(start),
      rows_{SliderRow(RowIds(IDC_AC_BRIGHTNESS_LABEL), -100, 100, 0), SliderRow(RowIds(IDC_AC_CONTRAST_LABEL), -100, 100, 0),
            SliderRow(RowIds(IDC_AC_GAMMA_LABEL), 0, 1800, 900), SliderRow(RowIds(IDC_AC_RED_LABEL), -255, 255, 0),
            SliderRow(RowIds(IDC_AC_GREEN_LABEL), -255, 255, 0), SliderRow(RowIds(IDC_AC_BLUE_LABEL), -255, 255, 0),
            SliderRow(RowIds(IDC_AC_HUE_LABEL), -180, 180, 0), SliderRow(RowIds(IDC_AC_SATURATION_LABEL), -100, 100, 0)} {
  // keep_ and mode_ are copied here; the start values themselves are applied only in OnInit, once
  // the rows are attached to their controls.
  keep_ = start.keep;
  mode_ = start.mode;
  // The gamma row holds a slider position 0..1800 (neutral 900) and shows and reads the gamma that
  // position maps to, with two decimals.
  rows_[kGamma].format = [](int p) {
    wchar_t t[16];
    std::swprintf(t, 16, L"%.2f", adjust::GammaFromSlider(p));
    return std::wstring(t);
  };
  rows_[kGamma].parse = [](const std::wstring& text, int& out) {
    wchar_t* end = nullptr;
    const double g = std::wcstod(text.c_str(), &end);
    // Rejected text (no number, not finite, or outside 0..10) leaves the row's value unchanged;
    // SliderRow::OnCommand then clamps the mapped position to 0..1800.
    if (end == text.c_str() || !std::isfinite(g) || g < 0 || g > 10) return false;
    out = adjust::SliderFromGamma(g);
    return true;
  };
}

// The background pass captures views into preview_out_ and the source, so it is stopped before
// those members go away.
AdjustColoursDialog::~AdjustColoursDialog() { pass_.Stop(); }

// Only the gamma row needs converting back from a slider position; the other rows hold their
// values directly.
adjust::ColourAdjustment AdjustColoursDialog::values() const {
  adjust::ColourAdjustment a;
  a.brightness = rows_[kBrightness].value();
  a.contrast = rows_[kContrast].value();
  a.gamma = adjust::GammaFromSlider(rows_[kGamma].value());
  a.red = rows_[kRed].value();
  a.green = rows_[kGreen].value();
  a.blue = rows_[kBlue].value();
  a.hue = rows_[kHue].value();
  a.saturation = rows_[kSaturation].value();
  return a;
}

void AdjustColoursDialog::SetValues(const adjust::ColourAdjustment& a) {
  rows_[kBrightness].Set(a.brightness);
  rows_[kContrast].Set(a.contrast);
  rows_[kGamma].Set(adjust::SliderFromGamma(a.gamma));
  rows_[kRed].Set(a.red);
  rows_[kGreen].Set(a.green);
  rows_[kBlue].Set(a.blue);
  rows_[kHue].Set(a.hue);
  rows_[kSaturation].Set(a.saturation);
  // Row Set calls are silent, so this schedules the preview reprocessing itself.
  Changed();
}

bool AdjustColoursDialog::OnInit() {
  // Restored: the monitor less 100 pixels each way, 50 in from its corner; shown maximized.
  MONITORINFO mi{sizeof(mi)};
  // The owner's monitor is used when there is an owner, so the dialog maximizes on the same
  // screen.
  GetMonitorInfoW(MonitorFromWindow(owner_ ? owner_ : hwnd(), MONITOR_DEFAULTTONEAREST), &mi);
  const RECT m = mi.rcMonitor;
  WINDOWPLACEMENT wp{sizeof(wp)};
  GetWindowPlacement(hwnd(), &wp);
  wp.rcNormalPosition = RECT{m.left + 50, m.top + 50, m.right - 50, m.bottom - 50};
  // SW_HIDE in the placement keeps the dialog from showing at this point; the maximize timer shows
  // it later.
  wp.showCmd = SW_HIDE;
  SetWindowPlacement(hwnd(), &wp);
  // Maximized once the dialog box has shown itself (it shows the window in its normal state when
  // its loop first runs idle, which a timer waits for).
  SetTimer(hwnd(), kMaximizeTimer, 1, nullptr);

  // Attach pushes each row's range and value into its controls; the stored start values apply only
  // when keep is on, otherwise every row starts neutral.
  for (auto& r : rows_) r.Attach(hwnd());
  if (keep_) {
    rows_[kBrightness].Set(start_.values.brightness);
    rows_[kContrast].Set(start_.values.contrast);
    rows_[kGamma].Set(adjust::SliderFromGamma(start_.values.gamma));
    rows_[kRed].Set(start_.values.red);
    rows_[kGreen].Set(start_.values.green);
    rows_[kBlue].Set(start_.values.blue);
    rows_[kHue].Set(start_.values.hue);
    rows_[kSaturation].Set(start_.values.saturation);
  }
  SetChecked(IDC_AC_KEEP, keep_);
  HWND hints = CreateHintWindow(hwnd());
  AddHint(hints, hwnd(), IDC_AC_KEEP, win::UiText(TextId::kKeepSettingsHintColours));
  // The tip text is hidden on a monitor 800 pixels wide or less.
  if (m.right - m.left <= 800) ShowWindow(Item(IDC_AC_TIP), SW_HIDE);
  // The source's channel means are measured once; StartProcessing and the background pass shift
  // them by the current values instead of measuring again.
  source_means_ = adjust::MeasureMeans(source_);
  {
    RECT strip;
    GetWindowRect(Item(IDC_AC_PREVIEW), &strip);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&strip), 2);
    // The preview frame's top, in client coordinates, becomes the height of the control strip;
    // LayOut gives the pane everything below it.
    strip_height_ = strip.top;
  }
  pane_.CreateOver(hwnd(), IDC_AC_PREVIEW);
  pane_.set_background(kViewBackground);
  pane_.on_key = [this](WPARAM vk) { return PaneKey(vk); };
  pane_.on_wheel = [this](int delta) {
    POINT at;
    GetCursorPos(&at);
    // The wheel over a slider moves that slider; otherwise it zooms by 50 percent per notch, and
    // only in actual-size mode.
    if (WheelOverSlider(hwnd(), delta, at)) return;
    if (mode_ == Mode::kActualSize) SetZoom(zoom_ + (delta > 0 ? 50 : -50));
  };
  pane_.on_mouse = [this](UINT msg, POINT, WPARAM) {
    if (msg == WM_LBUTTONDOWN) SetFocus(pane_.hwnd());
  };
  pane_.on_overlay = [this](HDC dc) { DrawLabels(dc); };
  // The busy indicator is raised above the pane so it stays visible when OnOk shows it over the
  // preview.
  SetWindowPos(Item(IDC_AC_BUSY), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  LayOut();
  SetMode(mode_);
  SetTimer(hwnd(), kOriginalTimer, 40, nullptr);
  SetFocus(pane_.hwnd());
  return false;
}

void AdjustColoursDialog::LayOut() {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  if (pane_.hwnd()) {
    // max(1, ...) keeps the pane at least one pixel tall when the client area is no taller than
    // the strip.
    SetWindowPos(pane_.hwnd(), nullptr, 0, strip_height_, rc.right, std::max<LONG>(1, rc.bottom - strip_height_),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT b;
  GetWindowRect(Item(IDC_AC_BUSY), &b);
  const int bw = b.right - b.left, bh = b.bottom - b.top;
  // Centres the busy indicator over the pane area below the strip.
  SetWindowPos(Item(IDC_AC_BUSY), HWND_TOP, (rc.right - bw) / 2, strip_height_ + (rc.bottom - strip_height_ - bh) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE);
}

const Image& AdjustColoursDialog::PreviewSource() const {
  // Each reduced copy is used only in its own mode and only when it exists; actual size always
  // works on the source itself.
  if (mode_ == Mode::kBestFit && fit_copy_) return *fit_copy_;
  if (mode_ == Mode::kSideBySide && side_copy_) return *side_copy_;
  return source_;
}

void AdjustColoursDialog::PreparePreview() {
  const SIZE c = pane_.client_size();
  // Copies are made once per pane size; WM_SIZE resets them. The side-by-side copy fits half the
  // width less 4 pixels and the height less 24 for the label row.
  if (mode_ == Mode::kBestFit && !fit_copy_) fit_copy_ = Reduced(source_, c.cx, c.cy);
  if (mode_ == Mode::kSideBySide && !side_copy_) side_copy_ = Reduced(source_, c.cx / 2 - 4, c.cy - 24);
  // preview_out_ starts as an unadjusted copy, so parts not yet processed show original pixels; a
  // failed copy leaves it empty and StartProcessing then does nothing.
  auto out = Image::CopyOf(PreviewSource());
  preview_out_ = out ? std::move(*out) : Image{};
}

void AdjustColoursDialog::SetMode(Mode mode) {
  StopWork();
  mode_ = mode;
  SetChecked(IDC_AC_ACTUAL, mode == Mode::kActualSize);
  SetChecked(IDC_AC_FIT, mode == Mode::kBestFit);
  SetChecked(IDC_AC_SIDE, mode == Mode::kSideBySide);
  PreparePreview();
  UpdateZoomLabel();
  // Neutral values need no processing, since the unadjusted copy is already right.
  if (values().neutral()) {
    Compose();
  } else {
    StartProcessing();
  }
}

Rect AdjustColoursDialog::VisibleRect() const {
  const Image& p = PreviewSource();
  const SIZE c = pane_.client_size();
  // Best fit and side by side always process and show the whole preview source.
  if (mode_ != Mode::kActualSize) return p.view().bounds();
  // The visible size in source pixels: a 1000-pixel-wide pane at 200% shows ceil(1000 * 100 / 200)
  // = 500 columns, limited to the picture's width.
  const int vw = std::min(p.width(), static_cast<int>(std::ceil(c.cx * 100.0 / zoom_)));
  const int vh = std::min(p.height(), static_cast<int>(std::ceil(c.cy * 100.0 / zoom_)));
  // The scroll position is clamped so the rectangle stays inside the picture; scroll_ itself is
  // not changed here.
  return Rect{std::clamp<int>(scroll_.x, 0, p.width() - vw), std::clamp<int>(scroll_.y, 0, p.height() - vh), vw, vh};
}

void AdjustColoursDialog::StopWork() {
  KillTimer(hwnd(), kProcessTimer);
  KillTimer(hwnd(), kBackgroundTimer);
  // Stops both pending timers and the pass, so nothing later writes into preview_out_ with
  // outdated values; the repaint timer stays and kills itself once the pass is no longer running.
  pass_.Stop();
}

void AdjustColoursDialog::Changed() {
  StopWork();
  // The 10 ms delay merges a burst of notifications, such as a slider drag or typing, into one
  // processing run.
  SetTimer(hwnd(), kProcessTimer, 10, nullptr);
}

void AdjustColoursDialog::StartProcessing() {
  StopWork();
  const Image& src = PreviewSource();
  // The preview is empty when its copy failed; nothing is processed or composed then.
  if (src.empty() || preview_out_.empty()) return;
  // pending_ keeps the values of this run so the background pass, started 200 ms later, applies
  // the same ones.
  pending_ = values();
  const adjust::ChannelMeans means = adjust::ShiftedMeans(source_means_, pending_);
  const Rect vis = VisibleRect();
  // True only in actual-size mode, since the other modes show the whole preview.
  if (vis.width < src.width() || vis.height < src.height()) {
    // The visible part at once, the rest a moment later in the background.
    first_done_ = Intersect(Rect{vis.x - kMargin, vis.y - kMargin, vis.width + 2 * kMargin, vis.height + 2 * kMargin},
                            src.view().bounds());
    // The visible part is widened by kMargin (10) pixels on each side and clipped to the picture:
    // a view at (100, 50) of 400 x 300 becomes (90, 40) of 420 x 320. The background pass later
    // skips this rectangle.
    adjust::ApplyColourAdjustment(src.view(first_done_), preview_out_.view(first_done_), pending_, means);
    SetTimer(hwnd(), kBackgroundTimer, 200, nullptr);
  } else {
    // An empty first_done_ also tells ShowOriginal that no background pass is pending.
    first_done_ = Rect{};
    adjust::ApplyColourAdjustment(src, preview_out_.view(), pending_, means);
  }
  Compose();
}

void AdjustColoursDialog::Compose() {
  const SIZE c = pane_.client_size();
  // Each call builds a whole pane-sized BGR picture filled with the view background, then blits
  // onto it.
  auto shown = Image::Create(std::max<LONG>(1, c.cx), std::max<LONG>(1, c.cy), PixelFormat::kBgr24);
  if (!shown) return;
  for (int y = 0; y < shown->height(); ++y) {
    uint8_t* d = shown->row(y);
    for (int x = 0; x < shown->width(); ++x) {
      d[x * 3] = GetBValue(kViewBackground), d[x * 3 + 1] = GetGValue(kViewBackground), d[x * 3 + 2] = GetRValue(kViewBackground);
    }
  }
  const Image& before = PreviewSource();
  // While the show-original button is held, the unadjusted picture takes the adjusted one's place.
  const Image& after = original_ ? before : preview_out_;
  if (mode_ == Mode::kSideBySide) {
    const int half = c.cx / 2;
    // The top 22 pixels are left for the labels drawn by DrawLabels; each picture is centred in
    // its half at 100%, since the side copy was already reduced to fit.
    const int top = 22;
    BlitZoomed(shown->view(), before, before.view().bounds(), POINT{(half - before.width()) / 2, top + (c.cy - top - before.height()) / 2}, 100);
    BlitZoomed(shown->view(), after, after.view().bounds(),
               POINT{half + (c.cx - half - after.width()) / 2, top + (c.cy - top - after.height()) / 2}, 100);
  } else {
    const Rect vis = VisibleRect();
    const double z = mode_ == Mode::kActualSize ? zoom_ : 100;
    // Best fit draws at 100% because its copy already fits. The scaled size centres the picture,
    // and a picture larger than the pane starts at 0 and is cut at the right and bottom.
    const int w = static_cast<int>(std::lround(vis.width * z / 100)), h = static_cast<int>(std::lround(vis.height * z / 100));
    BlitZoomed(shown->view(), after, vis, POINT{std::max<LONG>(0, (c.cx - w) / 2), std::max<LONG>(0, (c.cy - h) / 2)}, z);
  }
  // shown_ has to stay alive, because the pane keeps only a pointer to it until its next paint.
  shown_ = std::move(*shown);
  pane_.Show(&shown_, POINT{0, 0});
}

void AdjustColoursDialog::DrawLabels(HDC dc) {
  if (mode_ != Mode::kSideBySide) return;
  const SIZE c = pane_.client_size();
  // A 10-point bold font scaled by the device's vertical DPI, created and deleted on every paint.
  HFONT font = CreateFontW(-MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                           CLEARTYPE_QUALITY, 0, L"Verdana");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));  // against the dark grey view
  RECT left{0, 2, c.cx / 2, 20}, right{c.cx / 2, 2, c.cx, 20};
  DrawTextW(dc, win::UiText(TextId::kBeforeLabel), -1, &left, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  // While the original is shown, the right label reads Before as well.
  DrawTextW(dc, original_ ? win::UiText(TextId::kBeforeLabel) : win::UiText(TextId::kAfterLabel), -1, &right, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  SelectObject(dc, old);
  DeleteObject(font);
}

void AdjustColoursDialog::UpdateZoomLabel() {
  int percent = zoom_;
  // In the fitted modes the label shows the reduction: a 4000-pixel-wide source shown as a
  // 1000-wide copy reads 25%.
  if (mode_ != Mode::kActualSize) percent = static_cast<int>(std::lround(PreviewSource().width() * 100.0 / std::max(1, source_.width())));
  SetText(IDC_AC_ZOOM_LABEL, std::to_wstring(percent) + L"%");
}

void AdjustColoursDialog::SetZoom(int zoom) {
  // Zoom runs from 10 to 5000 percent, and the same zoom in actual-size mode does nothing. From
  // another mode the new zoom is kept and SetMode switches to actual size, which reprocesses.
  zoom = std::clamp(zoom, 10, 5000);
  if (zoom == zoom_ && mode_ == Mode::kActualSize) return;
  StopWork();
  zoom_ = zoom;
  if (mode_ != Mode::kActualSize) {
    SetMode(Mode::kActualSize);
    return;
  }
  UpdateZoomLabel();
  if (values().neutral()) {
    Compose();
  } else {
    StartProcessing();
  }
}

void AdjustColoursDialog::ScrollBy(int dx, int dy) {
  if (mode_ != Mode::kActualSize) return;
  StopWork();
  const Rect v = VisibleRect();
  // The step is in pane pixels and converted to source pixels, so 60 pixels at 200% move 30 source
  // pixels. The second VisibleRect clamps the result, and scroll_ is written back clamped so the
  // next step starts from the visible edge.
  scroll_.x = v.x + static_cast<int>(dx * 100.0 / zoom_);
  scroll_.y = v.y + static_cast<int>(dy * 100.0 / zoom_);
  const Rect n = VisibleRect();
  scroll_ = POINT{n.x, n.y};
  if (values().neutral()) {
    Compose();
  } else {
    StartProcessing();
  }
}

bool AdjustColoursDialog::FieldHasFocus() const {
  wchar_t cls[16] = {};
  GetClassNameW(GetFocus(), cls, 16);
  return _wcsicmp(cls, L"Edit") == 0;
}

bool AdjustColoursDialog::PaneKey(WPARAM vk) {
  // While OK is applying the adjustment, keys are swallowed.
  if (busy_) return true;
  switch (vk) {
    case 'A': SetMode(Mode::kActualSize); return true;
    case VK_SPACE:
    case 'B':
    case '0':
    // Space, B and 0 switch to best fit.
    case VK_NUMPAD0: SetMode(Mode::kBestFit); return true;
    case VK_LEFT: ScrollBy(-60, 0); return true;
    case VK_RIGHT: ScrollBy(60, 0); return true;
    case VK_UP: ScrollBy(0, -60); return true;
    case VK_DOWN: ScrollBy(0, 60); return true;
    case VK_PRIOR: ScrollBy(0, -pane_.client_size().cy / 2); return true;
    case VK_NEXT: ScrollBy(0, pane_.client_size().cy / 2); return true;
    case VK_ADD:
    case VK_OEM_PLUS:
      // Plus does nothing in side by side, goes from best fit to actual size at the current zoom,
      // and otherwise adds 100%.
      if (mode_ == Mode::kSideBySide) return true;
      if (mode_ == Mode::kBestFit) {
        SetMode(Mode::kActualSize);
      } else {
        SetZoom(std::min(5000, zoom_ + 100));
      }
      return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
      if (mode_ != Mode::kActualSize) return true;
      // Minus at 100% or less returns to best fit rather than zooming below 100%.
      if (zoom_ <= 100) {
        SetMode(Mode::kBestFit);
      } else {
        SetZoom(zoom_ - 100);
      }
      return true;
    default: break;
  }
  int digit = 0;
  if (vk >= '1' && vk <= '9') digit = static_cast<int>(vk - '0');
  if (vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9) digit = static_cast<int>(vk - VK_NUMPAD0);
  if (digit) {
    // Digits 1..9 pick 100..900%. The same digit again at that zoom goes back to best fit; from
    // another mode the zoom is set first so SetMode shows it directly.
    if (mode_ == Mode::kActualSize && zoom_ == digit * 100) {
      SetMode(Mode::kBestFit);
    } else if (mode_ != Mode::kActualSize) {
      zoom_ = digit * 100;
      SetMode(Mode::kActualSize);
    } else {
      SetZoom(digit * 100);
    }
    return true;
  }
  return false;
}

void AdjustColoursDialog::ShowOriginal(bool on) {
  if (on == original_) return;
  original_ = on;
  // The background pass must not write while its picture is shown: it stops at the press and
  // starts again at the release.
  const bool was_running = pass_.running() || first_done_.width > 0;
  if (on) {
    StopWork();
  } else if (was_running && !values().neutral()) {
    StartProcessing();
    return;
  }
  Compose();
  // UpdateWindow paints at once, so press and release show without waiting for idle.
  UpdateWindow(pane_.hwnd());
}

void AdjustColoursDialog::ResetAll() {
  StopWork();
  // Rows go back to neutral (900 for gamma, 0 for the rest) without Changed, since neutral values
  // need only the fresh unadjusted copy that PreparePreview makes.
  for (auto& r : rows_) r.Set(r.ids().slider == IDC_AC_GAMMA_SLIDER ? 900 : 0);
  PreparePreview();
  Compose();
}

void AdjustColoursDialog::OnTimer(UINT_PTR id) {
  switch (id) {
    case kProcessTimer:
      // One-shot timers: each is killed as it fires.
      KillTimer(hwnd(), kProcessTimer);
      if (values().neutral()) {
        // With neutral values, PreparePreview resets preview_out_ to an unadjusted copy, undoing
        // earlier adjustments.
        PreparePreview();
        Compose();
      } else {
        StartProcessing();
      }
      break;
    case kBackgroundTimer: {
      KillTimer(hwnd(), kBackgroundTimer);
      const Image& src = PreviewSource();
      // The pass captures copies of the values, means, skip rectangle and both views, never the
      // dialog, so it uses pending_ as StartProcessing left it.
      const adjust::ColourAdjustment a = pending_;
      const adjust::ChannelMeans means = adjust::ShiftedMeans(source_means_, a);
      const Rect skip = first_done_;
      ConstImageView from = src.view();
      ImageView to = preview_out_.view();
      pass_.Start([from, to, a, means, skip](const std::atomic<bool>& abort) {
        // The rectangle already done on this thread is skipped, and the pass's abort flag is
        // handed through.
        return adjust::ApplyColourAdjustment(from, to, a, means, skip, &abort);
      });
      SetTimer(hwnd(), kRepaintTimer, 100, nullptr);
      break;
    }
    case kRepaintTimer:
      // Polls every 100 ms: a finished pass recomposes once, and a pass that stopped without
      // finishing just ends the polling.
      if (pass_.TakeFinished()) {
        KillTimer(hwnd(), kRepaintTimer);
        Compose();
      } else if (!pass_.running()) {
        KillTimer(hwnd(), kRepaintTimer);
      }
      break;
    case kMaximizeTimer:
      KillTimer(hwnd(), kMaximizeTimer);
      ShowWindow(hwnd(), SW_MAXIMIZE);
      break;
    case kOriginalTimer:
      // Polls every 40 ms whether the show-original button is pressed, so holding it shows the
      // original and releasing restores the adjusted preview.
      if (!busy_) ShowOriginal((SendDlgItemMessageW(hwnd(), IDC_AC_ORIGINAL, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0);
      break;
    default: break;
  }
}

bool AdjustColoursDialog::OnCommand(int id, int code, HWND) {
  // While OK is applying, no row or button reacts; only OK and Cancel return true.
  if (busy_) return id == IDOK || id == IDCANCEL;
  for (auto& r : rows_) {
    // A row returns true only when the command changed its value, which schedules processing.
    if (r.OnCommand(id, code)) {
      Changed();
      return true;
    }
  }
  switch (id) {
    case IDC_AC_ACTUAL:
      if (code == BN_CLICKED) {
        // Clicking actual size while already in it resets the zoom to 100%.
        if (mode_ == Mode::kActualSize && zoom_ != 100) {
          SetZoom(100);
        } else if (mode_ != Mode::kActualSize) {
          SetMode(Mode::kActualSize);
        }
      }
      return true;
    case IDC_AC_FIT:
      if (code == BN_CLICKED && mode_ != Mode::kBestFit) SetMode(Mode::kBestFit);
      return true;
    case IDC_AC_SIDE:
      if (code == BN_CLICKED && mode_ != Mode::kSideBySide) SetMode(Mode::kSideBySide);
      return true;
    case IDC_AC_RESET_ALL:
      if (code == BN_CLICKED) ResetAll();
      return true;
    case IDC_AC_KEEP:
      // keep_ follows the box; the owner reads it through keep().
      if (code == BN_CLICKED) keep_ = Checked(IDC_AC_KEEP);
      return true;
    case IDCANCEL:
      StopWork();
      return false;
    default:
      return false;
  }
}

INT_PTR AdjustColoursDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    // A resize discards the reduced copies, whose size depends on the pane, and rebuilds the
    // preview; before OnInit creates the pane it is ignored.
    case WM_SIZE:
      if (pane_.hwnd()) {
        StopWork();
        LayOut();
        fit_copy_.reset();
        side_copy_.reset();
        PreparePreview();
        UpdateZoomLabel();
        if (values().neutral()) {
          Compose();
        } else {
          StartProcessing();
        }
      }
      return 0;
    case WM_HSCROLL:
      if (busy_) return 0;
      for (auto& r : rows_) {
        // Rows are matched by the trackbar window in lp.
        if (r.OnScroll(reinterpret_cast<HWND>(lp))) {
          Changed();
          handled = true;
          break;
        }
      }
      return 0;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      if (n->code != UDN_DELTAPOS || busy_) return 0;
      const auto& ud = *reinterpret_cast<const NMUPDOWN*>(lp);
      handled = true;
      if (static_cast<int>(n->idFrom) == IDC_AC_GAMMA_SPIN) {
        // The arrows move the gamma by 0.01.
        const double g = adjust::GammaFromSlider(rows_[kGamma].value());
        // Rounded to hundredths first: gamma 1.234 stepped up gives round(123.4 + 1) / 100 = 1.24,
        // then it is clamped to 0..10.
        const double next = std::clamp(std::round(g * 100 + (ud.iDelta > 0 ? 1 : -1)) / 100, 0.0, 10.0);
        rows_[kGamma].Set(adjust::SliderFromGamma(next));
        Changed();
        return TRUE;
      }
      for (auto& r : rows_) {
        if (r.OnSpin(ud)) {
          Changed();
          break;
        }
      }
      // Returning TRUE for UDN_DELTAPOS keeps the up-down control from changing its own position;
      // the rows move the values instead.
      return TRUE;
    }
    case WM_MOUSEWHEEL: {
      POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      // The message is marked handled only when the wheel was over a slider.
      if (WheelOverSlider(hwnd(), GET_WHEEL_DELTA_WPARAM(wp), at)) handled = true;
      return 0;
    }
    default:
      return 0;
  }
}

bool AdjustColoursDialog::OnOk() {
  // A second OK while applying is refused.
  if (busy_) return false;
  StopWork();
  const adjust::ColourAdjustment a = values();
  // Neutral values close the dialog with outcome_ left empty, so the owner has nothing to apply.
  if (a.neutral()) return true;
  busy_ = true;
  // Buttons are disabled and the busy indicator is painted at once, because the adjustment runs
  // synchronously on this thread and no messages are handled until it ends.
  for (int id : {IDOK, IDCANCEL, IDC_AC_RESET_ALL, IDC_AC_ORIGINAL, IDC_AC_KEEP}) Enable(id, false);
  ShowWindow(Item(IDC_AC_BUSY), SW_SHOW);
  UpdateWindow(hwnd());
  auto out = Image::Create(source_.width(), source_.height(), source_.format());
  if (out) {
    // The full-size run uses MeasureShiftedMeans on the source with the values, not the shifted
    // means from OnInit's measurement.
    const adjust::ChannelMeans means = adjust::MeasureShiftedMeans(source_, a);
    adjust::ApplyColourAdjustment(source_, out->view(), a, means);
    outcome_ = std::move(*out);
  } else {
    // A failed allocation is stored as an error in outcome_, and OK still closes.
    outcome_ = Result<Image>(Fail(out.error()));
  }
  busy_ = false;
  return true;
}

}  // namespace cv::editor
