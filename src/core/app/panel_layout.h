#pragma once
// Where the capture panel's title strip, title buttons and toolbar items go, for a set of visible
// optional buttons, the small or big image size and the screen's DPI. Pure arithmetic, shared by the
// panel and tests. Every measure is written for 96 DPI and scaled piece by piece, so the row still
// ends exactly at the bevel at any DPI.
#include <vector>

#include "core/geometry/dpi_scale.h"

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
  geo::DpiScale scale;
  int width = 0;
  int height = 0;
  int image_size = 16;        // the toolbar pictures: 16 or 22 at 96 DPI, scaled
  PanelRect title;            // the title strip
  PanelRect title_icon;       // the first 18 pixels of the strip: opens the tray menu
  PanelRect app_icon;         // the program's 16 x 16 icon, inside title_icon
  PanelRect caption;          // the title text, up to the minimize button
  PanelRect minimize_button;  // 18 x 18 at width - 41, left of the close button
  PanelRect close_button;     // 18 x 18 at width - 23
  int separator_inset = 4;    // the separator lines stop this far from the row's top and bottom
  std::vector<PanelLayoutItem> items;  // left to right, separators included

  const PanelLayoutItem* Find(PanelItem item) const;
  const PanelLayoutItem* HitTest(int x, int y) const;  // a button under the point, never a separator
};

// At 96 DPI.
inline constexpr int kPanelTitleHeight = 22;
inline constexpr int kPanelBevel = 2;  // the lowered bevel around everything

int PanelWidth(const PanelVisibility& v, geo::DpiScale scale);
// The size of the toolbar pictures: 16 or, with bigger buttons, 22 pixels at 96 DPI.
int PanelImageSize(bool bigger_buttons, geo::DpiScale scale);
PanelLayout ComputePanelLayout(const PanelVisibility& v, geo::DpiScale scale);

}  // namespace cv
