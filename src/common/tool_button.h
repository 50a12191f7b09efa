#pragma once
// A flat toolbar button of our own drawing: an image from a strip, an optional drop-down arrow,
// hover, pressed and checked looks, and a tooltip. Its control id is the command it sends to the
// parent as WM_COMMAND (BN_CLICKED), so tests can find it like any other control.
#include <windows.h>

#include <string>

#include "common/image_strip.h"
#include "common/look.h"
#include "common/window.h"

namespace cv::win {

class ToolButton : public Window {
 public:
  enum class Glyph { kImage, kMinimize, kClose };

  bool Create(HWND parent, int command_id, const RECT& rect, const ImageStrip* images, int image_index,
              const Look* look, Glyph glyph = Glyph::kImage, bool drop_down = false);
  void SetTooltip(HWND tooltip, const std::wstring& text);
  void SetChecked(bool checked);
  bool checked() const { return checked_; }
  void SetImage(int index);
  int command_id() const { return command_id_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint(HDC dc, const RECT& dirty) override;

 private:
  void Paint(HDC dc);
  int command_id_ = 0;
  const ImageStrip* images_ = nullptr;
  int image_index_ = -1;
  const Look* look_ = nullptr;
  Glyph glyph_ = Glyph::kImage;
  bool drop_down_ = false;
  bool hot_ = false;
  bool pressed_ = false;
  bool checked_ = false;
  bool tracking_ = false;
};

}  // namespace cv::win
