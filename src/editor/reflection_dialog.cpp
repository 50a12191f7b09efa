/*
 * Edits a reflection's turn, size, opacity, distance, background colour and drop shadow, and shows
 * a live preview of the result. The `prepare_` callback builds the full-size starting picture from
 * the shadow and background settings. A small copy of that picture feeds the preview, which
 * RenderReflection redraws and SetZoom enlarges into the pane. Control changes are gathered by a
 * short one-shot timer before the preview is redrawn. OK renders from the full-size picture,
 * optionally reduced first, and leaves the result or its failure in `outcome_`.
 */
#include "editor/reflection_dialog.h"

#include <commctrl.h>

#include <algorithm>

#include "common/hints.h"
#include "common/message_box.h"
#include "common/ui_text.h"
#include "core/image/resample.h"
#include "editor/image_dialog_parts.h"

namespace cv::editor {

namespace {

constexpr UINT_PTR kPreviewTimer = 1;

// Only the three colour channels are carried over; `Rgb` supplies whatever else a Bgra holds.
Bgra ToBgra(COLORREF c) { return Rgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

}  // namespace

// The slider defaults given here (turn -80..80 at 0, the others 0..100) are overwritten in OnInit
// by the start options. Only the background and the shadow are copied out of `start` now.
ReflectionDialog::ReflectionDialog(Start start, Prepare prepare)
    : OwnedDialog(IDD_REFLECTION),
      start_(start),
      prepare_(std::move(prepare)),
      rows_{SliderRow({IDC_RF_TURN_SLIDER, IDC_RF_TURN_EDIT, IDC_RF_TURN_SPIN, 0}, -80, 80, 0),
            SliderRow({IDC_RF_SIZE_SLIDER, IDC_RF_SIZE_EDIT, IDC_RF_SIZE_SPIN, 0}, 0, 100, 50),
            SliderRow({IDC_RF_OPACITY_SLIDER, IDC_RF_OPACITY_EDIT, IDC_RF_OPACITY_SPIN, 0}, 0, 100, 50),
            SliderRow({IDC_RF_DISTANCE_SLIDER, IDC_RF_DISTANCE_EDIT, IDC_RF_DISTANCE_SPIN, 0}, 0, 100, 0)} {
  const Bgra bg = start.options.background;
  background_ = RGB(bg.r, bg.g, bg.b);
  shadow_ = start.shadow;
}

// The background comes from the dialog's current colour, not from the start options, so a colour
// picked in the dialog is what OK and the caller see.
adjust::ReflectionOptions ReflectionDialog::options() const {
  adjust::ReflectionOptions o;
  o.turn = rows_[kTurn].value();
  o.size = rows_[kSize].value();
  o.opacity = rows_[kOpacity].value();
  o.distance = rows_[kDistance].value();
  o.background = ToBgra(background_);
  return o;
}

bool ReflectionDialog::OnInit() {
  // The rows must be attached before Set can move their controls. The pane must exist before
  // MakePrepared, which sizes the preview copy from the pane's client area.
  PlaceCentred(owner_, owner_);
  for (auto& row : rows_) row.Attach(hwnd());
  rows_[kTurn].Set(start_.options.turn);
  rows_[kSize].Set(start_.options.size);
  rows_[kOpacity].Set(start_.options.opacity);
  rows_[kDistance].Set(start_.options.distance);
  SetChecked(IDC_RF_SHADOW, shadow_);
  HWND hints = CreateHintWindow(hwnd());
  AddHint(hints, hwnd(), IDC_RF_BACK, win::UiText(TextId::kCaptionBackgroundHint));
  pane_.CreateOver(hwnd(), IDC_RF_PREVIEW);
  pane_.on_key = [this](WPARAM vk) { return PaneKey(vk); };
  // A wheel turn over a slider row goes to that row. Anywhere else it zooms the preview in steps
  // of 50 %.
  pane_.on_wheel = [this](int delta) {
    POINT at;
    GetCursorPos(&at);
    if (!WheelOverSlider(hwnd(), delta, at)) SetZoom(zoom_ + (delta > 0 ? 50 : -50));
  };
  pane_.on_mouse = [this](UINT msg, POINT, WPARAM) {
    // Clicking the pane gives it the focus, so the zoom keys in PaneKey reach it.
    if (msg == WM_LBUTTONDOWN) SetFocus(pane_.hwnd());
  };
  MakePrepared();
  UpdatePreview();
  return true;
}

void ReflectionDialog::Changed() {
  // Slider moves come in bursts: the preview follows once they pause.
  SetTimer(hwnd(), kPreviewTimer, 10, nullptr);
}

// Both copies are cleared first, so a failed or empty prepare leaves neither, and the preview then
// stays blank. The preview copy fits the pane's width less 50 and a quarter of its height, then is
// doubled. Example: a 400x300 pane gives a 350x75 box; a 1000x500 picture scales by min(0.35,
// 0.15) = 0.15 to 150x75, which becomes 300x150.
void ReflectionDialog::MakePrepared() {
  prepared_.reset();
  small_.reset();
  auto picture = prepare_ ? prepare_(shadow_, background_) : Result<Image>(Fail("nothing to reflect"));
  if (!picture || picture->empty()) return;
  prepared_ = std::move(*picture);
  const SIZE c = pane_.client_size();
  const int fit_w = std::max(1, static_cast<int>(c.cx) - 50), fit_h = std::max(1, static_cast<int>(c.cy) / 4);
  const double scale = std::min(static_cast<double>(fit_w) / prepared_->width(), static_cast<double>(fit_h) / prepared_->height());
  const int w = std::max(1, static_cast<int>(prepared_->width() * scale)) * 2;
  const int h = std::max(1, static_cast<int>(prepared_->height() * scale)) * 2;
  if (auto s = Resample(prepared_->view(), w, h, ResampleFilter::kLanczos3)) small_ = std::move(*s);
}

void ReflectionDialog::UpdatePreview() {
  // Killing the one-shot timer here means a direct call also cancels a pending one. Clearing
  // `reflected_` first makes a failed render show nothing rather than a stale preview.
  KillTimer(hwnd(), kPreviewTimer);
  pane_.set_background(background_);
  reflected_ = Image();
  if (small_) {
    // Made at twice the size and halved, as OK does with its supersampling.
    if (auto r = adjust::RenderReflection(small_->view(), options(), 2, true)) reflected_ = std::move(*r);
  }
  // Rebuilds the enlarged picture at the current zoom from the new reflection.
  SetZoom(zoom_);
}

// At 100 % the reflection is shown as is. Above that it is enlarged nearest-neighbour, so pixels
// stay sharp. Example: a 300x150 reflection at 250 % becomes 750x375. The picture is centred in
// the pane, with negative offsets when it is larger. When enlarging fails, no picture is shown.
void ReflectionDialog::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, 100, 2000);
  shown_ = Image();
  const Image* picture = nullptr;
  if (!reflected_.empty()) {
    if (zoom_ == 100) {
      picture = &reflected_;
    } else if (auto big = Resample(reflected_.view(), reflected_.width() * zoom_ / 100, reflected_.height() * zoom_ / 100,
                                   ResampleFilter::kNearest)) {
      shown_ = std::move(*big);
      picture = &shown_;
    }
  }
  const SIZE c = pane_.client_size();
  POINT at{};
  if (picture) at = POINT{(c.cx - picture->width()) / 2, (c.cy - picture->height()) / 2};
  pane_.Show(picture, at);
}

bool ReflectionDialog::PaneKey(WPARAM vk) {
  switch (vk) {
    // Plus and minus step the zoom by 50 %, and A or Space return it to 100 %. Any other key
    // returns false so that others may handle it.
    case VK_ADD:
    case VK_OEM_PLUS: SetZoom(zoom_ + 50); return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: SetZoom(zoom_ - 50); return true;
    case 'A':
    case VK_SPACE: SetZoom(100); return true;
    default: return false;
  }
}

// Raises the busy notice above the preview and paints it at once, because the render that follows
// in OnOk runs on this thread without pumping messages.
void ReflectionDialog::ShowBusy(bool on) {
  ShowWindow(Item(IDC_RF_BUSY), on ? SW_SHOW : SW_HIDE);
  if (on) {
    SetWindowPos(Item(IDC_RF_BUSY), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(hwnd());
  }
}

bool ReflectionDialog::OnCommand(int id, int code, HWND) {
  for (auto& row : rows_) {
    // A slider change needs only a new render. Shadow and background changes also rebuild the
    // prepared picture, because `prepare_` bakes both into it.
    if (row.OnCommand(id, code)) {
      Changed();
      return true;
    }
  }
  switch (id) {
    case IDC_RF_SHADOW:
      if (code == BN_CLICKED) {
        shadow_ = Checked(IDC_RF_SHADOW);
        MakePrepared();
        Changed();
      }
      return true;
    case IDC_RF_BACK:
      if (code == BN_CLICKED) {
        // A colour equal to the current one changes nothing and triggers no rebuild.
        if (auto c = ChooseColour(hwnd(), background_); c && *c != background_) {
          background_ = *c;
          InvalidateRect(Item(IDC_RF_BACK), nullptr, TRUE);
          MakePrepared();
          Changed();
        }
      }
      return true;
    case IDC_RF_RESET:
      if (code == BN_CLICKED) {
        rows_[kTurn].Set(0);
        rows_[kDistance].Set(0);
        rows_[kSize].Set(50);
        rows_[kOpacity].Set(50);
        // The prepared picture is rebuilt only when the background or shadow actually moves off
        // its defaults (white, shadow on). The zoom goes back to 100 % through the timer's
        // UpdatePreview, which calls SetZoom.
        const bool again = background_ != RGB(255, 255, 255) || !shadow_;
        background_ = RGB(255, 255, 255);
        shadow_ = true;
        SetChecked(IDC_RF_SHADOW, true);
        InvalidateRect(Item(IDC_RF_BACK), nullptr, TRUE);
        zoom_ = 100;
        if (again) MakePrepared();
        Changed();
      }
      return true;
    default:
      return false;
  }
}

void ReflectionDialog::OnTimer(UINT_PTR id) {
  if (id == kPreviewTimer) UpdatePreview();
}

INT_PTR ReflectionDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_HSCROLL:
      for (auto& row : rows_) {
        // Only the first row that owns the scrolled control reacts.
        if (row.OnScroll(reinterpret_cast<HWND>(lp))) {
          Changed();
          break;
        }
      }
      handled = true;
      return 0;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const NMHDR*>(lp);
      // Notifications other than spin changes are left unhandled.
      if (n->code != UDN_DELTAPOS) return 0;
      for (auto& row : rows_) {
        if (row.OnSpin(*reinterpret_cast<const NMUPDOWN*>(lp))) Changed();
      }
      handled = true;
      return TRUE;
    }
    case WM_MOUSEWHEEL: {
      // WM_MOUSEWHEEL carries screen coordinates, the same kind GetCursorPos gives the pane's
      // handler.
      POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (WheelOverSlider(hwnd(), GET_WHEEL_DELTA_WPARAM(wp), at)) handled = true;
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (d.CtlID != IDC_RF_BACK) return 0;
      DrawColourSwatch(d, background_);
      handled = true;
      return TRUE;
    }
    default:
      return 0;
  }
}

// Every path returns true. When nothing can be prepared, `outcome_` holds the failure instead of a
// picture.
bool ReflectionDialog::OnOk() {
  KillTimer(hwnd(), kPreviewTimer);
  if (!prepared_) MakePrepared();
  if (!prepared_) {
    outcome_ = Fail("nothing to reflect");
    return true;
  }
  const adjust::ReflectionOptions o = options();
  const Image* picture = &*prepared_;
  Image reduced_copy;
  bool reduced = false;
  const int64_t pixels = static_cast<int64_t>(picture->width()) * picture->height();
  // Pictures with at least kReflectionReduceFrom pixels may be reduced first, if the user agrees.
  // With a turn, the reduced copy is made four times larger on each side than
  // ReflectionReducedSize gives.
  if (pixels >= adjust::kReflectionReduceFrom &&
      win::ShowMessage(hwnd(), win::UiText(TextId::kReflectionReduceQuestion), win::MessageIcon::kConfirmation,
                       win::MessageButtons::kYesNo) == win::MessageResult::kYes) {
    const geo::Size target = adjust::ReflectionReducedSize(picture->width(), picture->height());
    const int times = o.turn != 0 ? 4 : 1;
    auto r = Resample(picture->view(), target.width * times, target.height * times, ResampleFilter::kLanczos3);
    if (!r) {
      outcome_ = Fail(r.error());
      return true;
    }
    reduced_copy = std::move(*r);
    picture = &reduced_copy;
    reduced = true;
  }
  ShowBusy(true);
  for (int id : {IDOK, IDCANCEL, IDC_RF_RESET}) Enable(id, false);
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  // Supersampling is chosen from the turn, the original pixel count and whether a reduction was
  // made. The wait cursor shows because this call blocks until the render is done.
  outcome_ = adjust::RenderReflection(picture->view(), o, adjust::ReflectionSupersampling(o.turn, pixels, reduced), reduced);
  SetCursor(previous);
  return true;
}

}  // namespace cv::editor
