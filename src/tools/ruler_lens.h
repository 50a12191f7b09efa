#pragma once
// The ruler's side magnifier: a small window at a corner of the monitor that shows the pixels
// round the pointer five times enlarged, the value being measured and a few lines of help.
#include <windows.h>

#include <string>
#include <vector>

#include "common/window.h"

namespace cv::tools {

class RulerLens final : public win::Window {
 public:
  RulerLens() = default;
  ~RulerLens() override;

  // Shows the lens for `pointer` (screen coordinates) on the monitor `monitor`. `source` is a DC
  // holding the pixels to enlarge, with its (0, 0) at `source_origin` on the screen (the screen's
  // own DC with origin 0, 0, or a frozen copy of the desktop).
  void Show(const RECT& monitor, POINT pointer, HDC source, POINT source_origin, const std::wstring& value,
            const std::vector<std::wstring>& help);
  void Hide();
  bool shown() const { return hwnd() && IsWindowVisible(hwnd()); }

 protected:
  void OnPaint(HDC dc, const RECT& dirty) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool Ensure();
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
};

}  // namespace cv::tools
