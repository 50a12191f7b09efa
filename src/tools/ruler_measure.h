#pragma once
// The ruler's two measuring modes over a frozen copy of the whole desktop: the distance between
// two points, or the size and area of a rectangle. The window's title carries the label shown, so
// anything that reads windows can read the measurement too.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "capture/screen_grab.h"
#include "common/window.h"
#include "core/capture/platform.h"
#include "core/geometry/geometry.h"
#include "core/tools/screen_ruler.h"
#include "tools/ruler_lens.h"

namespace cv::tools {

enum class RulerMeasureKind { kPointToPoint, kRectangle };

class RulerMeasure final : public win::Window {
 public:
  // `ended` runs once, when the mode ends (posted, so the window may be destroyed then).
  RulerMeasure(RulerMeasureKind kind, RulerUnit unit, int ppi10, bool with_lens, std::function<void()> ended);
  ~RulerMeasure() override;

  bool Open();  // grabs the desktop and covers it

 protected:
  void OnPaint(HDC dc, const RECT& dirty) override;
  bool OnMouse(UINT msg, POINT client, WPARAM keys) override;
  bool OnKeyDown(WPARAM vk, LPARAM flags) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  geo::Point Snapped(geo::Point desktop_point) const;
  void Press(geo::Point p);
  void Release(geo::Point p);
  void Move(geo::Point p);
  void End();
  std::wstring Label() const;
  void Redraw();
  void ShowLens(geo::Point p);

  RulerMeasureKind kind_;
  RulerUnit unit_;
  int ppi10_;
  bool with_lens_;
  std::function<void()> ended_;
  capture::FrozenScreen frozen_;
  DesktopLayout layout_;
  HDC frozen_dc_ = nullptr;
  HGDIOBJ frozen_old_ = nullptr;
  HDC back_dc_ = nullptr;
  HBITMAP back_bitmap_ = nullptr;
  HGDIOBJ back_old_ = nullptr;
  bool has_start_ = false;
  bool pressing_ = false;
  bool following_ = false;  // a click set the start: the second point follows until the next click
  bool ended_posted_ = false;
  geo::Point start_{};
  geo::Point end_{};
  geo::Point pointer_{};
  std::wstring title_;
  RulerLens lens_;
};

}  // namespace cv::tools
