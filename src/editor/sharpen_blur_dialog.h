#pragma once
// The sharpen / blur dialog ("锐化 / 模糊"), which also serves oil painting ("油画") and sketch
// ("素描"): a preview of the visible part at 100 % or more, a navigator, zoom, the amount, a button
// that shows the original while held, keep settings, and a full-screen preview.
//
//   SharpenBlurDialog d(SharpenBlurDialog::Use::kOil, image, start);
//   if (d.ShowModal(owner) && d.outcome()) ... the result ...
#include <windows.h>

#include <optional>

#include "common/dialog.h"
#include "core/adjust/oil_sketch.h"
#include "editor/adjust_parts.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

class SharpenBlurDialog final : public win::OwnedDialog {
 public:
  enum class Use : int { kSharpenBlur = 0, kOil = 1, kSketch = 2 };
  struct Start {
    bool blur = false;
    int amount = 0;
    bool keep = true;
  };

  // `source`: kBgr24 or kBgra32; the selected area's copy or the whole image (sharpen / blur), the
  // whole image (oil painting, sketch).
  SharpenBlurDialog(Use use, const Image& source, Start start);
  ~SharpenBlurDialog() override;


  Use use() const { return use_; }
  bool blur() const { return blur_; }
  int amount() const { return amount_row_.value(); }
  bool keep() const { return keep_; }
  void SetAmount(int amount);
  // After OK with an amount: the processed source at its own size.
  std::optional<Result<Image>>& outcome() { return outcome_; }
  // The picture the preview shows now (the tests).
  const Image& shown() const { return shown_; }
  int zoom() const { return zoom_; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;
  void OnTimer(UINT_PTR id) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  Rect VisibleRect() const;
  void SetZoom(int zoom);
  void StepZoom(int direction);
  void ScrollBy(int dx, int dy);
  void ScheduleProcessing();
  void ProcessVisible();
  void ShowOriginal(bool on);
  void RenderShown(const Image& part, Rect part_rect, double part_scale);
  void UpdateNavigator();
  void UpdateZoomLabel();
  bool PaneKey(WPARAM vk);
  void PaneMouse(UINT msg, POINT p, WPARAM keys);
  void NavigatorMouse(UINT msg, POINT p, WPARAM keys);
  // The whole source processed (reusing the last result for the same settings); progress shown.
  Result<Image> ProcessWhole();
  void SetBusy(bool busy);
  void ShowFullScreen();

  Use use_;
  const Image& source_;
  Start start_;
  SliderRow amount_row_;
  bool blur_ = false;
  bool keep_ = true;
  int zoom_ = 100;
  double centre_x_ = 0, centre_y_ = 0;  // source pixel at the middle of the preview
  bool original_ = false;
  bool busy_ = false;
  Image work_;                          // oil painting and sketch: the work copy
  std::optional<adjust::SketchBase> sketch_;
  Image processed_part_;                // the last processed visible part
  Rect processed_rect_;                 // in source pixels
  double processed_scale_ = 1;          // work copy pixels per source pixel of that part
  Image shown_;                         // what the preview shows
  Image navigator_picture_;
  double navigator_scale_ = 1;
  POINT navigator_at_{};
  PicturePane pane_;
  PicturePane navigator_;
  POINT drag_from_{};
  bool dragging_ = false;
  // The last whole result and what it was made with.
  std::optional<Image> whole_;
  bool whole_blur_ = false;
  int whole_amount_ = -1;
  std::optional<Result<Image>> outcome_;
};

}  // namespace cv::editor
