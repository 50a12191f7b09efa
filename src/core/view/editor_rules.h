#pragma once
// Decisions of the editor that need no window: when to ask about unsaved changes, the recent-files
// list, which files the editor opens, where the editor window goes, and which toolbar buttons fit.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/view/view_mapping.h"

namespace cv::view {

// ---- Unsaved changes ----

enum class SaveMoment {
  kCloseEditor,
  kNewImage,       // a capture replaces the image
  kOpenOtherFile,  // Open, drop, a recent file, previous / next
  kStepPage,       // another page of a multi-page file replaces the edited one
};

struct PageFacts {
  bool has_undo_steps = false;
  bool has_floating_layer = false;
  bool has_file_name = false;
  bool view_empty = true;
  bool modified() const { return has_undo_steps || has_floating_layer; }
};

enum class SavePrompt {
  kNone,
  kChangedBeforeClose,     // "图像已被更改。…关闭编辑器前…"
  kChangedBeforeNewImage,  // "…获取新图像前…"
  kChangedBeforeOpen,      // "图像已被更改。…打开其他文件前…"
  kUnsavedBeforeOpen,      // "图像尚未保存。…打开其他文件前…"
  kChangedBeforePageStep,  // "…切换到其他页前…"
};

SavePrompt DecideSavePrompt(SaveMoment moment, const PageFacts& facts, bool remind_save);
// Whether a "Yes" to this prompt saves without letting the save close the editor.
bool SaveSuppressesAutoClose(SavePrompt prompt);

// ---- Files ----

// ".jpg .jpe .jpeg .bmp .gif .tif .tiff .png .pcx .tga", any letter case.
bool HasReadableImageExtension(std::u16string_view path);
bool HasPdfExtension(std::u16string_view path);
bool SamePath(std::u16string_view a, std::u16string_view b);  // ignoring ASCII case

// What a drop of `files` onto the view does: only the first file counts, and it must exist.
enum class DropAction { kRefuse, kOpenInEditor, kOpenWithShell };
DropAction DecideDrop(std::span<const std::u16string> files, const std::function<bool(const std::u16string&)>& exists);

// ---- Recent files ----

inline constexpr size_t kRecentFileLimit = 9;

// Opening or saving `path`: inserted at the top when not yet listed (the list keeps 9 entries);
// a listed file keeps its place. With `keep_recent_files` off the list is emptied instead.
void NoteRecentFile(std::vector<std::u16string>& list, const std::u16string& path, bool keep_recent_files);
std::optional<size_t> FindRecentFile(std::span<const std::u16string> list, std::u16string_view path);
// "1:  name.png".
std::u16string RecentFileCaption(size_t index, std::u16string_view path);
// Drops every entry whose file is gone; true when something was removed.
bool RemoveMissingRecentFiles(std::vector<std::u16string>& list,
                              const std::function<bool(const std::u16string&)>& exists);

enum class RecentStep { kPrevious, kNext };  // towards the first / the last entry
// Enabled: the open file is listed and is not the first (previous) or last (next) entry.
bool CanStepRecent(std::span<const std::u16string> list, std::u16string_view current, RecentStep step);
// The file previous / next opens: walking from the open file, skipping PDF and missing files.
std::optional<std::u16string> StepRecent(std::span<const std::u16string> list, std::u16string_view current,
                                         RecentStep step, const std::function<bool(const std::u16string&)>& exists);

// ---- Editor window geometry ----

struct Size2 {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size2&, const Size2&) = default;
};

// From the size of the capture panel's monitor.
Size2 DefaultEditorSize(int monitor_width, int monitor_height);

struct SavedEditorGeometry {  // lastX, lastY, lastWidth, lastHeight, lastScreenWidth, lastScreenHeight
  int x = 0, y = 0, width = 0, height = 0;
  int screen_width = 0, screen_height = 0;
  bool maximized = false;
};

struct EditorPlacement {
  IntRect normal;  // the restored rectangle
  bool maximized = false;
  bool from_saved = false;
};

// `desktop` is the virtual desktop, `monitors` every monitor, `panel_monitor` the index of the one
// holding the capture panel, `panel_work_area` where a default-sized window is centred.
EditorPlacement PlaceEditor(const SavedEditorGeometry& saved, const IntRect& desktop,
                            std::span<const IntRect> monitors, size_t panel_monitor, const IntRect& panel_work_area,
                            int primary_screen_width);

// What closing stores: `maximized` always; the rectangle and desktop size only when the normal
// rectangle is sound (left and top at most 100 outside the desktop, both sides above 100).
struct StoredEditorGeometry {
  bool maximized = false;
  std::optional<SavedEditorGeometry> rect;
};
StoredEditorGeometry GeometryToStore(const IntRect& normal, bool maximized, const IntRect& desktop);

// The monitor (index into `monitors`) a rectangle lies on most; the nearest when on none.
size_t MonitorOf(const IntRect& r, std::span<const IntRect> monitors);

// ---- Toolbar adaptation ----

// The Resize and E-mail buttons: monitors wider than 1024, or exactly 1024 at 96 DPI.
bool ShowResizeButton(int monitor_width, int dpi);
// Caption and Office buttons go on monitors narrower than 1024.
bool ShowCaptionAndOfficeButtons(int monitor_width);
// The toolbar width above which Spotlight and Blur are shown.
int SpotlightThreshold(int dpi, bool vista_or_later);
int BlurThreshold(int dpi, bool vista_or_later);

}  // namespace cv::view
