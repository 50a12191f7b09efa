#include "core/app/panel_layout.h"

namespace cv {

namespace {

struct Metrics {
  int base_width;     // the panel with no optional button
  int button;         // one toolbar button
  int toolbar_height;
  int separator;
  int output;         // the output button with its drop-down arrow
  int image;
};

Metrics MetricsFor(bool big) {
  if (big) return {261, 29, 30, 8, 44, 22};
  return {213, 23, 24, 7, 37, 16};
}

int OptionalCount(const PanelVisibility& v) {
  return v.open_file + v.fixed + v.recorder + v.magnifier + v.picker + v.crosshair + v.ruler + v.repeat;
}

}  // namespace

int PanelWidth(const PanelVisibility& v) {
  const Metrics m = MetricsFor(v.bigger_buttons);
  return m.base_width + m.button * OptionalCount(v);
}

const PanelLayoutItem* PanelLayout::Find(PanelItem item) const {
  for (const auto& i : items)
    if (i.item == item) return &i;
  return nullptr;
}

const PanelLayoutItem* PanelLayout::HitTest(int x, int y) const {
  for (const auto& i : items)
    if (i.item != PanelItem::kSeparator && i.rect.Contains(x, y)) return &i;
  return nullptr;
}

PanelLayout ComputePanelLayout(const PanelVisibility& v) {
  const Metrics m = MetricsFor(v.bigger_buttons);
  PanelLayout l;
  l.width = PanelWidth(v);
  l.height = m.toolbar_height + kPanelTitleHeight + 2 * kPanelBevel;
  l.image_size = m.image;
  l.title = {kPanelBevel, kPanelBevel, l.width - 2 * kPanelBevel, kPanelTitleHeight};
  l.title_icon = {kPanelBevel, kPanelBevel, 18, kPanelTitleHeight};
  l.minimize_button = {l.width - 41, kPanelBevel + 2, 18, 18};
  l.close_button = {l.width - 23, kPanelBevel + 2, 18, 18};

  const int top = kPanelBevel + kPanelTitleHeight;
  int x = kPanelBevel;
  const auto add = [&](PanelItem item, int width) {
    l.items.push_back({item, {x, top, width, m.toolbar_height}});
    x += width;
  };
  const auto button = [&](PanelItem item, bool shown) {
    if (shown) add(item, m.button);
  };
  button(PanelItem::kOpenFile, v.open_file);
  button(PanelItem::kActiveWindow, true);
  button(PanelItem::kWindowObject, true);
  button(PanelItem::kRectangle, true);
  button(PanelItem::kFreehand, true);
  button(PanelItem::kFullScreen, true);
  button(PanelItem::kWeb, true);
  button(PanelItem::kFixed, v.fixed);
  button(PanelItem::kRecorder, v.recorder);
  button(PanelItem::kMagnifier, v.magnifier);
  button(PanelItem::kPicker, v.picker);
  button(PanelItem::kCrosshair, v.crosshair);
  button(PanelItem::kRuler, v.ruler);
  button(PanelItem::kRepeat, v.repeat);
  add(PanelItem::kSeparator, m.separator);
  add(PanelItem::kOutput, m.output);
  add(PanelItem::kSeparator, m.separator);
  // The settings button takes what is left of the row, so the row always ends at the bevel.
  add(PanelItem::kSettings, l.width - kPanelBevel - x);
  return l;
}

}  // namespace cv
