// The scrolling capture: the user picks a window on the frozen screen, then the program scrolls it
// through and stitches the page (capture/scroll_capture.*).
#include <windows.h>

#include "app/capture_flow.h"
#include "capture/screen_grab.h"
#include "capture/scroll_capture.h"
#include "capture/win32_platform.h"
#include "capture/scroll_overlay.h"
#include "common/message_box.h"
#include "common/stage_clock.h"
#include "common/ui_text.h"
#include "core/capture/window_map.h"

namespace cv::app {

std::optional<output::CaptureResult> CaptureFlow::ScrollingMode() {
  auto& s = settings();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  capture::ScrollRequest request;
  {
    auto grab = capture::GrabFrozenDesktop(desktop, false);
    host_.CloseRunningCrosshair();
    if (!grab) return std::nullopt;
    SystemFacts facts = capture::CurrentSystemFacts();
    if (facts.frame_metric > 0) facts.frame_metric = GetSystemMetrics(SM_CXSIZEFRAME);
    capture::Win32WindowQuery windows;
    WindowMap map = WindowMap::Build(WindowContext{windows, desktop, facts});
    capture::TScrollCapture overlay(grab->image, desktop, map, s);
    overlay.AdoptScreenBitmap(std::move(grab->bitmap));
    if (!overlay.RunModal()) return std::nullopt;
    // Not repeatable, whatever was picked.
    repeat_.SetScrolling(desktop);
    const capture::ScrollChoice& choice = overlay.choice();
    if (choice.custom) {
      const geo::Rect r = ToScreen(desktop, choice.region);
      const geo::Point arrow = ToScreen(desktop, choice.arrow);
      request.custom = true;
      request.kind = scroll::BrowserKind::kCustom;
      request.area = RECT{r.left, r.top, r.right, r.bottom};
      request.arrow = POINT{arrow.x, arrow.y};
    } else if (choice.window) {
      const WinObject& object = *choice.window;
      const geo::Rect b = ToScreen(desktop, object.bounds);
      request.window = reinterpret_cast<HWND>(object.handle);
      request.area = capture::ScrollAreaOf(request.window, RECT{b.left, b.top, b.right, b.bottom});
      request.kind = scroll::BrowserKindOf(VisibleWindowClassName(windows, object.handle));
    } else {
      return std::nullopt;
    }
  }
  request.settle_delay_ms = scroll::SettleDelayMs(s.Get(prog::DelayBeforeScroll), request.kind);
  win::NoteStage("scroll-start");
  capture::ScrollOutcome outcome = capture::RunScrollCapture(request, desktop);
  win::NoteStage("scroll-end");
  if (!outcome.image) return std::nullopt;
  if (outcome.cut_to_limit) {
    win::ShowMessage(host_.PanelWindow(),
                     win::FormatUiText(TextId::kScrollTooLong, {std::to_wstring(outcome.page_height),
                                                                std::to_wstring(outcome.image->height())}),
                     win::MessageIcon::kInformation);
  }
  output::CaptureResult result;
  result.image = std::move(*outcome.image);
  result.effects_background = kEffectsBlue;
  return FinishImage(std::move(result));
}

}  // namespace cv::app
