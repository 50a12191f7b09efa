#pragma once
// The scrolling capture on the live screen: a window (or a region with its scroll arrow) is scrolled
// by the program itself, grabbed after every step and stitched into one tall page by the core's
// ScrollSession. While it runs a small notice under the target says how to stop; Esc and Space stop
// it, in the notice and as global keys. Everything the capture changes on the system (the stop keys,
// a hidden Start button, the pointer's confinement, the wheel-lines setting) is put back by scope
// guards, whatever way the capture ends.
#include <windows.h>

#include <functional>

#include <optional>

#include "common/window.h"
#include "core/base/result.h"
#include "core/capture/desktop.h"
#include "core/image/image.h"
#include "core/scroll/scroll_rules.h"
#include "core/scroll/scroll_session.h"

namespace cv::capture {

// The system's wheel-scroll lines, forced to a measurable value once and restored at the end.
class WheelLinesScope {
 public:
  WheelLinesScope();
  ~WheelLinesScope();
  WheelLinesScope(const WheelLinesScope&) = delete;
  WheelLinesScope& operator=(const WheelLinesScope&) = delete;
  // Sets the capture's value when the user's needs it (once; waits 50 ms for it to take).
  void Fix();

 private:
  UINT user_value_ = 3;
  bool read_ = false;
  bool changed_ = false;
  bool fixed_ = false;
};

// Esc and Space as global keys without modifiers, sent to `owner` as WM_HOTKEY with id() or id2().
class StopKeysScope {
 public:
  explicit StopKeysScope(HWND owner);
  ~StopKeysScope();
  StopKeysScope(const StopKeysScope&) = delete;
  StopKeysScope& operator=(const StopKeysScope&) = delete;
  bool IsStopKey(WPARAM id) const;

 private:
  HWND owner_;
  ATOM atoms_[2] = {0, 0};
  bool registered_[2] = {false, false};
};

// Confines the pointer to a rectangle until the scope ends.
class CursorClipScope {
 public:
  CursorClipScope() = default;
  ~CursorClipScope() { Release(); }
  CursorClipScope(const CursorClipScope&) = delete;
  CursorClipScope& operator=(const CursorClipScope&) = delete;
  void Clip(const RECT& r);
  void Release();

 private:
  bool clipped_ = false;
};

// A Start button hidden for the capture (it would cover the target's top edge) and shown again.
class StartButtonScope {
 public:
  StartButtonScope() = default;
  ~StartButtonScope();
  StartButtonScope(const StartButtonScope&) = delete;
  StartButtonScope& operator=(const StartButtonScope&) = delete;
  // Hides a visible Start button smaller than 150 x 80 that straddles `target`'s top edge.
  void HideOver(const RECT& target);

 private:
  HWND hidden_ = nullptr;
};

// The notice shown under the target while it scrolls; its keys (and the stop keys) request a stop.
class ScrollProgressWindow final : public win::Window {
 public:
  ScrollProgressWindow() = default;
  bool Show(const RECT& target_screen, const DesktopLayout& desktop);
  // On top, and in the foreground so that Esc reaches it.
  void BringToFront();
  bool stop_requested() const { return stop_requested_; }
  void RequestStop() { stop_requested_ = true; }
  void AttachStopKeys(const StopKeysScope* keys) { keys_ = keys; }

 protected:
  void OnPaint(HDC dc, const RECT& dirty) override;
  bool OnKeyDown(WPARAM vk, LPARAM flags) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool stop_requested_ = false;
  const StopKeysScope* keys_ = nullptr;
};

struct ScrollRequest {
  HWND window = nullptr;  // none in the custom method
  RECT area{};            // screen rectangle of what is grabbed (scroll bars already cut)
  bool custom = false;
  POINT arrow{};          // custom method: where the scroll arrow is clicked (screen)
  scroll::BrowserKind kind = scroll::BrowserKind::kOther;
  int settle_delay_ms = 50;
  // Called with the whole page when it is taller than an image may be, before the editor's part
  // is cut from it: the last chance to keep the rest.
  std::function<void(const scroll::ScrollPage&, int image_rows)> keep_whole_page;
};

// The screen rectangle a window's scrolling capture grabs: its bounds without its own scroll bars.
RECT ScrollAreaOf(HWND window, const RECT& bounds_screen);

struct ScrollOutcome {
  scroll::SessionReport report;
  std::optional<Image> image;
  int page_height = 0;  // the whole page, even when the image holds only its top
  bool cut_to_limit = false;
};

// Runs a whole scrolling capture; no result when not even the first screen could be read.
ScrollOutcome RunScrollCapture(const ScrollRequest& request, const DesktopLayout& desktop);

}  // namespace cv::capture
