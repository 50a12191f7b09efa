/*
 * Decides, from plain facts, what the editor does around saving, dropped files, the recent-file
 * list, its window placement and its toolbar buttons. Nothing here touches files or windows: file
 * existence comes in through the `exists` callback and screens come in as rectangles and sizes.
 * Paths are compared ignoring ASCII letter case, so the recent list, dropped files and extension
 * checks all agree on what counts as the same file.
 */
#include "core/view/editor_rules.h"

#include <algorithm>
#include <climits>

#include "core/base/utf.h"
#include "core/view/status_text.h"

namespace cv::view {

// ---- Unsaved changes ----

SavePrompt DecideSavePrompt(SaveMoment moment, const PageFacts& f, bool remind_save) {
  // With the reminder switched off there is never a prompt, whatever the moment.
  if (!remind_save) return SavePrompt::kNone;
  switch (moment) {
    case SaveMoment::kCloseEditor:
      // Only real steps count here: a floating layer alone closes without asking.
      return f.has_undo_steps ? SavePrompt::kChangedBeforeClose : SavePrompt::kNone;
    case SaveMoment::kNewImage:
      return f.modified() ? SavePrompt::kChangedBeforeNewImage : SavePrompt::kNone;
    case SaveMoment::kOpenOtherFile:
      // A named file prompts only when modified; an unnamed one prompts for any non-empty view,
      // modified or not.
      if (f.has_file_name) return f.modified() ? SavePrompt::kChangedBeforeOpen : SavePrompt::kNone;
      return f.view_empty ? SavePrompt::kNone : SavePrompt::kUnsavedBeforeOpen;
    case SaveMoment::kStepPage:
      return f.modified() ? SavePrompt::kChangedBeforePageStep : SavePrompt::kNone;
  }
  // Reached only for a value outside the enumeration.
  return SavePrompt::kNone;
}

bool SaveSuppressesAutoClose(SavePrompt p) {
  // The save was asked for on the way to something else (a new image, another file, another
  // page, the close itself): closing the editor afterwards would throw that away.
  return p != SavePrompt::kNone;
}

// ---- Files ----

namespace {

// The extension is taken from the file name part only, dot included; a name without a dot gives an
// empty view, which matches no known extension.
std::u16string_view Extension(std::u16string_view path) {
  const std::u16string_view name = FileNamePart(path);
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);
}

}  // namespace

bool HasReadableImageExtension(std::u16string_view path) {
  static constexpr std::u16string_view kReadable[] = {u".jpg", u".jpe", u".jpeg", u".bmp", u".gif",
                                                      u".tif", u".tiff", u".png", u".pcx", u".tga"};
  const std::u16string_view ext = Extension(path);
  return std::any_of(std::begin(kReadable), std::end(kReadable),
                     [&](std::u16string_view e) { return EqualsIgnoreAsciiCase(e, ext); });
}

bool HasPdfExtension(std::u16string_view path) { return EqualsIgnoreAsciiCase(Extension(path), u".pdf"); }

bool SamePath(std::u16string_view a, std::u16string_view b) { return EqualsIgnoreAsciiCase(a, b); }

DropAction DecideDrop(std::span<const std::u16string> files,
                      const std::function<bool(const std::u16string&)>& exists) {
  // Only the first dropped file decides; the others are ignored, and it must exist before its
  // extension is looked at.
  if (files.empty() || !exists(files.front())) return DropAction::kRefuse;
  if (HasPdfExtension(files.front())) return DropAction::kOpenWithShell;
  if (HasReadableImageExtension(files.front())) return DropAction::kOpenInEditor;
  return DropAction::kRefuse;
}

// ---- Recent files ----

std::optional<size_t> FindRecentFile(std::span<const std::u16string> list, std::u16string_view path) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (SamePath(list[i], path)) return i;
  }
  return std::nullopt;
}

void NoteRecentFile(std::vector<std::u16string>& list, const std::u16string& path, bool keep) {
  if (!keep) {
    list.clear();
    return;
  }
  // An empty path or one already listed, in any letter case, leaves the list and its order
  // unchanged instead of moving it to the front.
  if (path.empty() || FindRecentFile(list, path)) return;
  list.insert(list.begin(), path);
  // New paths go in at the front, so the oldest entries at the end are cut off beyond
  // kRecentFileLimit.
  if (list.size() > kRecentFileLimit) list.resize(kRecentFileLimit);
}

std::u16string RecentFileCaption(size_t index, std::u16string_view path) {
  // Numbered from 1 with two spaces before the bare file name: index 0 and a path ending in a.png
  // give "1:  a.png".
  return NumberText(static_cast<int64_t>(index) + 1) + u":  " + std::u16string(FileNamePart(path));
}

bool RemoveMissingRecentFiles(std::vector<std::u16string>& list,
                              const std::function<bool(const std::u16string&)>& exists) {
  const size_t before = list.size();
  list.erase(std::remove_if(list.begin(), list.end(), [&](const std::u16string& p) { return !exists(p); }),
             list.end());
  // Returns whether any entry was removed.
  return list.size() != before;
}

bool CanStepRecent(std::span<const std::u16string> list, std::u16string_view current, RecentStep step) {
  const auto at = FindRecentFile(list, current);
  if (!at) return false;
  // Looks only at the position, not at existence or PDF, so StepRecent may still find nothing.
  return step == RecentStep::kPrevious ? *at > 0 : *at + 1 < list.size();
}

std::optional<std::u16string> StepRecent(std::span<const std::u16string> list, std::u16string_view current,
                                         RecentStep step, const std::function<bool(const std::u16string&)>& exists) {
  const auto at = FindRecentFile(list, current);
  if (!at) return std::nullopt;
  const long delta = step == RecentStep::kPrevious ? -1 : 1;
  // A signed index lets the walk stop below zero; PDFs and missing files are skipped until the
  // first usable entry in that direction.
  for (long i = static_cast<long>(*at) + delta; i >= 0 && i < static_cast<long>(list.size()); i += delta) {
    const std::u16string& candidate = list[static_cast<size_t>(i)];
    if (HasPdfExtension(candidate) || !exists(candidate)) continue;
    return candidate;
  }
  return std::nullopt;
}

// ---- Editor window geometry ----

Size2 DefaultEditorSize(int monitor_width, int monitor_height) {
  Size2 s;
  // Width and height are chosen by separate thresholds: a 1366 x 768 monitor gives 1050 x 500.
  s.width = monitor_width >= 1600 ? 1200 : monitor_width >= 1280 ? 1050 : monitor_width >= 1024 ? 990 : 770;
  s.height = monitor_height >= 1200 ? 800 : monitor_height >= 768 ? 500 : 480;
  return s;
}

namespace {

int64_t OverlapArea(const IntRect& a, const IntRect& b) {
  const int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  // A rectangle pair that only touches or is apart in either direction overlaps by zero.
  return (w > 0 && h > 0) ? w * h : 0;
}

int64_t DistanceSquared(const IntRect& a, const IntRect& b) {
  // The gap on each axis is zero where the rectangles overlap on that axis.
  const int64_t dx = std::max<int64_t>({0, b.left - a.right, a.left - b.right});
  const int64_t dy = std::max<int64_t>({0, b.top - a.bottom, a.top - b.bottom});
  return dx * dx + dy * dy;
}

IntRect CentredIn(const IntRect& area, Size2 size) {
  // A size larger than the area gives negative offsets, so the rectangle starts before the area.
  const int left = area.left + (area.width() - size.width) / 2;
  const int top = area.top + (area.height() - size.height) / 2;
  return IntRect{left, top, left + size.width, top + size.height};
}

}  // namespace

size_t MonitorOf(const IntRect& r, std::span<const IntRect> monitors) {
  size_t best = 0;
  int64_t best_area = -1;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int64_t a = OverlapArea(r, monitors[i]);
    // Any monitor's overlap, even zero, beats -1, so the first monitor is chosen when none
    // overlaps, and ties keep the earlier monitor.
    if (a > best_area) {
      best_area = a;
      best = i;
    }
  }
  if (best_area > 0) return best;
  // With no overlap the nearest monitor by gap is taken; an empty list returns 0.
  int64_t best_distance = INT64_MAX;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int64_t d = DistanceSquared(r, monitors[i]);
    if (d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

EditorPlacement PlaceEditor(const SavedEditorGeometry& saved, const IntRect& desktop,
                            std::span<const IntRect> monitors, size_t panel_monitor, const IntRect& panel_work_area,
                            int primary_screen_width) {
  EditorPlacement p;
  // An out-of-range panel monitor index falls back to the desktop for the default size.
  const IntRect monitor = panel_monitor < monitors.size() ? monitors[panel_monitor] : desktop;
  const Size2 fallback = DefaultEditorSize(monitor.width(), monitor.height());
  p.normal = CentredIn(panel_work_area, fallback);
  const bool same_desktop = saved.screen_width == desktop.width() && saved.screen_height == desktop.height();
  const bool corner_inside = saved.x >= desktop.left - 100 && saved.x < desktop.right - 100 &&
                             saved.y >= desktop.top - 100 && saved.y < desktop.bottom - 100;
  if (same_desktop && corner_inside) {
    const int w = std::min(std::max(saved.width, 400), desktop.width());
    const int h = std::min(std::max(saved.height, 400), desktop.height());
    const IntRect r{saved.x, saved.y, saved.x + w, saved.y + h};
    // The saved rectangle is used only when it falls mostly on the panel's monitor, or when no
    // monitors are given.
    if (monitors.empty() || MonitorOf(r, monitors) == panel_monitor) {
      p.normal = r;
      p.from_saved = true;
    }
  }
  // A primary screen narrower than 1024 always opens the editor maximized, whatever was saved.
  p.maximized = primary_screen_width < 1024 || saved.maximized;
  return p;
}

StoredEditorGeometry GeometryToStore(const IntRect& normal, bool maximized, const IntRect& desktop) {
  StoredEditorGeometry s;
  s.maximized = maximized;
  // A rectangle whose top or left lies more than 100 pixels outside the desktop, or with a side of
  // 100 pixels or less, is not stored; only the maximized flag is.
  if (normal.left >= desktop.left - 100 && normal.top >= desktop.top - 100 && normal.width() > 100 &&
      normal.height() > 100) {
    SavedEditorGeometry g;
    g.x = normal.left;
    g.y = normal.top;
    g.width = normal.width();
    g.height = normal.height();
    g.screen_width = desktop.width();
    g.screen_height = desktop.height();
    g.maximized = maximized;
    s.rect = g;
  }
  return s;
}

// ---- Toolbar adaptation ----

bool ShowResizeButton(int monitor_width, int dpi) { return monitor_width > 1024 || (monitor_width == 1024 && dpi == 96); }

bool ShowCaptionAndOfficeButtons(int monitor_width) { return monitor_width >= 1024; }

int SpotlightThreshold(int dpi, bool vista) {
  // Each DPI band has its own value, higher when `vista` is set; any DPI outside 96 ... 500 gets
  // the lowest non-vista one.
  if (dpi >= 96 && dpi <= 119) return vista ? 1120 : 1090;
  if (dpi >= 120 && dpi <= 143) return vista ? 1200 : 1160;
  if (dpi >= 144 && dpi <= 500) return vista ? 1320 : 1260;
  return 1090;
}

int BlurThreshold(int dpi, bool vista) {
  // Same bands as SpotlightThreshold, each with slightly lower values.
  if (dpi >= 96 && dpi <= 119) return vista ? 1060 : 1040;
  if (dpi >= 120 && dpi <= 143) return vista ? 1120 : 1100;
  if (dpi >= 144 && dpi <= 500) return vista ? 1230 : 1180;
  return 1040;
}

}  // namespace cv::view
