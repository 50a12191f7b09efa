#pragma once
// The batch tools' image list: thumbnails of image files side by side on white, each with its file
// name, scrolled sideways. Several can be selected (Ctrl and Shift as usual, Ctrl+A, Ctrl+D); a
// press moved more than 20 pixels drags the selected ones to a new place, shown by a red insertion
// bar, and scrolls the list while the pointer rests near its left or right edge. Thumbnails are
// made on a worker thread, so a list of hundreds of photos stays responsive while it fills.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/window.h"

namespace cv::batch {

class ThumbnailList final : public win::Window {
 public:
  static constexpr int kThumbWidth = 170;
  static constexpr int kThumbHeight = 150;

  ThumbnailList();
  ~ThumbnailList() override;

  bool Create(HWND parent, int control_id, const RECT& rect);

  // What the owner hears about: the order or the selection changed, an edit was asked for (a
  // double click on a selected thumbnail), Del was pressed.
  std::function<void()> on_changed;
  std::function<void()> on_edit;
  std::function<void()> on_delete;

  void Add(const std::u16string& path);  // at the end; the list scrolls there
  void RemoveSelected();
  void SelectAll(bool on);
  // The files in their order, and the first selected one (-1 for none).
  std::vector<std::u16string> Paths() const;
  int count() const { return static_cast<int>(items_.size()); }
  int FirstSelected() const;
  // Makes the thumbnail of item `index` again (after its file was edited).
  void Reload(int index);
  // While the owner works on the list, the keys and the mouse leave it alone.
  void SetBusy(bool busy) { busy_ = busy; }

  // For the tests: whether every thumbnail has been made.
  bool AllThumbnailsReady() const;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint(HDC dc, const RECT& dirty) override;
  void OnSize(int width, int height) override;
  void OnTimer(UINT_PTR id) override;
  bool OnMouse(UINT msg, POINT client, WPARAM keys) override;
  bool OnKeyDown(WPARAM vk, LPARAM flags) override;

 private:
  struct Item {
    int id = 0;
    std::u16string path;
    HBITMAP thumb = nullptr;  // 32-bit top-down, at most kThumbWidth x kThumbHeight
    int thumb_width = 0;
    int thumb_height = 0;
    bool ready = false;  // the worker has answered (thumb stays null for a file it could not read)
    bool selected = false;
  };
  struct Made {
    int id = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgrx;  // top-down rows of 4 bytes per pixel
  };

  int BoxWidth() const;
  int BoxHeight() const;
  int CellWidth() const;
  int CellHeight() const;
  int ItemAt(POINT client) const;  // -1 when not on a thumbnail
  int GapAt(POINT client) const;
  int ContentWidth() const;
  void ScrollTo(int x);
  void UpdateScrollBar();
  void Request(const Item& item);
  void WorkerLoop();
  void TakeMade();
  void EndDrag(bool drop);
  void Changed();

  std::vector<Item> items_;
  int next_id_ = 1;
  int scroll_x_ = 0;
  int anchor_ = -1;  // for Shift-click ranges
  bool busy_ = false;
  // Pressing and dragging.
  bool pressed_ = false;
  bool dragging_ = false;
  int pressed_item_ = -1;
  POINT press_{};
  int gap_ = -1;
  HFONT font_ = nullptr;

  // The worker and what passes between it and the window.
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<int, std::u16string>> requests_;
  std::vector<Made> made_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace cv::batch
