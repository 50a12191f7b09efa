// The scrolling capture: the user picks a window on the frozen screen, then the program scrolls it
// through and stitches the page (capture/scroll_capture.*).
#include <windows.h>

#include "app/capture_flow.h"
#include "capture/screen_grab.h"
#include "capture/scroll_capture.h"
#include "capture/win32_platform.h"
#include "capture/scroll_overlay.h"
#include "common/file_dialogs.h"
#include "common/message_box.h"
#include "common/os_version.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "common/wait_cursor.h"
#include "common/stage_clock.h"
#include "common/ui_text.h"
#include "core/capture/window_map.h"
#include "core/output/file_naming.h"
#include "core/output/save_formats.h"
#include "core/view/status_text.h"
#include "output/dispatch.h"
#include "output/image_writer.h"

namespace cv::app {

std::optional<output::CaptureResult> CaptureFlow::ScrollingMode() {
  auto& s = settings();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  capture::ScrollRequest request;
  {
    auto grab = capture::GrabFrozenDesktop(desktop, false);
    // The running crosshair is closed before the grab is checked, so it goes away even when the
    // grab fails.
    host_.CloseRunningCrosshair();
    if (!grab) return std::nullopt;
    SystemFacts facts = capture::CurrentSystemFacts();
    // A positive frame metric is replaced by the system's sizing-frame width; a value of zero or
    // below is left as it is.
    if (facts.frame_metric > 0) facts.frame_metric = GetSystemMetrics(SM_CXSIZEFRAME);
    capture::Win32WindowQuery windows;
    WindowMap map = WindowMap::Build(WindowContext{windows, desktop, facts});
    // The overlay, the window map and the grab live only in this block and end before
    // RunScrollCapture runs, so everything the scroll needs is copied into request first.
    capture::TScrollCapture overlay(grab->image, desktop, map, s);
    // The overlay takes over the grabbed bitmap; after this line grab->bitmap has been moved from.
    overlay.AdoptScreenBitmap(std::move(grab->bitmap));
    if (!overlay.RunModal()) return std::nullopt;
    // Not repeatable, whatever was picked.
    repeat_.SetScrolling(desktop);
    const capture::ScrollChoice& choice = overlay.choice();
    if (choice.custom) {
      // Region and arrow are in desktop-layout coordinates and are turned into screen coordinates
      // for the Win32 RECT and POINT.
      const geo::Rect r = ToScreen(desktop, choice.region);
      const geo::Point arrow = ToScreen(desktop, choice.arrow);
      request.custom = true;
      request.kind = scroll::BrowserKind::kCustom;
      request.area = RECT{r.left, r.top, r.right, r.bottom};
      request.arrow = POINT{arrow.x, arrow.y};
    } else if (choice.window) {
      const WinObject& object = *choice.window;
      const geo::Rect b = ToScreen(desktop, object.bounds);
      // The stored handle is turned back into an HWND. The scroll area comes from that window
      // within its screen bounds, and the kind comes from its visible class name.
      request.window = reinterpret_cast<HWND>(object.handle);
      request.area = capture::ScrollAreaOf(request.window, RECT{b.left, b.top, b.right, b.bottom});
      request.kind = scroll::BrowserKindOf(VisibleWindowClassName(windows, object.handle));
    } else {
      return std::nullopt;
    }
  }
  // The settle delay depends on both the user's delay before scrolling and the browser kind.
  request.settle_delay_ms = scroll::SettleDelayMs(s.Get(prog::DelayBeforeScroll), request.kind);
  // The callback captures this and passes a page too tall for the editor, with the image's row
  // count, on to OfferWholePage.
  request.keep_whole_page = [this](const scroll::ScrollPage& page, int image_rows) { OfferWholePage(page, image_rows); };
  win::NoteStage("scroll-start");
  capture::ScrollOutcome outcome = capture::RunScrollCapture(request, desktop);
  win::NoteStage("scroll-end");
  // No image ends the capture without a result, but the repeat state set above stays.
  if (!outcome.image) return std::nullopt;
  output::CaptureResult result;
  result.image = std::move(*outcome.image);
  result.effects_background = kEffectsBlue;
  return FinishImage(std::move(result));
}

// A page taller than the editor can take: the user may keep all of it as a PNG file, written row by
// row from the page's store. Declining the question is the only way to let the rest go.
void CaptureFlow::OfferWholePage(const scroll::ScrollPage& page, int image_rows) {
  HWND owner = host_.PanelWindow();
  TProgramSettings& s = settings();
  // The question shows the page height and the image row count as its two values.
  const std::wstring question = win::FormatUiText(
      TextId::kScrollTooLong, {std::to_wstring(page.height()), std::to_wstring(image_rows)});
  // Each Yes opens a save dialog. A cancelled dialog or a failed write comes back to the question,
  // and only No or a written file ends the loop.
  while (win::ShowMessage(owner, question, win::MessageIcon::kConfirmation, win::MessageButtons::kYesNo) ==
         win::MessageResult::kYes) {
    const std::u16string last = s.Get(prog::lastSaveAsPath);
    win::FileDialogOptions o{owner, win::UiText(TextId::kScrollPageFilter)};
    // The start folder is chosen from the last save-as folder, whether that folder still exists,
    // the desktop folder and the OS generation.
    o.folder = win::ToWide(SaveAsStartFolder(last, win::FolderExists(win::ToWide(last)),
                                             win::CurrentKnownFolders().desktop, win::OsGeneration()));
    // The counter is taken before a name is proposed and put back on a cancel or a failed write,
    // so only a written file keeps what proposing did to it.
    const CounterSnapshot counter = TakeCounterSnapshot(s);
    if (auto proposed = output::ProposeOutputFile(s, win::ToU16(o.folder), u"png")) {
      // Only the file-name part of the proposal goes into the dialog.
      o.name = win::ToWide(std::u16string(view::FileNamePart(*proposed)));
    }
    o.default_ext = L"png";
    o.confirm_overwrite = true;
    const std::optional<std::wstring> path = win::AskSaveFile(o);
    if (!path) {
      RestoreCounter(s, counter);
      continue;
    }
    const std::u16string file = win::ToU16(*path);
    Status written;
    {
      win::WaitCursor busy;
      // Rows are pulled from the page by index through ReadRow as the writer asks for them; the
      // wait cursor lasts only for the write.
      written = output::WritePngRowsFile(file, page.width(), page.height(),
                                         [&page](int y, uint8_t* row) { return page.ReadRow(y, row); }, 6);
    }
    if (written) {
      // Success remembers the folder of the written file for the next save-as and ends the offer.
      s.Set(prog::lastSaveAsPath, std::u16string(view::FolderPart(file)));
      return;
    }
    RestoreCounter(s, counter);
    win::ShowMessage(owner, win::UiText(TextId::kSaveFailedMessage), win::MessageIcon::kError);
  }
}

}  // namespace cv::app
