#pragma once
// The screen magnifier: a lens that follows the pointer over the frozen screen and shows it
// enlarged. Each monitor's part of the frozen screen is enlarged once, on a worker thread, as soon
// as the tool opens; moving the lens then only copies a block of that enlarged image.
#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "capture/capture_overlay.h"
#include "core/settings/settings_object.h"
#include "core/tools/magnifier.h"

namespace cv::tools {

struct MagnifierOptions {
  double ratio = 2.0;
  int size = 0;  // 0: the whole monitor
  int shape_setting = 0;
  bool half_height = false;
  bool smooth = true;
  bool crosshair = false;
  int hair_type = 0;  // 0 both lines, 1 horizontal, 2 vertical
  bool hair_thin = true;
  bool border = false;
  bool pixel_move = false;
  static MagnifierOptions FromSettings(const TProgramSettings& settings);
};

class TScreenMagnifier final : public capture::CaptureOverlay {
 public:
  // `start_at_once`: the lens comes up at the pointer by itself (the hotkey); otherwise the user
  // clicks where to magnify first.
  TScreenMagnifier(const Image& frozen, const DesktopLayout& desktop, const MagnifierOptions& options,
                   bool start_at_once);
  ~TScreenMagnifier() override;

  // The open magnifier's window, if one is open (the hotkeys close it).
  static HWND OpenWindow();

 protected:
  bool OnCreate() override;
  void OverlayMouseMove(geo::Point p) override;
  void OverlayButtonDown(UINT button_msg, geo::Point p) override;
  void OverlayButtonUp(UINT button_msg, geo::Point p) override;
  HCURSOR OverlayCursor() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  class Lens;
  struct Zoomed {
    geo::Rect monitor;  // screen coordinates
    double ratio = 0;   // 0: no enlarged image (it did not fit in memory)
    Image image;
  };

  void Prepare();
  void WaitPrepared();
  void StartLens();
  void UpdateLens();
  void MovePointerTo(geo::Point screen);
  void Close(bool zoom_out);
  void Animate(bool zoom_in);
  void PaintLens(HDC dc, int w, int h);
  bool Key(WPARAM vk);
  geo::Rect LensScreenRect() const;
  LensShape shape() const;
  const geo::Rect& monitor() const { return zoomed_[current_].monitor; }

  MagnifierOptions options_;
  bool start_at_once_;
  std::vector<Zoomed> zoomed_;
  std::thread preparation_;
  std::atomic<bool> prepared_{false};
  std::unique_ptr<Lens> lens_;
  bool magnifying_ = false;
  bool closing_ = false;
  bool click_pending_ = false;
  bool alt_pressed_ = false;
  bool cursor_hidden_ = false;
  size_t current_ = 0;
  geo::Point pointer_{};  // screen coordinates
  uint64_t shown_at_ = 0;
};

// The tool: grabs the screen, runs the magnifier until it closes.
void RunScreenMagnifier(const TProgramSettings& settings, bool by_hotkey);

}  // namespace cv::tools
