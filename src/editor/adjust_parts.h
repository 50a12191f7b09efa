#pragma once
// Pieces shared by the adjustment dialogs: a pane that shows a ready-made picture and passes its
// mouse, wheel and keys on, and a slider row (slider, number box with arrows, reset button) kept in
// step with one value.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "common/window.h"
#include "core/image/image.h"

namespace cv::editor {

class PicturePane final : public win::Window {
 public:
  // Made over the frame control `frame_id` of `dialog`, which it hides.
  bool CreateOver(HWND dialog, int frame_id);
  // Shows `picture` (kBgr24 or kBgra32, drawn opaque) at `at` in the pane's client area; pixels
  // outside it show the background. The picture must outlive the pane's next paint.
  void Show(const Image* picture, POINT at);
  void set_background(COLORREF c) { background_ = c; }
  // Drawn on top: a rectangle (the navigator's visible part), or nothing when empty.
  void set_frame(RECT r) { frame_ = r; }
  SIZE client_size() const;

  std::function<void(UINT msg, POINT client, WPARAM keys)> on_mouse;
  std::function<void(int delta)> on_wheel;
  std::function<bool(WPARAM vk)> on_key;
  // Draws over the picture (labels).
  std::function<void(HDC dc)> on_overlay;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint(HDC dc, const RECT& dirty) override;
  bool OnMouse(UINT msg, POINT client, WPARAM keys) override;
  bool OnKeyDown(WPARAM vk, LPARAM flags) override;

 private:
  const Image* picture_ = nullptr;
  POINT at_{};
  COLORREF background_ = RGB(128, 128, 128);
  RECT frame_{};
};

// Copies `from` (kBgr24 or kBgra32, part `area` of it) into the kBgr24 `to` at `at`, enlarged or
// reduced by `zoom` percent with the nearest pixel; what falls outside `to` is cut off.
void BlitZoomed(ImageView to, ConstImageView from, Rect area, POINT at, double zoom);

// One value edited by a slider (its positions count from 0: trackbars do not all draw negative
// ranges well), a number box with up-down arrows and an "X" reset button that is
// visible while the value differs from neutral. Ids of absent controls are 0.
class SliderRow {
 public:
  struct Ids {
    int slider = 0, edit = 0, spin = 0, reset = 0;
  };
  SliderRow(Ids ids, int minimum, int maximum, int neutral)
      : ids_(ids), min_(minimum), max_(maximum), neutral_(neutral), value_(neutral) {}

  void Attach(HWND dialog);
  int value() const { return value_; }
  // Moves every control to `v` (limited to the range) without telling the owner.
  void Set(int v);
  // Routes a control's message; true when it was this row's and the value changed.
  bool OnScroll(HWND control);
  bool OnCommand(int id, int code);
  bool OnSpin(const NMUPDOWN& n);
  bool Owns(HWND control) const;
  const Ids& ids() const { return ids_; }

  // The text shown for a value and the value of a text (the gamma row shows hundredths).
  std::function<std::wstring(int)> format;
  std::function<bool(const std::wstring&, int&)> parse;
  // Arrows step the value by this much (the slider's own line size is 1).
  int spin_step = 1;

 private:
  void ShowText();
  void ShowReset();
  Ids ids_;
  int min_, max_, neutral_;
  int value_ = 0;
  HWND dialog_ = nullptr;
  bool updating_ = false;
};

// The wheel over a trackbar of `dialog` (at screen point `at`): the trackbar takes the focus and
// moves by one step, as if scrolled. True when there was one.
bool WheelOverSlider(HWND dialog, int delta, POINT at);

}  // namespace cv::editor
