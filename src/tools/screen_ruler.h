#pragma once
// The screen ruler: a borderless, optionally translucent window drawn as a ruler in pixels,
// centimetres or inches. A drag on a scale measures a span, a drag on the body moves it, a drag on
// an end resizes it; the context menu and keys choose unit, orientation, opacity, calibration,
// colour and stay-on-top. One ruler exists at a time; it remembers its place per desktop size.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "common/window.h"
#include "core/settings/settings_object.h"
#include "core/tools/screen_ruler.h"
#include "tools/ruler_lens.h"
#include "tools/ruler_measure.h"

namespace cv::tools {

class TScreenRuler final : public win::Window {
 public:
  // `store` writes the settings out; it runs after every change the ruler makes to them.
  TScreenRuler(TProgramSettings& settings, std::function<void()> store);
  ~TScreenRuler() override;

  bool Open(HWND home);  // creates and shows the window

 protected:
  bool OnCreate() override;
  void OnPaint(HDC dc, const RECT& dirty) override;
  void OnTimer(UINT_PTR id) override;
  bool OnMouse(UINT msg, POINT client, WPARAM keys) override;
  bool OnKeyDown(WPARAM vk, LPARAM flags) override;
  bool OnClose() override;
  void OnDestroy() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  enum class Drag { kNone, kSpan, kMove, kResizeStart, kResizeEnd };
  int Length() const;
  RulerUnit Unit() const;
  void ApplyPlace(const geo::Rect& r);
  void ApplyOpacity();
  void ApplyTopMost();
  void SavePlace();
  void SetOrientation(bool horizontal);
  void ResetPlace();
  void SetUnit(RulerUnit unit);
  void StepOpacity(int direction);
  void Calibrate();
  void ChooseColour();
  void ShowMenu(POINT screen);
  void MoveBy(int dx, int dy);
  void ResizeBy(int delta);
  void SetStartAt(int offset);
  void Redraw();
  void Paint(HDC dc, int width, int height);
  void PaintButtons(HDC dc);

  // The button strip: orientation, rectangle, point to point, options, minimize, close.
  static constexpr int kButtonCount = 6;
  RECT ButtonRect(int index) const;
  int ButtonAt(POINT client) const;  // -1 for none
  void PlaceButtonHints();
  void PressButton(int index);
  void UpdateLens();
  void StartMeasuring(RulerMeasureKind kind);
  void EndMeasuring();

  void Store();

  TProgramSettings& settings_;
  std::function<void()> store_;
  HWND home_ = nullptr;
  RulerTickTable ticks_;
  bool horizontal_ = true;
  int mark_a_ = -1;
  int mark_b_ = -1;
  int hover_ = -1;
  bool span_on_bottom_ = false;
  Drag drag_ = Drag::kNone;
  POINT drag_start_screen_{};
  RECT drag_start_rect_{};
  int press_mark_ = -1;
  bool menu_open_ = false;
  std::wstring shown_readout_;
  int hot_button_ = -1;
  int pressed_button_ = -1;
  HWND hints_ = nullptr;
  RulerLens lens_;
  std::unique_ptr<RulerMeasure> measure_;
};

// Opens the ruler, or brings the one already open to the front.
void ShowScreenRuler(TProgramSettings& settings, HWND home, std::function<void()> store);
// Closes an open ruler (saving its place), e.g. when the program ends.
void CloseScreenRuler();

}  // namespace cv::tools
