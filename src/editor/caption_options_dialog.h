#pragma once
// The caption options ("标题"): header parts, colours, border, font, alignment, position and gap,
// with a preview of the band. Settings mode (from the capture panel's output menu) also offers the
// automatic caption; editor mode (from the caption prompt) hides those two boxes.
#include <windows.h>

#include <string>

#include "common/app_settings.h"
#include "common/dialog.h"
#include "core/effects/caption_layout.h"

namespace cv::editor {

class CaptionOptionsDialog final : public win::Dialog {
 public:
  enum class Mode { kSettings, kEditor };
  CaptionOptionsDialog(AppSettings& settings, Mode mode) : settings_(settings), mode_(mode) {}

  // True for OK, after the choices were stored in the settings.
  bool ShowModal(HWND owner);
  bool Open(HWND owner);  // the tests

  // The font label: name, size and the styles in words.
  static std::wstring FontDescription(const effects::CaptionFont& font);

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void Load(bool reset);
  void ShowChoices();
  void UpdateVisibility();
  void ReadFields();
  void DrawPreview(const DRAWITEMSTRUCT& d);
  void ChooseFontAndColour();

  AppSettings& settings_;
  Mode mode_;
  HWND owner_ = nullptr;
  HWND hints_ = nullptr;
  bool loading_ = false;
  static constexpr int kMinPreviewWidth = 100;
  SYSTEMTIME opened_{};
  // The choices while the dialog is up.
  bool use_ = false, no_ask_ = false, computer_ = false, user_ = false, date_ = true;
  effects::CaptionStyle style_;
};

}  // namespace cv::editor
