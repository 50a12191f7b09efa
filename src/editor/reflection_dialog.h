#pragma once
// The reflection ("倒影效果"): turn, reflection size, opacity, distance, background colour and a
// drop shadow, with a preview of the result. OK makes the reflection of the prepared picture at
// full size; the caller puts it in place of the page's image.
//
//   ReflectionDialog d(start, prepare);
//   if (d.ShowModal(owner) && d.outcome() && *d.outcome()) ... the result ...
#include <windows.h>

#include <array>
#include <functional>
#include <optional>

#include "common/dialog.h"
#include "core/adjust/reflection.h"
#include "editor/adjust_parts.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

class ReflectionDialog final : public win::OwnedDialog {
 public:
  struct Start {
    adjust::ReflectionOptions options;
    bool shadow = true;
  };
  // Makes the picture the reflection starts from: the page's image, with the drop shadow on the
  // given background when asked.
  using Prepare = std::function<Result<Image>(bool shadow, COLORREF background)>;

  ReflectionDialog(Start start, Prepare prepare);

  // The values as they stand (stored on every close, Cancel included).
  adjust::ReflectionOptions options() const;
  bool shadow() const { return shadow_; }
  // After OK: the finished reflection, or why it failed.
  std::optional<Result<Image>>& outcome() { return outcome_; }
  // The preview's zoom in percent (100..2000).
  int zoom() const { return zoom_; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnTimer(UINT_PTR id) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  bool OnOk() override;

 private:
  enum Row { kTurn, kSize, kOpacity, kDistance, kRows };
  void Changed();
  // The prepared picture again (shadow or background changed) and the preview's copy of it.
  void MakePrepared();
  void UpdatePreview();
  void SetZoom(int zoom);
  bool PaneKey(WPARAM vk);
  void ShowBusy(bool on);

  Start start_;
  Prepare prepare_;
  std::array<SliderRow, kRows> rows_;
  COLORREF background_ = RGB(255, 255, 255);
  bool shadow_ = true;
  int zoom_ = 100;
  PicturePane pane_;
  std::optional<Image> prepared_;  // full size
  std::optional<Image> small_;     // twice the size that fits the preview
  Image reflected_;                // the preview's reflection at 100 %
  Image shown_;                    // at the preview's zoom
  std::optional<Result<Image>> outcome_;
};

}  // namespace cv::editor
