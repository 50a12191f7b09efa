#pragma once
// The adjust-colours window ("调整颜色"): eight adjustments with sliders, a preview in actual size,
// best fit or side by side, processed on the user-interface thread for the visible part first and
// by a background pass for the rest.
//
//   AdjustColoursDialog d(image, start);
//   if (d.ShowModal(owner) && d.outcome()) ... the adjusted image ...
#include <windows.h>

#include <array>
#include <optional>

#include "common/dialog.h"
#include "core/adjust/background_pass.h"
#include "core/adjust/colour_adjust.h"
#include "editor/adjust_parts.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

class AdjustColoursDialog final : public win::OwnedDialog {
 public:
  enum class Mode : int { kActualSize = 1, kBestFit = 2, kSideBySide = 3 };
  struct Start {
    adjust::ColourAdjustment values;  // shown when `keep` is on
    bool keep = false;                // the "保存设置" box
    Mode mode = Mode::kBestFit;
  };

  // `source`: kBgr24 or kBgra32, the selected area's copy or the whole image.
  AdjustColoursDialog(const Image& source, Start start);
  ~AdjustColoursDialog() override;


  adjust::ColourAdjustment values() const;
  void SetValues(const adjust::ColourAdjustment& a);
  bool keep() const { return keep_; }
  Mode mode() const { return mode_; }
  // After OK with something to change: the adjusted source.
  std::optional<Result<Image>>& outcome() { return outcome_; }
  // What the preview holds (the tests): the adjusted preview picture once processing has ended.
  const Image& preview() const { return preview_out_; }
  bool processing() const { return pass_.running(); }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;
  void OnTimer(UINT_PTR id) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  enum Row { kBrightness, kContrast, kGamma, kRed, kGreen, kBlue, kHue, kSaturation, kRows };
  void LayOut();
  void SetMode(Mode mode);
  void PreparePreview();
  const Image& PreviewSource() const;
  Rect VisibleRect() const;
  void Changed();
  void StopWork();
  void StartProcessing();
  void Compose();
  void DrawLabels(HDC dc);
  void SetZoom(int zoom);
  void ScrollBy(int dx, int dy);
  bool PaneKey(WPARAM vk);
  void UpdateZoomLabel();
  void ShowOriginal(bool on);
  void ResetAll();
  bool FieldHasFocus() const;

  const Image& source_;
  Start start_;
  std::array<SliderRow, kRows> rows_;
  bool keep_ = false;
  Mode mode_ = Mode::kBestFit;
  int zoom_ = 100;        // actual-size mode
  POINT scroll_{};        // actual-size mode: source pixel at the top-left of the view
  bool original_ = false;
  bool busy_ = false;
  adjust::ChannelMeans source_means_;
  std::optional<Image> fit_copy_;   // reduced copies, made once
  std::optional<Image> side_copy_;
  Image preview_out_;               // the adjusted preview picture
  Rect first_done_;                 // the part done on this thread before the background pass
  adjust::ColourAdjustment pending_;
  adjust::BackgroundPass pass_;
  Image shown_;
  PicturePane pane_;
  int strip_height_ = 0;
  std::optional<Result<Image>> outcome_;
};

}  // namespace cv::editor
