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
  // Another strip for the picture (a program picture made at run time); the strip must outlive
  // the button.
  void SetImage(const ImageStrip* images, int index);
  int command_id() const { return command_id_; }
  // A caption under the image (large toolbar buttons); bold for the editor's done buttons. Changing
  // the look swaps the colours, as a skin change does.
  void SetCaption(const std::wstring& caption, bool bold = false);
  const std::wstring& caption() const { return caption_; }
  void SetLook(const Look* look);
  // True when a click on the drop-down arrow part (the right 12 pixels at 96 DPI of a captioned drop-down
  // button) pressed it last; the face and the arrow may then do different things.
  bool arrow_clicked() const { return arrow_clicked_; }
  // The width a captioned button needs for its caption and image.
  static int CaptionedWidth(const std::wstring& caption, bool bold, int image_size, bool drop_down);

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
  std::wstring caption_;
  bool bold_ = false;
  bool arrow_clicked_ = false;
};

// The font of toolbar captions (one shared object; `bold` for done buttons).
HFONT ToolbarCaptionFont(bool bold);

}  // namespace cv::win
