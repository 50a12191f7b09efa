#pragma once
// The tips panels of the interactive overlays: two disabled child windows, one for the top-left and
// one for the bottom-right corner of the current monitor, that hold the tip lines and, for the
// rectangle and freehand overlays, the fivefold loupe and the coordinate readout. Which one shows
// follows the pointer (TipsPanels in the core).
#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "common/window.h"
#include "core/capture/overlay_common.h"

namespace cv::capture {

struct TipsLook {
  TipsPanelLayout layout;
  bool loupe = false;        // a 240 x 200 loupe and the readout bar above the tip lines
  int tips_height = 0;       // height of the coloured panel with the tip lines (loupe panels)
  // The tip lines of the top-left and the bottom-right panel (they may differ in spacing).
  std::vector<std::wstring> top_left_lines;
  std::vector<std::wstring> bottom_right_lines;
};

TipsLook RectangleTipsLook();
TipsLook FreehandTipsLook();
TipsLook WindowTipsLook();

class TipsPanelWindow final : public win::Window {
 public:
  TipsPanelWindow(const TipsLook& look, const std::vector<std::wstring>& lines) : look_(look), lines_(lines) {}

  bool Make(HWND parent);
  void SetReadout(const std::wstring& text);
  // The loupe enlarges the block around `centre` of `source` (a device context of `size`).
  void SetLoupe(HDC source, geo::Size size, geo::Point centre);

 protected:
  void OnPaint(HDC dc, const RECT& dirty) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void PaintLoupe(HDC dc);
  void PaintTips(HDC dc, const RECT& area);
  RECT LoupeRect() const { return RECT{2, 2, 2 + kLoupeView.width, 2 + kLoupeView.height}; }
  RECT ReadoutRect() const;

  const TipsLook& look_;
  std::vector<std::wstring> lines_;
  std::wstring readout_;
  HDC source_ = nullptr;
  geo::Size source_size_;
  geo::Point centre_{-1, -1};
  bool painting_ = false;
};

// Both panels of one overlay and the rule that picks the visible one.
class OverlayTips {
 public:
  explicit OverlayTips(TipsLook look);

  // Called from the overlay's creation: places both (hidden) on the pointer's monitor.
  void Create(HWND overlay, const DesktopLayout& desktop, int monitor);
  // On every pointer move (and after F1): shows, hides and moves the panels.
  void Update(const DesktopLayout& desktop, geo::Point pointer, bool tips_on);
  void HideAll();
  // Shows a panel again (the window overlay's highlight view hides them for a while).
  void Show(TipsPanel panel);
  TipsPanel visible() const { return tips_.visible(); }
  // The rule itself, for the window overlay's highlight view; Sync() then shows what it chose.
  TipsPanels& panels() { return tips_; }
  void Sync() { Apply(); }

  void SetReadout(const std::wstring& text);
  void SetLoupe(HDC source, geo::Size size, geo::Point centre);

 private:
  void Apply();
  TipsPanelWindow& Window(TipsPanel panel) { return panel == TipsPanel::kTopLeft ? top_left_ : bottom_right_; }

  TipsLook look_;
  TipsPanels tips_;
  TipsPanelWindow top_left_;
  TipsPanelWindow bottom_right_;
  TipsPanel shown_ = TipsPanel::kNone;
  int placed_monitor_ = -1;
};

}  // namespace cv::capture
