/*
 * Runs the edge effects dialog. EdgeChoices carries every value between the settings and the
 * controls: FromSettings fills it when the dialog opens, ShowChoices writes it into the controls,
 * ReadFields reads them back after each change, and Store writes it out on OK. Each change goes
 * through OnCommand, which rereads the fields, shows the groups whose boxes are checked and
 * redraws the preview. The preview is a blue sample run through effects::ApplyEdgeEffects on a
 * fixed seed, with the watermark blended on top. PreviewProc lets that watermark be dragged, which
 * moves its shifts.
 */
#include "editor/edge_effects_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "common/file_dialogs.h"
#include "common/ui_text.h"
#include "core/image/codec.h"
#include "core/image/transform.h"
#include "editor/capture_finishing.h"
#include "editor/image_dialog_parts.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

namespace {

// Copies each UTF-16 code unit into a wchar_t. On Windows that type is also 16 bits, so the text
// passes through unchanged. U goes the other way and is used when reading the file field.
std::wstring W(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }
std::u16string U(std::wstring_view s) { return std::u16string(s.begin(), s.end()); }

// Pairs an edit box with its spin control and the range OnInit gives the spin. The bounds are the
// same ones ReadFields and Store clamp to, so the three must change together.
struct Range {
  int id, spin, lo, hi;
};
constexpr Range kRanges[] = {
    {IDC_EDGE_SHADOW_SIZE, IDC_EDGE_SHADOW_SIZE_SPIN, 1, 10}, {IDC_EDGE_SHADOW_BLUR, IDC_EDGE_SHADOW_BLUR_SPIN, 1, 10},
    {IDC_EDGE_SHADOW_DARK, IDC_EDGE_SHADOW_DARK_SPIN, 1, 10}, {IDC_EDGE_FRAME_WIDTH, IDC_EDGE_FRAME_WIDTH_SPIN, 1, 15},
    {IDC_EDGE_TORN_SIZE, IDC_EDGE_TORN_SIZE_SPIN, 1, 30},     {IDC_EDGE_FADE_SIZE, IDC_EDGE_FADE_SIZE_SPIN, 1, 10},
    {IDC_EDGE_MARK_OPACITY, IDC_EDGE_MARK_OPACITY_SPIN, 1, 10},
};

// Each effect's box and the controls that show only while it is checked.
struct Group {
  int box;
  std::initializer_list<int> controls;
};
// UpdateVisibility walks this list. A group's controls are shown only while its box is checked and
// the effect boxes themselves are visible.
const Group kGroups[] = {
    {IDC_EDGE_SHADOW,
     {IDC_EDGE_SHADOW_SIZE_LABEL, IDC_EDGE_SHADOW_SIZE, IDC_EDGE_SHADOW_SIZE_SPIN, IDC_EDGE_SHADOW_BLUR_LABEL,
      IDC_EDGE_SHADOW_BLUR, IDC_EDGE_SHADOW_BLUR_SPIN, IDC_EDGE_SHADOW_DARK_LABEL, IDC_EDGE_SHADOW_DARK,
      IDC_EDGE_SHADOW_DARK_SPIN}},
    {IDC_EDGE_FRAME,
     {IDC_EDGE_FRAME_WIDTH_LABEL, IDC_EDGE_FRAME_WIDTH, IDC_EDGE_FRAME_WIDTH_SPIN, IDC_EDGE_FRAME_COLOUR_LABEL,
      IDC_EDGE_FRAME_COLOUR}},
    {IDC_EDGE_TORN,
     {IDC_EDGE_TORN_SIZE_LABEL, IDC_EDGE_TORN_SIZE, IDC_EDGE_TORN_SIZE_SPIN, IDC_EDGE_TORN_TOP, IDC_EDGE_TORN_BOTTOM,
      IDC_EDGE_TORN_LEFT, IDC_EDGE_TORN_RIGHT}},
    {IDC_EDGE_FADE,
     {IDC_EDGE_FADE_SIZE_LABEL, IDC_EDGE_FADE_SIZE, IDC_EDGE_FADE_SIZE_SPIN, IDC_EDGE_FADE_TOP, IDC_EDGE_FADE_BOTTOM,
      IDC_EDGE_FADE_LEFT, IDC_EDGE_FADE_RIGHT}},
    {IDC_EDGE_MARK,
     {IDC_EDGE_MARK_FILE, IDC_EDGE_MARK_BROWSE, IDC_EDGE_MARK_POS_LABEL, IDC_EDGE_MARK_POS, IDC_EDGE_MARK_SHADOW,
      IDC_EDGE_MARK_OPACITY_LABEL, IDC_EDGE_MARK_OPACITY, IDC_EDGE_MARK_OPACITY_SPIN, IDC_EDGE_MARK_SHIFTS}},
};

// Combo entries in index order, so the selected index is watermark_pos. Seven names give 0 to 6,
// the range that FromSettings and Store accept.
constexpr TextId kAnchorNames[] = {TextId::kAnchorTopLeft,    TextId::kAnchorTopCentre,    TextId::kAnchorTopRight,
                                   TextId::kAnchorCentre,     TextId::kAnchorBottomLeft,   TextId::kAnchorBottomCentre,
                                   TextId::kAnchorBottomRight};

// Unlike std::clamp, a value outside lo..hi is replaced by the fallback and not by the nearest
// bound: Clamp(12, 1, 10, 3) gives 3, not 10.
int Clamp(int v, int lo, int hi, int fallback) { return v < lo || v > hi ? fallback : v; }

// Returns the folder of the running executable, found from the module file name of the process
// itself (the nullptr module). OnCommand looks for the logo there.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path().wstring();
}

}  // namespace

// Reads each setting once. Numbers out of range are replaced through Clamp, while the on/off flags
// and the file name are taken as they are.
EdgeChoices EdgeChoices::FromSettings(const TProgramSettings& s) {
  EdgeChoices c;
  c.use_effects = s.Get(prog::UseEffects);
  c.shadow = s.Get(prog::UseDropShadow);
  c.shadow_size = Clamp(s.Get(prog::DropShadowSize), 1, 10, 3);
  c.shadow_blur = Clamp(s.Get(prog::DropShadowBlur), 1, 10, 3);
  c.shadow_dark = Clamp(s.Get(prog::DropShadowDark), 1, 10, 7);
  c.frame = s.Get(prog::UseFrame);
  c.frame_width = Clamp(s.Get(prog::FrameWidth), 1, 15, 3);
  // Only the low 24 bits are kept. The value is cast to unsigned first, so 0x12FF0000 becomes
  // 0xFF0000 and a negative setting is masked the same way.
  c.frame_colour = static_cast<uint32_t>(s.Get(prog::FrameColor)) & 0xFFFFFF;
  c.torn = s.Get(prog::UseTornEdge);
  c.torn_size = Clamp(s.Get(prog::TornEdgeSize), 1, 30, 10);
  c.torn_sides = Clamp(s.Get(prog::TornEdgeBorder), 0, 15, 5);
  c.fade = s.Get(prog::UseFadeEdge);
  c.fade_size = Clamp(s.Get(prog::FadeEdgeSize), 1, 10, 10);
  c.fade_sides = Clamp(s.Get(prog::FadeEdgeBorder), 0, 15, 5);
  c.watermark = s.Get(prog::UseWatermark);
  c.watermark_file = s.Get(prog::WatermarkFile);
  c.watermark_pos = Clamp(s.Get(prog::WatermarkPos), 0, 6, 6);
  c.watermark_x = Clamp(s.Get(prog::WatermarkX), -1000, 1000, 0);
  c.watermark_y = Clamp(s.Get(prog::WatermarkY), -1000, 1000, 0);
  c.watermark_shadow = s.Get(prog::WaterShadow);
  c.watermark_opacity = Clamp(s.Get(prog::WatermarkTrans), 1, 10, 9);
  return c;
}

// OnOk passes with_use_effects as true only in settings mode, so the editor's Apply leaves the
// automatic-effects switch in the settings untouched. Every number is clamped to the range
// FromSettings accepts, so the next open reads it back as stored.
void EdgeChoices::Store(TProgramSettings& s, bool with_use_effects) const {
  if (with_use_effects) s.Set(prog::UseEffects, use_effects);
  s.Set(prog::UseDropShadow, shadow);
  s.Set(prog::DropShadowSize, std::clamp(shadow_size, 1, 10));
  s.Set(prog::DropShadowBlur, std::clamp(shadow_blur, 1, 10));
  s.Set(prog::DropShadowDark, std::clamp(shadow_dark, 1, 10));
  s.Set(prog::UseFrame, frame);
  s.Set(prog::FrameWidth, std::clamp(frame_width, 1, 15));
  // Written back as a signed int. The colour is masked to 24 bits wherever choices_ gets it, so it
  // always fits as a positive value.
  s.Set(prog::FrameColor, static_cast<int32_t>(frame_colour));
  s.Set(prog::UseTornEdge, torn);
  s.Set(prog::TornEdgeSize, std::clamp(torn_size, 1, 30));
  s.Set(prog::TornEdgeBorder, std::clamp(torn_sides, 0, 15));
  s.Set(prog::UseFadeEdge, fade);
  s.Set(prog::FadeEdgeSize, std::clamp(fade_size, 1, 10));
  s.Set(prog::FadeEdgeBorder, std::clamp(fade_sides, 0, 15));
  s.Set(prog::UseWatermark, watermark);
  s.Set(prog::WatermarkFile, watermark_file);
  s.Set(prog::WatermarkPos, std::clamp(watermark_pos, 0, 6));
  s.Set(prog::WatermarkX, std::clamp(watermark_x, -1000, 1000));
  s.Set(prog::WatermarkY, std::clamp(watermark_y, -1000, 1000));
  s.Set(prog::WaterShadow, watermark_shadow);
  s.Set(prog::WatermarkTrans, std::clamp(watermark_opacity, 1, 10));
}

// Puts the sizes, sides, colour, anchor, shifts, watermark shadow and opacity back to their
// defaults. use_effects, the five on/off flags and watermark_file keep whatever ReadFields last
// put there.
void EdgeChoices::Reset() {
  shadow_size = 3, shadow_blur = 3, shadow_dark = 7;
  frame_width = 3;
  frame_colour = 0x0000FF;
  torn_size = 10, torn_sides = effects::kSideRight | effects::kSideBottom;
  fade_size = 4, fade_sides = effects::kSideRight | effects::kSideBottom;
  watermark_pos = 6, watermark_x = -35, watermark_y = -35;
  watermark_shadow = false;
  watermark_opacity = 8;
}

// Leaves 5 pixels at the top and left, and takes the effects' room off the right and bottom. For
// shadow size 3, blur 3 and a 3-pixel frame, room = 3*5 + 3*2 + 3*2 = 27, so in a 200 x 150 area
// the sample is {5, 5, 168, 118}. A torn edge adds its 7 only when there is no shadow. The sample
// is never less than 1 pixel wide or high.
RECT EdgeEffectsDialog::SampleRect(const EdgeChoices& c, int width, int height) {
  int room = 0;
  if (c.shadow) room += c.shadow_blur * 5 + c.shadow_size * 2;
  else if (c.torn) room += 7;
  if (c.frame) room += c.frame_width * 2;
  RECT r{5, 5, width - 5 - room, height - 5 - room};
  if (r.right < r.left + 1) r.right = r.left + 1;
  if (r.bottom < r.top + 1) r.bottom = r.top + 1;
  return r;
}

// owner_ is kept for OnInit, which centres the dialog on it. Only an IDOK ending counts as true.
bool EdgeEffectsDialog::ShowModal(HWND owner) {
  owner_ = owner;
  return RunModal(owner, IDD_EDGE_EFFECTS) == IDOK;
}

// Does the same setup without a modal loop, so the caller keeps running while the dialog is open.
bool EdgeEffectsDialog::Open(HWND owner) {
  owner_ = owner;
  return CreateModeless(owner, IDD_EDGE_EFFECTS);
}

// choices_ is filled before anything is shown, so the controls start from the settings. In editor
// mode the OK button is relabelled and the automatic-effects row is dropped, since
// UpdateVisibility shows the groups whenever mode_ is kEditor. The preview control is subclassed
// with this dialog as its reference data, which PreviewProc casts back. ShowChoices runs last
// because it fills the controls and draws the first preview.
bool EdgeEffectsDialog::OnInit() {
  choices_ = EdgeChoices::FromSettings(settings_.program);
  for (const Range& r : kRanges) SendDlgItemMessageW(hwnd(), r.spin, UDM_SETRANGE32, r.lo, r.hi);
  for (TextId name : kAnchorNames) AddComboItem(IDC_EDGE_MARK_POS, win::UiText(name));
  if (mode_ == Mode::kEditor) {
    SetText(IDOK, win::UiText(TextId::kApply));
    DropTopRow({IDC_EDGE_AUTO}, IDC_EDGE_GROUP);
  }
  PlaceCentred(owner_, owner_);
  hints_ = CreateHintWindow(hwnd());
  AddHint(hints_, hwnd(), IDC_EDGE_FRAME_COLOUR, win::UiText(TextId::kFrameColourHint));
  AddHint(hints_, hwnd(), IDC_EDGE_MARK_BROWSE, win::UiText(TextId::kWatermarkFileHint));
  SetWindowSubclass(Item(IDC_EDGE_PREVIEW), PreviewProc, 1, reinterpret_cast<DWORD_PTR>(this));
  ShowChoices();
  return true;
}

// loading_ stays true while the controls are filled, so OnCommand ignores the notifications these
// calls raise, such as EN_CHANGE from setting an edit's text. Without it, the first SetText would
// run ReadFields on half-filled controls and overwrite the rest of choices_.
void EdgeEffectsDialog::ShowChoices() {
  loading_ = true;
  const EdgeChoices& c = choices_;
  SetChecked(IDC_EDGE_AUTO, c.use_effects);
  SetChecked(IDC_EDGE_SHADOW, c.shadow);
  SetChecked(IDC_EDGE_FRAME, c.frame);
  SetChecked(IDC_EDGE_TORN, c.torn);
  SetChecked(IDC_EDGE_FADE, c.fade);
  SetChecked(IDC_EDGE_MARK, c.watermark);
  SetText(IDC_EDGE_SHADOW_SIZE, std::to_wstring(c.shadow_size));
  SetText(IDC_EDGE_SHADOW_BLUR, std::to_wstring(c.shadow_blur));
  SetText(IDC_EDGE_SHADOW_DARK, std::to_wstring(c.shadow_dark));
  SetText(IDC_EDGE_FRAME_WIDTH, std::to_wstring(c.frame_width));
  SetText(IDC_EDGE_TORN_SIZE, std::to_wstring(c.torn_size));
  SetText(IDC_EDGE_FADE_SIZE, std::to_wstring(c.fade_size));
  SetText(IDC_EDGE_MARK_OPACITY, std::to_wstring(c.watermark_opacity));
  const std::pair<int, int> sides[] = {{IDC_EDGE_TORN_TOP, effects::kSideTop},
                                       {IDC_EDGE_TORN_BOTTOM, effects::kSideBottom},
                                       {IDC_EDGE_TORN_LEFT, effects::kSideLeft},
                                       {IDC_EDGE_TORN_RIGHT, effects::kSideRight}};
  for (const auto& [id, bit] : sides) {
    SetChecked(id, c.torn_sides & bit);
    // Finds each fade box by offset from its torn box, so the four fade ids must keep the same
    // order and spacing as the four torn ids.
    SetChecked(id - IDC_EDGE_TORN_TOP + IDC_EDGE_FADE_TOP, c.fade_sides & bit);
  }
  SetText(IDC_EDGE_MARK_FILE, W(c.watermark_file));
  SetComboIndex(IDC_EDGE_MARK_POS, c.watermark_pos);
  SetChecked(IDC_EDGE_MARK_SHADOW, c.watermark_shadow);
  loading_ = false;
  // The frame swatch is owner-drawn from choices_, so it is repainted here and not given a value.
  InvalidateRect(Item(IDC_EDGE_FRAME_COLOUR), nullptr, FALSE);
  UpdateShiftLabel();
  UpdateVisibility();
}

// Pulls every control back into choices_. watermark_pos, the shifts and frame_colour are not read
// here, because the combo handler, the drag in PreviewProc and the colour picker write them
// straight into choices_.
void EdgeEffectsDialog::ReadFields() {
  EdgeChoices& c = choices_;
  // When FieldNumber finds no number, the fallback is used; any other value is clamped. For the
  // shadow size, "abc" gives 3 and "25" gives 10.
  const auto number = [&](int id, int lo, int hi, int fallback) {
    return std::clamp(FieldNumber(Text(id)).value_or(fallback), lo, hi);
  };
  c.use_effects = Checked(IDC_EDGE_AUTO);
  c.shadow = Checked(IDC_EDGE_SHADOW);
  c.frame = Checked(IDC_EDGE_FRAME);
  c.torn = Checked(IDC_EDGE_TORN);
  c.fade = Checked(IDC_EDGE_FADE);
  c.watermark = Checked(IDC_EDGE_MARK);
  c.shadow_size = number(IDC_EDGE_SHADOW_SIZE, 1, 10, 3);
  c.shadow_blur = number(IDC_EDGE_SHADOW_BLUR, 1, 10, 3);
  c.shadow_dark = number(IDC_EDGE_SHADOW_DARK, 1, 10, 7);
  c.frame_width = number(IDC_EDGE_FRAME_WIDTH, 1, 15, 3);
  c.torn_size = number(IDC_EDGE_TORN_SIZE, 1, 30, 10);
  c.fade_size = number(IDC_EDGE_FADE_SIZE, 1, 10, 4);
  c.watermark_opacity = number(IDC_EDGE_MARK_OPACITY, 1, 10, 8);
  // Builds the side mask one bit per checked box; no box checked gives 0.
  c.torn_sides = (Checked(IDC_EDGE_TORN_TOP) ? effects::kSideTop : 0) |
                 (Checked(IDC_EDGE_TORN_BOTTOM) ? effects::kSideBottom : 0) |
                 (Checked(IDC_EDGE_TORN_LEFT) ? effects::kSideLeft : 0) |
                 (Checked(IDC_EDGE_TORN_RIGHT) ? effects::kSideRight : 0);
  c.fade_sides = (Checked(IDC_EDGE_FADE_TOP) ? effects::kSideTop : 0) |
                 (Checked(IDC_EDGE_FADE_BOTTOM) ? effects::kSideBottom : 0) |
                 (Checked(IDC_EDGE_FADE_LEFT) ? effects::kSideLeft : 0) |
                 (Checked(IDC_EDGE_FADE_RIGHT) ? effects::kSideRight : 0);
  c.watermark_shadow = Checked(IDC_EDGE_MARK_SHADOW);
  c.watermark_file = U(Text(IDC_EDGE_MARK_FILE));
}

// In settings mode, everything below the automatic-effects box hides while that box is off; in
// editor mode the groups always show. A group's own controls follow its checkbox as it stands in
// the dialog, not choices_.
void EdgeEffectsDialog::UpdateVisibility() {
  const bool groups = mode_ == Mode::kEditor || choices_.use_effects;
  for (int id : {IDC_EDGE_GROUP, IDC_EDGE_PREVIEW_GROUP, IDC_EDGE_PREVIEW, IDC_EDGE_RESET, IDC_EDGE_SHADOW,
                 IDC_EDGE_FRAME, IDC_EDGE_TORN, IDC_EDGE_FADE, IDC_EDGE_MARK}) {
    ShowWindow(Item(id), groups ? SW_SHOW : SW_HIDE);
  }
  for (const Group& g : kGroups) {
    const bool on = groups && Checked(g.box);
    for (int id : g.controls) ShowWindow(Item(id), on ? SW_SHOW : SW_HIDE);
  }
  // Loading here lets the group title switch to the drag hint as soon as a readable watermark file
  // is named.
  if (choices_.watermark) LoadWatermark();
  SetText(IDC_EDGE_PREVIEW_GROUP,
          win::UiText(choices_.watermark && mark_ ? TextId::kPreviewDragHint : TextId::kPreviewGroup));
  RenderPreview();
}

// Shows the current shifts after the prefix text. For x = -35 and y = -35, the prefix is followed
// by "-35, -35)".
void EdgeEffectsDialog::UpdateShiftLabel() {
  SetText(IDC_EDGE_MARK_SHIFTS, std::wstring(win::UiText(TextId::kWatermarkShiftsPrefix)) +
                                    std::to_wstring(choices_.watermark_x) + L", " +
                                    std::to_wstring(choices_.watermark_y) + L")");
}

// Skips the reload when the path is unchanged and either the image is already loaded or there is
// no file. A named file that failed to load is tried again on every call.
void EdgeEffectsDialog::LoadWatermark() {
  if (mark_path_ == choices_.watermark_file && (mark_ || choices_.watermark_file.empty())) return;
  mark_path_ = choices_.watermark_file;
  mark_.reset();
  // An empty path leaves mark_ empty, so the watermark is neither drawn nor draggable.
  if (mark_path_.empty()) return;
  if (auto m = LoadImageFile(mark_path_)) mark_ = std::move(*m);
}

// Builds the whole preview bitmap: a white canvas the size of the control, the blue sample at
// SampleRect run through the edge effects, and the watermark on top. preview_ is cleared first, so
// on a control of 10 pixels or less, or a failed allocation, DrawPreview paints the window colour
// instead.
void EdgeEffectsDialog::RenderPreview() {
  RECT area;
  GetClientRect(Item(IDC_EDGE_PREVIEW), &area);
  const int w = area.right, h = area.bottom;
  preview_.reset();
  if (w <= 10 || h <= 10) return;
  auto canvas = Image::Create(w, h, PixelFormat::kBgr24);
  if (!canvas) return;
  Fill(canvas->view(), canvas->view().bounds(), Rgb(255, 255, 255));
  const RECT sample = SampleRect(choices_, w, h);
  auto blue = Image::Create(sample.right - sample.left, sample.bottom - sample.top, PixelFormat::kBgr24);
  if (!blue) return;
  Fill(blue->view(), blue->view().bounds(), Rgb(0, 0, 255));
  // The routine as a capture gets it, on a fixed seed so the teeth stay put between redraws.
  effects::EdgeEffectsOptions o;
  // Only checked effects are copied into the options, so an unchecked effect keeps the value the
  // options start with.
  if (choices_.shadow) {
    o.shadow_shift = choices_.shadow_size;
    o.shadow_blur = choices_.shadow_blur;
    o.shadow_darkness = choices_.shadow_dark;
  }
  if (choices_.frame) o.frame_width = choices_.frame_width;
  o.frame_colour = choices_.frame_colour;
  if (choices_.torn) o.torn_size = choices_.torn_size, o.torn_sides = choices_.torn_sides;
  if (choices_.fade) o.fade_size = choices_.fade_size, o.fade_sides = choices_.fade_sides;
  o.seed = 0;
  auto done = effects::ApplyEdgeEffects(blue->view(), o);
  // When ApplyEdgeEffects returns no image, the plain blue sample is shown.
  const Image& shown = done ? *done : *blue;
  // Rows are copied at 3 bytes per pixel, since both images are 24-bit. They are clipped at the
  // canvas's right and bottom because the result can be larger than the sample.
  for (int y = 0; y < shown.height() && sample.top + y < h; ++y) {
    const int n = std::min<int>(shown.width(), w - sample.left);
    if (n > 0) std::memcpy(canvas->row(sample.top + y) + 3 * sample.left, shown.row(y), size_t(n) * 3);
  }
  if (choices_.watermark) {
    LoadWatermark();
    if (mark_) {
      const RECT m = MarkRect();
      // Maps opacity 1..10 onto an alpha of lround(o * 255 / 10.0): 8 gives 204, 10 gives 255, 1
      // gives 26. The watermark is blended onto the whole canvas, not just the sample.
      effects::BlendWatermark(canvas->view(), mark_->view(), Point{m.left, m.top},
                              static_cast<int>(std::lround(choices_.watermark_opacity * 255 / 10.0)));
    }
  }
  preview_ = std::move(*canvas);
  InvalidateRect(Item(IDC_EDGE_PREVIEW), nullptr, FALSE);
}

// Places the watermark within an area 10 pixels smaller than the control, then moves it 5 pixels
// in, matching the sample's 5-pixel margin. Without a loaded watermark it returns an empty
// rectangle, which no click falls inside.
RECT EdgeEffectsDialog::MarkRect() const {
  RECT area;
  GetClientRect(Item(IDC_EDGE_PREVIEW), &area);
  if (!mark_) return RECT{};
  const Point at = effects::WatermarkPosition(static_cast<effects::WatermarkAnchor>(choices_.watermark_pos),
                                              area.right - 10, area.bottom - 10, mark_->width(), mark_->height(),
                                              choices_.watermark_x, choices_.watermark_y);
  return RECT{at.x + 5, at.y + 5, at.x + 5 + mark_->width(), at.y + 5 + mark_->height()};
}

// Paints the RenderPreview bitmap at the item's top-left without scaling. With no bitmap, the item
// is filled with the window colour.
void EdgeEffectsDialog::DrawPreview(const DRAWITEMSTRUCT& d) {
  if (!preview_) {
    FillRect(d.hDC, &d.rcItem, GetSysColorBrush(COLOR_WINDOW));
    return;
  }
  DrawImage(d.hDC, *preview_, d.rcItem.left, d.rcItem.top);
}

// data is the dialog passed to SetWindowSubclass in OnInit. Coordinates are read as signed shorts,
// so positions left of or above the control stay negative while the mouse is captured.
LRESULT CALLBACK EdgeEffectsDialog::PreviewProc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<EdgeEffectsDialog*>(data);
  const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  switch (msg) {
    // A drag starts only inside the watermark's rectangle. Capturing the mouse keeps the moves
    // coming when the pointer leaves the control.
    case WM_LBUTTONDOWN: {
      const RECT m = self->MarkRect();
      if (self->choices_.watermark && self->mark_ && PtInRect(&m, p)) {
        self->dragging_ = true;
        self->drag_from_ = p;
        SetCapture(w);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (self->dragging_) {
        // The shifts follow the distance dragged.
        self->choices_.watermark_x = std::clamp<int>(self->choices_.watermark_x + p.x - self->drag_from_.x, -1000, 1000);
        self->choices_.watermark_y = std::clamp<int>(self->choices_.watermark_y + p.y - self->drag_from_.y, -1000, 1000);
        // Each move adds the step since the last point, so from x = -35 a move from 100 to 110
        // gives -25. The shifts stay within -1000..1000, as Store requires.
        self->drag_from_ = p;
        self->UpdateShiftLabel();
        self->RenderPreview();
        // Paints the new preview at once instead of waiting for the queued paint.
        UpdateWindow(w);
      }
      return 0;
    case WM_LBUTTONUP:
    // Losing capture also ends the drag. ReleaseCapture is called only on button-up, since on
    // WM_CAPTURECHANGED the capture is already gone.
    case WM_CAPTURECHANGED:
      if (self->dragging_) {
        self->dragging_ = false;
        if (msg == WM_LBUTTONUP) ReleaseCapture();
      }
      return 0;
    case WM_MOUSEWHEEL:
      return 0;  // the preview does not scroll or zoom
    // Removes the subclass as the control is destroyed; the message still goes on to the default
    // handler.
    case WM_NCDESTROY:
      RemoveWindowSubclass(w, PreviewProc, 1);
      break;
    default:
      break;
  }
  return DefSubclassProc(w, msg, wp, lp);
}

// Opens the file dialog at the current file's folder and name. A chosen path is only written into
// the file field; OnCommand then reads it into choices_ and redraws.
void EdgeEffectsDialog::BrowseWatermark() {
  win::FileDialogOptions o{hwnd(), win::UiText(TextId::kWatermarkFilter)};
  const std::wstring current = W(choices_.watermark_file);
  if (!current.empty()) {
    o.name = std::filesystem::path(current).filename().wstring();
    o.folder = std::filesystem::path(current).parent_path().wstring();
  }
  if (auto chosen = win::AskOpenFile(o)) SetText(IDC_EDGE_MARK_FILE, *chosen);
}

// Every handled change ends in ReadFields and then UpdateVisibility, so choices_, the visible
// groups and the preview follow each click and keystroke.
bool EdgeEffectsDialog::OnCommand(int id, int code, HWND) {
  if (loading_) return false;
  switch (id) {
    case IDOK:
    case IDCANCEL:
      // Returning false leaves OK and Cancel to the base dialog.
      return false;
    case IDC_EDGE_FRAME_COLOUR:
      // A cancelled picker keeps the old colour; the swatch is repainted either way.
      if (auto c = ChooseColour(hwnd(), choices_.frame_colour)) choices_.frame_colour = *c & 0xFFFFFF;
      InvalidateRect(Item(id), nullptr, FALSE);
      break;
    case IDC_EDGE_MARK_BROWSE:
      BrowseWatermark();
      break;
    case IDC_EDGE_RESET:
      // Reading first keeps the on/off boxes and the file name as the user left them, since Reset
      // does not touch them. ShowChoices then refreshes the controls and the preview itself, hence
      // the early return.
      ReadFields();
      choices_.Reset();
      ShowChoices();
      return true;
    case IDC_EDGE_MARK:
      // A first watermark: the program's own logo, when it is there.
      if (Checked(IDC_EDGE_MARK) && Text(IDC_EDGE_MARK_FILE).empty()) {
        const std::wstring logo = ProgramFolder() + L"\\CVLogo.png";
        // The logo path goes into the file field, so ReadFields below picks it up like a typed
        // name.
        if (GetFileAttributesW(logo.c_str()) != INVALID_FILE_ATTRIBUTES) SetText(IDC_EDGE_MARK_FILE, logo);
      }
      break;
    case IDC_EDGE_MARK_POS:
      // Only a new selection counts; other combo notifications go unhandled.
      if (code != CBN_SELCHANGE) return false;
      // A new anchor starts without shifts.
      choices_.watermark_pos = std::max(0, ComboIndex(IDC_EDGE_MARK_POS));
      choices_.watermark_x = choices_.watermark_y = 0;
      UpdateShiftLabel();
      break;
    default:
      // Other controls count only for clicks and edit changes; anything else goes unhandled.
      if (code != BN_CLICKED && code != EN_CHANGE) return false;
      break;
  }
  ReadFields();
  UpdateVisibility();
  return true;
}

// Both the swatch and the preview are owner-drawn. Other WM_DRAWITEM messages, and every other
// message, are left unhandled.
INT_PTR EdgeEffectsDialog::OnMessage(UINT msg, WPARAM, LPARAM lp, bool& handled) {
  if (msg != WM_DRAWITEM) return 0;
  const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
  if (d.CtlID == IDC_EDGE_FRAME_COLOUR) {
    DrawColourSwatch(d, choices_.frame_colour);
  } else if (d.CtlID == IDC_EDGE_PREVIEW) {
    DrawPreview(d);
  } else {
    return 0;
  }
  handled = true;
  return TRUE;
}

// Fields are read once more so a value typed just before OK is stored. The automatic-effects
// switch is written only in settings mode.
bool EdgeEffectsDialog::OnOk() {
  ReadFields();
  choices_.Store(settings_.program, mode_ == Mode::kSettings);
  return true;
}

}  // namespace cv::editor
