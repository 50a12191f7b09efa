#pragma once
// The join window ("多个图像并排合成为单一图像文件"): image files collected and ordered in the list,
// joined top to bottom or left to right into one image, previewed and saved through the editor's
// save path.
#include <optional>

#include "batch/batch_window.h"
#include "core/batch/join_images.h"
#include "core/image/image.h"

namespace cv::batch {

class TJoinImagesSBS final : public BatchWindow {
 public:
  explicit TJoinImagesSBS(BatchHost& host);
  // The joined image (composed first when needed); nothing when the list holds no readable image.
  const Image* Composed();

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  int LayOutOptions(int bottom, int width) override;
  void Action() override { Save(); }
  std::vector<int> RightButtons() const override;
  void ListChanged() override { composed_ = false; }

 private:
  JoinOptions ReadControls() const;
  void ShowRules();
  void Preview();
  void Save();
  void Store();

  Image result_;
  bool composed_ = false;
  bool filling_ = false;
  std::u16string last_saved_;
  int options_top_ = 0;
};

// "预览  (w x h)": the joined image in a zoomable view, maximised, until closed.
void ShowJoinPreview(HWND owner, const Image& image, bool horizontal, COLORREF background, bool chessboard);

}  // namespace cv::batch
