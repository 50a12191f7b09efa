#pragma once
// What the batch tools' windows share: the image list in its frame, "添加", "移除" and "编辑", the
// tip, the progress row, files dropped on the window, the keys (Esc closes, Ctrl+S runs the
// window's action), the size that follows the monitor, and the "created" box.
#include <windows.h>

#include <string>
#include <vector>

#include "batch/thumbnail_list.h"
#include "common/app_settings.h"
#include "common/dialog.h"
#include "core/text/texts.h"

namespace cv::batch {

// What the batch windows need from the program around them.
class BatchHost {
 public:
  virtual ~BatchHost() = default;
  virtual AppSettings& Settings() = 0;
  // Opens the file in the editor and returns when the editor is closed.
  virtual void EditFile(const std::u16string& path) = 0;
};

class BatchWindow : public win::Dialog {
 public:
  // `min_width`: the least width on a large monitor; `height` at 96 DPI.
  BatchWindow(BatchHost& host, const wchar_t* window_class, int template_id, int min_width, int height,
              TextId loading_label, TextId tip);
  ~BatchWindow() override;

  void ShowModal(HWND owner);
  ThumbnailList& list() { return list_; }
  // Adds files as the add dialog does (sorted, filtered), with the loading progress.
  void AddFiles(std::vector<std::u16string> chosen);

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  void OnTimer(UINT_PTR id) override;

  // The window's own controls: laid out in the band above the buttons (returns the band's top), and
  // the action Ctrl+S runs.
  virtual int LayOutOptions(int bottom, int width) { return bottom; }
  virtual void Action() = 0;
  // The right-hand buttons, rightmost first.
  virtual std::vector<int> RightButtons() const = 0;
  virtual void ListChanged() {}

  BatchHost& host_;
  TProgramSettings& settings() { return host_.Settings().program; }

  // The progress row in place of the tip; the window is disabled meanwhile (except the list's
  // painting) and the caption may show the percentage.
  void BeginProgress(TextId label, int steps, bool percent_in_caption);
  void StepProgress();
  void EndProgress();
  bool working() const { return working_; }

  // The "created" box for a written file, naming any images that were left out; opens the folder
  // when its box is ticked.
  void ShowCreated(const std::u16string& path, const std::vector<std::u16string>& skipped);

  void LayOut();
  void Refresh();  // caption of the frame, tip, buttons

 private:
  void AddCommand();
  void RemoveCommand();
  void EditCommand();
  static LRESULT CALLBACK KeyFilter(int code, WPARAM wp, LPARAM lp);

  const wchar_t* window_class_;
  int template_id_;
  int min_width_;
  int height_;
  TextId loading_label_;
  TextId tip_;
  ThumbnailList list_;
  bool working_ = false;
  int progress_steps_ = 0;
  int progress_position_ = 0;
  bool percent_in_caption_ = false;
  std::wstring caption_;
  HHOOK key_filter_ = nullptr;
};

}  // namespace cv::batch
