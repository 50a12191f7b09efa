#pragma once
// The colour picker's result window ("屏幕取色器"): the picked colour, adjustable with an HSV box or
// the red, green and blue fields, copied in three text forms, or replaced by picking again.
#include <windows.h>

#include <string>

#include "common/dialog.h"
#include "core/tools/colour_picker.h"

namespace cv::tools {

class TColorPickerShow final : public win::Dialog {
 public:
  // Centred on `monitor`; `mark_pick`: "拾取其他颜色" takes the focus (it was used last time).
  TColorPickerShow(uint32_t picked, RECT monitor, bool mark_pick)
      : picked_(picked), new_colour_(picked), monitor_(monitor), mark_pick_(mark_pick) {}

  void ShowModal(HWND owner);
  bool pick_again() const { return again_; }
  uint32_t new_colour() const { return new_colour_; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void OnTimer(UINT_PTR id) override;

 private:
  static LRESULT CALLBACK BoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
  void BoxAt(POINT p, bool hue_strip);
  void DrawBox(HDC dc, const RECT& r);
  void Fill();           // the fields from the new colour
  void ShowNewColour();  // the swatch and the box
  void Copy(int field);
  void Changed(const wchar_t* source);

  uint32_t picked_;
  uint32_t new_colour_;
  Hsv hsv_;
  RECT monitor_;
  bool mark_pick_;
  bool again_ = false;
  bool filling_ = false;
  bool in_timer_ = false;
  bool dragging_hue_ = false;
  std::wstring pending_;  // "HSV" or "TEXT" while a change waits for the timer
};

}  // namespace cv::tools
