#pragma once
// The records a capture leaves behind: the repeat record (what "repeat last capture" takes again),
// the capture shape regions (which pixels of the result are window or outline pixels), the effects
// background colour, the caption record and the capture result handed to the output.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/capture/platform.h"
#include "core/output/destinations.h"

namespace cv {

enum class RepeatKind {
  kScrolling = -1,  // not repeatable
  kNone = 0,
  kWindow = 1,
  kRectangle = 2,
  kFreehand = 3,
  kWindows = 4,
  kFixed = 5,
};

inline constexpr size_t kMaxRepeatWindows = 50;

struct RepeatRecord {
  RepeatKind kind = RepeatKind::kNone;
  WindowHandle window = 0;            // kWindow
  std::vector<WindowHandle> windows;  // kWindows, at most kMaxRepeatWindows
  geo::Rect area;                     // kRectangle, kFixed: desktop-relative, right and bottom
                                      // exclusive; a fixed region may reach past the desktop
  std::vector<geo::Point> polygon;    // kFreehand, at least 3 points
  geo::Rect desktop;                  // the virtual desktop (screen) when the record was written

  // Each capture mode writes the record this way when it succeeds.
  void SetWindow(const DesktopLayout& d, WindowHandle w);
  void SetRectangle(const DesktopLayout& d, const geo::Rect& relative_area);
  void SetFixed(const DesktopLayout& d, const geo::Rect& relative_area);
  // Fewer than 3 points leave nothing to repeat.
  void SetFreehand(const DesktopLayout& d, std::span<const geo::Point> points);
  // Keeps the first 50 handles; none leaves nothing to repeat.
  void SetWindows(const DesktopLayout& d, std::span<const WindowHandle> handles);
  void SetScrolling(const DesktopLayout& d);

  // The repeat button is enabled while this holds.
  bool RepeatPossible(const DesktopLayout& d) const;
};

// Checks the record before a repeat; an invalid record is reset to kNone (and the caller disables
// the repeat button). Windows that were closed since, or a changed desktop, make it invalid.
bool ValidateRepeatRecord(RepeatRecord& record, const DesktopLayout& d, WindowQuery& windows);

// The area a full-screen capture records: the monitor it took, or the whole desktop when the whole
// desktop was taken or the monitor rectangle is unusable.
geo::Rect FullScreenRepeatArea(const DesktopLayout& d, const geo::Rect& monitor_screen, bool whole_desktop);

// Which pixels of the last capture result belong to captured windows or to a freehand shape.
class ShapeRegions {
 public:
  static constexpr size_t kMaxRegions = 500;

  void Clear();
  // False (and nothing kept) when 500 regions are held already or the region is empty.
  bool Add(geo::Region region);
  // Remembers (0, 0, width, height) of the result when at least one region is held.
  void RecordResultSize(geo::Size size);

  const std::vector<geo::Region>& regions() const { return regions_; }
  size_t count() const { return regions_.size(); }
  const std::optional<geo::Rect>& result_rect() const { return result_rect_; }

 private:
  std::vector<geo::Region> regions_;
  std::optional<geo::Rect> result_rect_;
};

// Colours are 0x00BBGGRR.
inline constexpr uint32_t kEffectsBlue = 0xB14D11;  // red 17, green 77, blue 177
inline constexpr uint32_t kWhite = 0xFFFFFF;

struct EffectsSwitches {
  bool use_effects = false;  // UseEffects
  bool drop_shadow = false;  // UseDropShadow
  bool frame = false;        // UseFrame
  bool torn_edge = false;    // UseTornEdge
  bool fade_edge = false;    // UseFadeEdge
};
EffectsSwitches EffectsSwitchesOf(const TProgramSettings& s);

enum class CaptureMode {
  kActiveWindow,
  kWindowObject,
  kRectangle,
  kFreehand,
  kFullScreen,
  kFixed,
  kRepeat,
  kScrolling,
};

// The colour outside the captured shapes inside the result: the edge effects' blue when they will
// run and need to tell the background apart, white otherwise. The active window also counts the
// fade edge; the other shape captures do not.
uint32_t ShapeFillColour(CaptureMode mode, const EffectsSwitches& s);
// The same for a repeat of the given kind (kinds 3 and 4 as the shape captures, 1 as the active
// window; the other kinds have no outside).
uint32_t RepeatFillColour(RepeatKind kind, const EffectsSwitches& s);
// The effects background colour a capture leaves for the edge effects: the fill colour for shape
// captures, always the blue for rectangle, fixed-region, full-screen and repeat captures.
uint32_t EffectsBackgroundColour(CaptureMode mode, const EffectsSwitches& s);

// The resolution written into a captured image: the screen's when asked, else the DPI setting,
// which falls back to the screen's when it is outside 10..5000.
int CaptureDpi(bool use_screen_dpi, int dpi_setting, int screen_dpi);

// The last caption drawn; the editor replaces it from this.
struct CaptionRecord {
  std::u16string user_text;
  int height_before = 0;
  int height_after = 0;
  bool bottom = false;
  void Clear() { *this = {}; }
};

// The delivery destinations (CaptureDestination) are the output's own codes.


// What a finished capture hands to the output, apart from the image itself.
struct CaptureResult {
  geo::Size image_size;
  int dpi = 96;
  CaptionRecord caption;
  ShapeRegions shapes;
  uint32_t effects_background = kWhite;
  WindowHandle remembered_foreground = 0;
  bool whole_area = false;
  int destination = 0;  // CaptureDestination
  bool preview_in_editor = false;
  bool auto_copy_to_clipboard = false;

  // After a capture that selected nothing interactively, the program must win the foreground
  // before delivering, except for destinations that never show a window of ours.
  bool NeedsForeground() const;
  // AutoCopyToClipboard copies the image as well, except when the clipboard is the destination;
  // for the Office destinations only when the editor previews first.
  bool AlsoCopiesToClipboard() const;
  // A clipboard capture without preview gives the focus back at once.
  bool RestoresForegroundAtOnce() const;
};

// The 2 x 2 window used to win the foreground sits in the first monitor's lower right corner
// (higher up on Windows 8 and later, clear of the corner that opens the charms).
geo::Rect ForegroundPixelRect(const geo::Rect& first_monitor, bool win8_or_later);

}  // namespace cv
