/*
 * Holds what a capture leaves behind and answers questions about it. The Set* methods each rewrite
 * the repeat record through Restart, and ValidateRepeatRecord checks it against the present
 * desktop and live windows before a repeat. ShapeRegions gathers regions and the result size; the
 * colour, DPI and CaptureResult functions turn switches and the destination code into output
 * decisions.
 */
#include "core/capture/capture_records.h"

#include <algorithm>

#include "core/capture/desktop.h"

namespace cv {

namespace {
void Restart(RepeatRecord& r, const DesktopLayout& d, RepeatKind kind) {
  // Every field is reset first, so a record never carries data from an earlier kind; the virtual
  // desktop at writing time is stored.
  r = RepeatRecord{};
  r.kind = kind;
  r.desktop = d.virtual_desktop;
}
}  // namespace

void RepeatRecord::SetWindow(const DesktopLayout& d, WindowHandle w) {
  Restart(*this, d, RepeatKind::kWindow);
  window = w;
}

void RepeatRecord::SetRectangle(const DesktopLayout& d, const geo::Rect& relative_area) {
  Restart(*this, d, RepeatKind::kRectangle);
  area = relative_area;
}

void RepeatRecord::SetFixed(const DesktopLayout& d, const geo::Rect& relative_area) {
  Restart(*this, d, RepeatKind::kFixed);
  area = relative_area;
}

void RepeatRecord::SetFreehand(const DesktopLayout& d, std::span<const geo::Point> points) {
  // Fewer than 3 points still store the desktop, but with kind kNone, so no repeat is possible.
  Restart(*this, d, points.size() >= 3 ? RepeatKind::kFreehand : RepeatKind::kNone);
  if (kind == RepeatKind::kFreehand) polygon.assign(points.begin(), points.end());
}

void RepeatRecord::SetWindows(const DesktopLayout& d, std::span<const WindowHandle> handles) {
  Restart(*this, d, handles.empty() ? RepeatKind::kNone : RepeatKind::kWindows);
  // An empty span gives kNone; beyond kMaxRepeatWindows only the first handles are kept.
  windows.assign(handles.begin(), handles.begin() + std::min(handles.size(), kMaxRepeatWindows));
}

void RepeatRecord::SetScrolling(const DesktopLayout& d) { Restart(*this, d, RepeatKind::kScrolling); }

bool RepeatRecord::RepeatPossible(const DesktopLayout& d) const {
  // kScrolling is -1 and kNone 0, so only the capturable kinds pass, and only while the virtual
  // desktop equals the stored one.
  return static_cast<int>(kind) > 0 && desktop == d.virtual_desktop;
}

bool ValidateRepeatRecord(RepeatRecord& record, const DesktopLayout& d, WindowQuery& windows) {
  bool valid = record.RepeatPossible(d);
  // Only the window kinds query live windows; kWindows fails when any one of its handles is gone.
  if (valid && record.kind == RepeatKind::kWindow) valid = windows.IsWindow(record.window);
  if (valid && record.kind == RepeatKind::kWindows) {
    valid = !record.windows.empty() &&
            std::all_of(record.windows.begin(), record.windows.end(),
                        [&](WindowHandle w) { return windows.IsWindow(w); });
  }
  // Only the kind is reset; the other fields keep their values.
  if (!valid) record.kind = RepeatKind::kNone;
  return valid;
}

geo::Rect FullScreenRepeatArea(const DesktopLayout& d, const geo::Rect& monitor_screen, bool whole_desktop) {
  const geo::Rect& v = d.virtual_desktop;
  // The monitor counts only when it is non-empty and its top-left is at or past the virtual
  // desktop's; otherwise the whole desktop's relative bounds are recorded.
  if (whole_desktop || monitor_screen.IsEmpty() || monitor_screen.left < v.left || monitor_screen.top < v.top) {
    return d.relative_bounds();
  }
  return ToDesktopRelative(d, monitor_screen);
}

void ShapeRegions::Clear() {
  regions_.clear();
  // RecordResultSize sets the rectangle again only once a region is held.
  result_rect_.reset();
}

bool ShapeRegions::Add(geo::Region region) {
  if (regions_.size() >= kMaxRegions || region.IsEmpty()) return false;
  regions_.push_back(std::move(region));
  return true;
}

void ShapeRegions::RecordResultSize(geo::Size size) {
  if (!regions_.empty()) result_rect_ = geo::Rect{0, 0, size.width, size.height};
}

namespace {
bool EdgeEffectsOn(const EffectsSwitches& s, bool count_fade) {
  // use_effects is a master switch; the fade edge counts only when the caller asks for it.
  return s.use_effects && (s.drop_shadow || s.frame || s.torn_edge || (count_fade && s.fade_edge));
}
}  // namespace

EffectsSwitches EffectsSwitchesOf(const TProgramSettings& s) {
  return EffectsSwitches{s.Get(prog::UseEffects), s.Get(prog::UseDropShadow), s.Get(prog::UseFrame),
                         s.Get(prog::UseTornEdge), s.Get(prog::UseFadeEdge)};
}

uint32_t ShapeFillColour(CaptureMode mode, const EffectsSwitches& s) {
  switch (mode) {
    case CaptureMode::kActiveWindow:
      // Example: effects on with only the fade edge gives blue here but white for a window object
      // or freehand shape.
      return EdgeEffectsOn(s, true) ? kEffectsBlue : kWhite;
    case CaptureMode::kWindowObject:
    case CaptureMode::kFreehand:
      return EdgeEffectsOn(s, false) ? kEffectsBlue : kWhite;
    case CaptureMode::kRectangle:
    case CaptureMode::kFullScreen:
    case CaptureMode::kFixed:
    case CaptureMode::kRepeat:
    case CaptureMode::kScrolling:
      break;
  }
  // Rectangle, full-screen, fixed, repeat and scrolling captures fall out of the switch and always
  // get the blue.
  return kEffectsBlue;
}

uint32_t RepeatFillColour(RepeatKind kind, const EffectsSwitches& s) {
  switch (kind) {
    case RepeatKind::kWindow:
      return ShapeFillColour(CaptureMode::kActiveWindow, s);
    case RepeatKind::kFreehand:
    case RepeatKind::kWindows:
      return ShapeFillColour(CaptureMode::kFreehand, s);
    default:
      return kWhite;
  }
}

uint32_t EffectsBackgroundColour(CaptureMode mode, const EffectsSwitches& s) {
  return ShapeFillColour(mode, s);
}

int CaptureDpi(bool use_screen_dpi, int dpi_setting, int screen_dpi) {
  // Example: a setting of 5 or 6000 gives the screen's DPI; 300 gives 300.
  if (use_screen_dpi || dpi_setting < 10 || dpi_setting > 5000) return screen_dpi;
  return dpi_setting;
}

bool CaptureResult::NeedsForeground() const {
  if (!whole_area) return false;
  // Destination codes outside the listed ones need the foreground.
  switch (static_cast<Destination>(destination)) {
    case Destination::kClipboard:
    case Destination::kAutoSave:
    case Destination::kWord:
    case Destination::kPowerPoint:
    case Destination::kFtp:
    case Destination::kExcel:
      return false;
    default:
      return true;
  }
}

bool CaptureResult::AlsoCopiesToClipboard() const {
  if (!auto_copy_to_clipboard) return false;
  switch (static_cast<Destination>(destination)) {
    case Destination::kClipboard:
      return false;
    case Destination::kWord:
    case Destination::kPowerPoint:
    case Destination::kExcel:
      return preview_in_editor;
    default:
      return true;
  }
}

bool CaptureResult::RestoresForegroundAtOnce() const {
  return destination == static_cast<int>(Destination::kClipboard) && !preview_in_editor;
}

geo::Rect ForegroundPixelRect(const geo::Rect& first_monitor, bool win8_or_later) {
  const int left = first_monitor.right - 2;
  // Example: a first monitor with right 1920 and bottom 1080 gives a 2 x 2 rectangle at left 1918,
  // top 875 on Windows 8 and later, top 1078 before.
  const int top = first_monitor.bottom - (win8_or_later ? 205 : 2);
  return geo::Rect::FromSize(left, top, 2, 2);
}

}  // namespace cv
