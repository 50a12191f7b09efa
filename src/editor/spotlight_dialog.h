#pragma once
// The spotlight's options ("聚光灯"): background brightening, background blur, edge blur and the
// greyscale background.
#include <windows.h>

#include <array>

#include "common/dialog.h"
#include "core/adjust/spotlight.h"
#include "editor/adjust_parts.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

class SpotlightDialog final : public win::OwnedDialog {
 public:
  explicit SpotlightDialog(adjust::SpotlightOptions start);
  // The values as they stand (stored on every close, Cancel included).
  adjust::SpotlightOptions options() const;

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  enum Row { kBrighten, kBlur, kEdge, kRows };
  adjust::SpotlightOptions start_;
  std::array<SliderRow, kRows> rows_;
  bool grey_ = false;
};

// What the dialog opens with: stored brightening, blur and greyscale all zero or off make the
// brightening -5; each value is limited to its range.
adjust::SpotlightOptions SpotlightStart(int edge, int dark, int blur, bool grey);

}  // namespace cv::editor
