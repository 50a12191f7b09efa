#pragma once
// Rotate by any angle ("任意角度旋转"): before and after previews, the angle from -180 to 180 in
// tenths of a degree (slider, field, arrows, wheel), automatic cropping with or without the image's
// ratio, the fill colour, a full-screen preview, and the rotation itself with a progress bar.
//
//   RotateDialog d(image, {fill, crop, aspect}, editor_background);
//   if (d.ShowModal(owner) && d.outcome()) ... std::move(*d.outcome()) ...
#include <windows.h>

#include <optional>

#include "common/dialog.h"
#include "core/image/rotate.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

class RotateDialog final : public win::Dialog {
 public:
  struct Choice {
    COLORREF fill = 0xFFFFFF;
    bool auto_crop = false;
    bool keep_aspect = true;
  };
  enum : int {
    kSliderId = IDC_ROTATE_SLIDER, kAngleId = IDC_ROTATE_ANGLE, kSpinId = IDC_ROTATE_SPIN, kResetId = IDC_ROTATE_RESET,
    kCropId = IDC_ROTATE_CROP, kAspectId = IDC_ROTATE_ASPECT, kColourId = IDC_ROTATE_COLOUR,
  };

  RotateDialog(const Image& image, Choice start, COLORREF background)
      : image_(image), choice_(start), background_(background) {}
  ~RotateDialog() override;

  bool ShowModal(HWND owner);
  bool Open(HWND owner);  // the tests

  // The angle in tenths of a degree, and the choices as they stand.
  int tenths() const { return tenths_; }
  void SetTenths(int tenths);
  const Choice& choice() const { return choice_; }
  // The options a rotation by the current angle and choices uses.
  RotateOptions Options(Interpolation quality) const;
  // After OK with an angle: the rotated image or why there is none. Empty for angle 0 or Cancel.
  const std::optional<Result<Image>>& outcome() const { return outcome_; }
  std::optional<Result<Image>>& outcome() { return outcome_; }
  // Rotates the image as OK does (the progress bar runs meanwhile).
  void RunRotation();
  // The after preview's picture (the tests look at its size).
  const Image& after_preview() const { return after_; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;
  void OnTimer(UINT_PTR id) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void ShowAngle();
  void UpdateVisibility();
  void RefreshAfter();
  void SchedulePreview();
  void PaintPreview(const DRAWITEMSTRUCT& d, const Image& picture);
  void ShowFullScreen();
  Bgra FillColour() const;

  const Image& image_;
  Choice choice_;
  COLORREF background_;
  HWND owner_ = nullptr;
  int tenths_ = 0;
  bool updating_ = false;
  bool busy_ = false;
  Image before_;  // the image scaled into the before box (flattened onto the fill when clear)
  Image after_;
  std::optional<Result<Image>> outcome_;
};

}  // namespace cv::editor
