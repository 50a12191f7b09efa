#pragma once
// The base of every interactive capture overlay: a borderless topmost window over the whole virtual
// desktop that shows the frozen screen, takes the foreground and keyboard, and runs modally until
// the mode ends it. Client coordinates equal desktop-relative coordinates.
#include <windows.h>

#include "common/window.h"
#include "core/capture/platform.h"
#include "core/image/image.h"

namespace cv::capture {

class CaptureOverlay : public win::Window {
 public:
  CaptureOverlay(const Image& frozen, const DesktopLayout& desktop);
  ~CaptureOverlay() override;

  // Shows the overlay and handles messages until EndOverlay(); true when the mode produced a result.
  bool RunModal();

 protected:
  // The pointer moved to a desktop-relative point (also once on activation).
  virtual void OverlayMouseMove(geo::Point p) {}
  virtual void OverlayButtonUp(UINT button_msg, geo::Point p) {}
  virtual void OverlayButtonDown(UINT button_msg, geo::Point p) {}
  virtual bool OverlayKey(WPARAM vk) { return false; }
  // Draws what the mode adds over the frozen screen (after a full repaint).
  virtual void OverlayPaint(HDC dc) {}
  virtual HCURSOR OverlayCursor() { return LoadCursorW(nullptr, IDC_CROSS); }

  void EndOverlay(bool with_result);
  bool active() const { return active_; }
  // The frozen screen as a device context, for restoring parts of the overlay.
  HDC frozen_dc() const { return frozen_dc_; }
  const DesktopLayout& desktop() const { return desktop_; }
  const Image& frozen() const { return frozen_; }
  geo::Point PointerPosition() const;  // desktop-relative
  // Moves the pointer by a step, kept inside the virtual desktop.
  void NudgePointer(int dx, int dy);
  // The arrow keys move the pointer one pixel; true when `vk` was one of them.
  bool NudgeByArrowKey(WPARAM vk);

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint(HDC dc, const RECT& dirty) override;

 private:
  void Activate();
  // Takes the foreground with a synthetic click on the overlay, which is swallowed.
  void ClickForForeground();

  const Image& frozen_;
  DesktopLayout desktop_;
  HDC frozen_dc_ = nullptr;
  HBITMAP frozen_bitmap_ = nullptr;
  HGDIOBJ frozen_old_ = nullptr;
  bool painted_ = false;
  bool active_ = false;
  bool activation_pending_ = true;
  bool swallowing_click_ = false;
  bool done_ = false;
  bool result_ = false;
};

}  // namespace cv::capture
