#pragma once
// Where the capture panel's title strip, title buttons and toolbar items go, for a set of visible
// optional buttons and the small or big image size. Pure arithmetic, shared by the panel and tests.
#include <vector>

namespace cv {

enum class PanelItem {
  kOpenFile,
  kActiveWindow,
  kWindowObject,
  kRectangle,
  kFreehand,
  kFullScreen,
  kWeb,
  kFixed,
  kRecorder,
  kMagnifier,
  kPicker,
  kCrosshair,
  kRuler,
  kRepeat,
  kSeparator,
  kOutput,
  kSettings,
};

struct PanelVisibility {
  bool open_file = false;  // IncludeFileOpen
  bool fixed = true;       // IncludeFixed
  bool recorder = true;    // IncludeRecorder
  bool magnifier = false;  // IncludeMagnifier
  bool picker = false;     // IncludePicker
  bool crosshair = false;  // IncludeCrosshair
  bool ruler = false;      // IncludeRuler
  bool repeat = false;     // IncludeRepeatLast
  bool bigger_buttons = false;  // BiggerButtons
};

struct PanelRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool Contains(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
};

struct PanelLayoutItem {
  PanelItem item;
  PanelRect rect;  // in panel client coordinates
};

struct PanelLayout {
  int width = 0;
  int height = 0;
  int image_size = 16;        // 16 or 22
  PanelRect title;            // the title strip
  PanelRect title_icon;       // the first 18 pixels of the strip: opens the tray menu
  PanelRect minimize_button;  // 18 x 18 at width - 41
  PanelRect close_button;     // 18 x 18 at width - 23
  std::vector<PanelLayoutItem> items;  // left to right, separators included

  const PanelLayoutItem* Find(PanelItem item) const;
  const PanelLayoutItem* HitTest(int x, int y) const;  // a button under the point, never a separator
};

inline constexpr int kPanelTitleHeight = 22;
inline constexpr int kPanelBevel = 2;  // the lowered bevel around everything

int PanelWidth(const PanelVisibility& v);
PanelLayout ComputePanelLayout(const PanelVisibility& v);

}  // namespace cv
