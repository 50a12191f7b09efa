/*
 * Computes the capture panel's size and the rectangles of its title parts and toolbar items from
 * the visibility flags, the button size and a DPI scale. MetricsFor picks the 96-DPI measures for
 * small or big buttons. PanelWidth sums those measures after scaling each one, and
 * ComputePanelLayout lays the items out left to right from the bevel so that the last item ends at
 * the width minus the bevel. Find and HitTest then look items up in that list.
 */
#include "core/app/panel_layout.h"

namespace cv {

namespace {

// At 96 DPI.
struct Metrics {
  int button;         // one toolbar button
  int toolbar_height;
  int separator;
  int output;         // the output button with its drop-down arrow
  int settings;       // the settings button at the end of the row
  int image;
};

Metrics MetricsFor(bool big) {
  if (big) return {29, 30, 8, 44, 23, 22};
  return {23, 24, 7, 37, 20, 16};
}

constexpr int kFixedButtons = 6;  // the capture buttons that are always there

int OptionalCount(const PanelVisibility& v) {
  // Each true flag counts as 1.
  return v.open_file + v.fixed + v.recorder + v.magnifier + v.picker + v.crosshair + v.ruler + v.repeat;
}

}  // namespace

int PanelWidth(const PanelVisibility& v, geo::DpiScale scale) {
  // Example at 96 DPI with small buttons and only the fixed and recorder buttons shown: 2*2 + 23*8
  // + 2*7 + 37 + 20 = 259, the same result ToolbarWidthFor gives in the settings form.
  const Metrics m = MetricsFor(v.bigger_buttons);
  // Summed from the scaled parts rather than scaled as a whole, so the parts fill it exactly.
  return 2 * scale(kPanelBevel) + scale(m.button) * (kFixedButtons + OptionalCount(v)) + 2 * scale(m.separator) +
         scale(m.output) + scale(m.settings);
}

int PanelImageSize(bool bigger_buttons, geo::DpiScale scale) { return scale(MetricsFor(bigger_buttons).image); }

const PanelLayoutItem* PanelLayout::Find(PanelItem item) const {
  // Returns the first match, so for kSeparator it gives the separator before the output button.
  for (const auto& i : items)
    if (i.item == item) return &i;
  return nullptr;
}

const PanelLayoutItem* PanelLayout::HitTest(int x, int y) const {
  // Rectangles are half-open, so a point on an edge shared by two items belongs to the right-hand
  // item.
  for (const auto& i : items)
    if (i.item != PanelItem::kSeparator && i.rect.Contains(x, y)) return &i;
  return nullptr;
}

PanelLayout ComputePanelLayout(const PanelVisibility& v, geo::DpiScale scale) {
  const Metrics m = MetricsFor(v.bigger_buttons);
  const int bevel = scale(kPanelBevel);
  const int title_height = scale(kPanelTitleHeight);
  const int toolbar_height = scale(m.toolbar_height);
  PanelLayout l;
  l.scale = scale;
  l.width = PanelWidth(v, scale);
  // Example at 96 DPI with small buttons: 24 + 22 + 2*2 = 50.
  l.height = toolbar_height + title_height + 2 * bevel;
  l.image_size = PanelImageSize(v.bigger_buttons, scale);
  l.title = {bevel, bevel, l.width - 2 * bevel, title_height};
  l.title_icon = {bevel, bevel, scale(18), title_height};
  l.app_icon = {bevel + scale(2), bevel + scale(3), scale(16), scale(16)};
  // The minimize button sits right against the close button at any DPI.
  const int button = scale(18);
  l.close_button = {l.width - scale(23), bevel + scale(2), button, button};
  // At 96 DPI the close button starts at width - 23 and the minimize button at width - 41; the
  // caption stops 4 pixels short of the minimize button.
  l.minimize_button = {l.close_button.left - button, l.close_button.top, button, button};
  const int caption_left = bevel + scale(22);
  l.caption = {caption_left, bevel, l.minimize_button.left - scale(4) - caption_left, title_height};
  l.separator_inset = scale(4);

  const int top = bevel + title_height;
  // Items start at the left bevel, and each add moves x right by the item's width; hidden optional
  // buttons take no space.
  int x = bevel;
  const auto add = [&](PanelItem item, int width) {
    l.items.push_back({item, {x, top, width, toolbar_height}});
    x += width;
  };
  const auto add_button = [&](PanelItem item, bool shown) {
    if (shown) add(item, scale(m.button));
  };
  // The order of these calls sets the row's order, and the buttons added must agree with
  // PanelWidth's count: six fixed buttons (active window through web) plus each optional button
  // that is shown.
  add_button(PanelItem::kOpenFile, v.open_file);
  add_button(PanelItem::kActiveWindow, true);
  add_button(PanelItem::kWindowObject, true);
  add_button(PanelItem::kRectangle, true);
  add_button(PanelItem::kFreehand, true);
  add_button(PanelItem::kFullScreen, true);
  add_button(PanelItem::kWeb, true);
  add_button(PanelItem::kFixed, v.fixed);
  add_button(PanelItem::kRecorder, v.recorder);
  add_button(PanelItem::kMagnifier, v.magnifier);
  add_button(PanelItem::kPicker, v.picker);
  add_button(PanelItem::kCrosshair, v.crosshair);
  add_button(PanelItem::kRuler, v.ruler);
  add_button(PanelItem::kRepeat, v.repeat);
  add(PanelItem::kSeparator, scale(m.separator));
  add(PanelItem::kOutput, scale(m.output));
  add(PanelItem::kSeparator, scale(m.separator));
  add(PanelItem::kSettings, scale(m.settings));
  return l;
}

}  // namespace cv
