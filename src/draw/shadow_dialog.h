#pragma once
// The shadow dialog of a tool page: offsets, blur and darkness of the tool's drop shadow.
#include <windows.h>

#include "common/dialog.h"
#include "core/draw/object.h"

namespace cv::draw {

class ShadowDialog final : public win::Dialog {
 public:
  ShadowDialog(Tool tool, ShadowValues start) : tool_(tool), values_(start) {}
  bool ShowModal(HWND owner);
  const ShadowValues& values() const { return values_; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  bool OnOk() override;

 private:
  void Show(const ShadowValues& v);
  Tool tool_;
  ShadowValues values_;
  bool syncing_ = false;
};

}  // namespace cv::draw
