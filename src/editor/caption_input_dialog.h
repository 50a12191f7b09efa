#pragma once
// The caption prompt ("标题"): the user's caption text, whether to keep it for next time, and a way
// to the caption options. Fill the public fields, ShowModal, read `text`.
#include <windows.h>

#include <string>

#include "common/app_settings.h"
#include "common/dialog.h"

namespace cv::editor {

class CaptionInputDialog final : public win::Dialog {
 public:
  explicit CaptionInputDialog(AppSettings& settings) : settings_(settings) {}

  // In: the text the box starts with; whether OK reads "更新" (an existing band will be replaced);
  // whether the prompt gets a taskbar button of its own (captures, when the panel is hidden).
  std::u16string text;
  bool update = false;
  bool own_taskbar_button = false;

  // True for OK; `text` then holds what was typed. CaptionKeepIt and CaptionText are stored on
  // either way out.
  bool ShowModal(HWND owner);
  bool Open(HWND owner);  // the tests

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void StoreKeep();
  AppSettings& settings_;
  HWND owner_ = nullptr;
  bool activated_ = false;
};

}  // namespace cv::editor
