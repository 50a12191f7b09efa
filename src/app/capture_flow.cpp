// The capture flow: hiding the panel, the delay, the capture modes that need no overlay (active
// window, full screen, fixed region, repeat), and the hand-over of the result.
#include "app/capture_flow.h"

#include <mmsystem.h>

#include <algorithm>

#include "capture/fixed_capture.h"
#include "capture/screen_grab.h"
#include "capture/win32_platform.h"
#include "common/app_state.h"
#include "common/cursors.h"
#include "common/message_pump.h"
#include "common/sounds.h"
#include "common/stage_clock.h"
#include "core/capture/os_rules.h"
#include "core/capture/window_object.h"
#include "core/image/transform.h"
#include "editor/capture_finishing.h"
#include "editor/editor_window.h"

namespace cv::app {

namespace {

// Each pass handles whatever messages are queued at that moment; an n of zero or less does
// nothing.
void PumpTimes(int n) {
  for (int i = 0; i < n; ++i) win::ProcessPendingMessages();
}

// Both conditions must hold: the setting must be on and there must be at least one wave output
// device. Otherwise the delay below is one silent sleep.
bool SoundPossible(const TProgramSettings& s) { return s.Get(prog::AudioNotification) && waveOutGetNumDevs() > 0; }

// Draws `image` onto `canvas` through the shapes (relative to the canvas), leaving the rest as is.
void PaintThroughShapes(ImageView canvas, ConstImageView image, const geo::Region& shapes) {
  // Each shape rectangle is clipped to the canvas first, so only the part inside it is copied. The
  // same row index and byte offset are used in both views. For a 24-bit canvas (3 bytes per
  // pixel), a rectangle from x 10 to 20 copies 30 bytes starting at byte 30 of each row.
  const int bpp = BytesPerPixel(canvas.format());
  for (const geo::Rect& r : shapes.Rects()) {
    const geo::Rect c = geo::Intersect(r, geo::Rect{0, 0, canvas.width(), canvas.height()});
    for (int y = c.top; y < c.bottom; ++y) {
      std::copy_n(image.row(y) + static_cast<ptrdiff_t>(c.left) * bpp, static_cast<size_t>(c.Width()) * bpp,
                  canvas.row(y) + static_cast<ptrdiff_t>(c.left) * bpp);
    }
  }
}

// Any mode without a case of its own, full screen included, maps to the editor's full-screen kind.
editor::EditorCapture EditorCaptureOf(CaptureMode mode) {
  switch (mode) {
    case CaptureMode::kActiveWindow: return editor::EditorCapture::kActiveWindow;
    case CaptureMode::kWindowObject: return editor::EditorCapture::kWindowObject;
    case CaptureMode::kRectangle: return editor::EditorCapture::kRectangle;
    case CaptureMode::kFreehand: return editor::EditorCapture::kFreehand;
    case CaptureMode::kFixed: return editor::EditorCapture::kFixed;
    case CaptureMode::kScrolling: return editor::EditorCapture::kScrolling;
    default: return editor::EditorCapture::kFullScreen;
  }
}

}  // namespace

// From the panel leaving the screen to its return the program is busy. Whatever happens on the way,
// an exception included, the panel comes back, the cursors are ours again and the busy state ends,
// so the hotkeys keep working.
class CaptureFlow::CaptureScope {
 public:
  // The order matters. Visibility is read before hiding, so the destructor shows the panel only if
  // it had been visible. The delay runs after the panel is hidden. The foreground window is read
  // after the delay, so it is whatever window is in front when the countdown ends.
  explicit CaptureScope(CaptureFlow& flow) : flow_(flow) {
    flow_.panel_was_visible_ = IsWindowVisible(flow_.host_.PanelWindow()) != FALSE;
    flow_.shape_regions_.Clear();
    win::NoteStage("capture-start");
    flow_.host_.HideForCapture();
    win::NoteStage("panel-hidden");
    flow_.WaitCaptureDelay();
    flow_.remembered_foreground_ = GetForegroundWindow();
  }
  // This runs on every way out of the scope, including a throw from the capture or the delivery.
  ~CaptureScope() {
    if (flow_.panel_was_visible_) flow_.host_.ShowAfterCapture();
    win::LoadProgramCursors();
    flow_.shape_regions_.Clear();
    flow_.host_.CaptureEnded();
  }
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

 private:
  // Declared before flow_, so the busy state exists before the constructor body hides the panel.
  // It ends only after the destructor body has shown the panel again and called CaptureEnded.
  win::BusyScope busy_;
  CaptureFlow& flow_;
};

// The record is judged against the desktop layout at the moment of the call, not the one it was
// taken on.
bool CaptureFlow::RepeatPossible() const { return repeat_.RepeatPossible(capture::CurrentDesktopLayout()); }

void CaptureFlow::WaitCaptureDelay() {
  // Only delays of 1 to 10 seconds run; zero, negative or larger values skip the wait. With sound,
  // each second is 600 ms, a beep and 350 ms, and the last second plays a different sound. For n =
  // 3 that is two "WavBee" beeps, then "WavBi".
  const int n = settings().Get(prog::DelayBeforeCapture);
  if (n < 1 || n > 10) return;
  if (SoundPossible(settings())) {
    for (int i = 1; i <= n; ++i) {
      Sleep(600);
      win::PlayWaveResource(i == n ? L"WavBi" : L"WavBee", false);
      Sleep(350);
    }
  } else {
    // Without sound the whole delay is one sleep, for example 3 gives 3000 ms.
    Sleep(static_cast<DWORD>(n) * 1000);
  }
}

void CaptureFlow::PlayCaptureSound() {
  if (settings().Get(prog::AudioNotification)) win::PlayWaveResource(L"ClickX", false);
}

// Only a window that still exists and is not the panel is brought back; a null handle does
// nothing.
void CaptureFlow::RestoreForeground() {
  HWND w = remembered_foreground_;
  if (w && IsWindow(w) && w != host_.PanelWindow()) SetForegroundWindow(w);
}

// grabs_first is true for every listed mode except the active window. Only for those modes, and
// only when started by a hotkey, does the crosshair stay until the mode has grabbed the screen.
void CaptureFlow::Capture(CaptureMode mode, CommandSender sender) {
  const bool grabs_first = mode == CaptureMode::kWindowObject || mode == CaptureMode::kRectangle ||
                           mode == CaptureMode::kFreehand || mode == CaptureMode::kFullScreen ||
                           mode == CaptureMode::kFixed || mode == CaptureMode::kScrolling;
  // A hotkey capture keeps a running crosshair in the picture; it is closed once the screen is grabbed.
  if (!(grabs_first && sender == CommandSender::kHotkey)) host_.CloseRunningCrosshair();
  // A tray-menu command gets a message pump, a 150 ms pause and two more pumps before anything
  // else happens.
  if (sender == CommandSender::kTrayMenu) {
    win::ProcessPendingMessages();
    Sleep(150);
    PumpTimes(2);
  }
  // An open editor takes the capture into itself.
  if (editor::EditorWindow* editor_window = host_.IdleEditor()) {
    // This path returns before CheckDestination and before the scope, so this call neither hides
    // nor shows the panel.
    if (grabs_first) host_.CloseRunningCrosshair();
    editor_window->page().CaptureIntoPage(EditorCaptureOf(mode));
    return;
  }
  host_.CheckDestination();
  // The scope lives until Capture returns, so the delivery below also happens while busy and
  // before the panel comes back.
  CaptureScope scope(*this);
  // Clearing the record means a fresh capture offers no earlier caption text. RepeatLast does not
  // clear it, so only repeats offer the last caption again.
  caption_record_.Clear();
  std::optional<output::CaptureResult> result = RunCaptureMode(mode);
  // Only the captures that select nothing count as whole-area.
  if (result) result->whole_area = mode == CaptureMode::kActiveWindow || mode == CaptureMode::kFullScreen;
  Deliver(std::move(result));
}

// Any exception from a mode is swallowed and gives no result, so Deliver still runs and restores
// the foreground. A mode without a case also gives no result.
std::optional<output::CaptureResult> CaptureFlow::RunCaptureMode(CaptureMode mode) {
  std::optional<output::CaptureResult> result;
  try {
    switch (mode) {
      case CaptureMode::kActiveWindow:
        result = ActiveWindowMode();
        break;
      case CaptureMode::kFullScreen:
        result = FullScreenMode();
        break;
      case CaptureMode::kFixed:
        result = FixedRegionMode();
        break;
      case CaptureMode::kWindowObject:
        result = WindowObjectMode();
        break;
      case CaptureMode::kRectangle:
        result = RectangleMode();
        break;
      case CaptureMode::kFreehand:
        result = FreehandMode();
        break;
      case CaptureMode::kScrolling:
        result = ScrollingMode();
        break;
      default:
        break;
    }
  } catch (...) {
    result.reset();
  }
  return result;
}

// The crosshair closes only after the frozen desktop is grabbed. The overlay takes ownership of
// the screen bitmap and gets the repeat record.
std::optional<output::CaptureResult> CaptureFlow::FixedRegionMode() {
  auto& s = settings();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabFrozenDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  host_.CloseRunningCrosshair();
  if (!grab) return std::nullopt;
  capture::TFixedCapture overlay(grab->image, desktop, s, repeat_);
  overlay.AdoptScreenBitmap(std::move(grab->bitmap));
  if (!overlay.RunModal()) return std::nullopt;
  auto picture = overlay.TakeResult();
  if (!picture) return std::nullopt;
  output::CaptureResult result;
  result.image = std::move(*picture);
  result.effects_background = kEffectsBlue;
  return FinishImage(std::move(result));
}

std::optional<output::CaptureResult> CaptureFlow::FullScreenMode() {
  const auto& s = settings();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  // With the multi-screen setting the whole desktop is grabbed. Otherwise only the monitor under
  // the cursor is grabbed, and its bounds are returned in `monitor` for the repeat area.
  const bool whole = s.Get(prog::CaptureMultiScreens);
  geo::Rect monitor;
  auto grab = whole ? capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor))
                    : capture::GrabMonitorAtCursor(desktop, s.Get(prog::DisplayMouseCursor), &monitor);
  host_.CloseRunningCrosshair();
  if (!grab) return std::nullopt;
  // The repeat record becomes a rectangle over the grabbed area, which later replaces any window
  // record set by ActiveWindowMode.
  repeat_.SetRectangle(desktop, FullScreenRepeatArea(desktop, monitor, whole));
  output::CaptureResult result;
  result.image = std::move(*grab);
  result.effects_background = kEffectsBlue;
  return FinishImage(std::move(result));
}

std::optional<output::CaptureResult> CaptureFlow::ActiveWindowMode() {
  // This falls back to full screen when there is no foreground window, when it is the panel, or
  // when no usable window object can be made from it.
  HWND target = GetForegroundWindow();
  if (!target || target == host_.PanelWindow()) return FullScreenMode();
  const auto& s = settings();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  // The window is recorded for repeat before grabbing; a fallback to full screen overwrites it
  // with a rectangle.
  repeat_.SetWindow(desktop, capture::FromHwnd(target));
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  if (!grab) return std::nullopt;
  capture::Win32WindowQuery windows;
  const WindowContext ctx{windows, desktop, capture::CurrentSystemFacts()};
  auto object = CreateWinObject(ctx, capture::FromHwnd(target));
  // A window of a program that does not know the screen's DPI reports unscaled rectangles.
  if (object) CheckWinObjectDpi(ctx, *object);
  if (!object || object->bounds.IsEmpty()) return FullScreenMode();
  // The fill colour computed here is the same value stored as the effects background below.
  auto cut = CutWindowImage(grab->view(), CutWindow(*object), ShapeFillColour(CaptureMode::kActiveWindow, EffectsSwitchesOf(s)));
  if (!cut) return std::nullopt;
  output::CaptureResult result;
  result.image = std::move(*cut);
  result.effects_background = ShapeFillColour(CaptureMode::kActiveWindow, EffectsSwitchesOf(s));
  return FinishImage(std::move(result));
}

// CutOut gives a plain rectangular cut with the fill colour. If the cut has no shapes, that cut is
// returned and the shape regions stay empty. Otherwise a new canvas filled with the fill colour
// receives only the pixels inside the shapes. If the canvas cannot be created, the plain cut is
// returned without shapes.
Result<Image> CaptureFlow::CutWindowImage(ConstImageView frozen, const ShapeCut& cut, uint32_t fill) {
  auto pixels = capture::CutOut(frozen, cut.box, fill);
  if (!pixels) return pixels;
  const geo::Region shapes = cut.Combined();
  shape_regions_.Clear();
  if (shapes.IsEmpty()) return pixels;
  auto canvas = Image::Create(cut.box.Width(), cut.box.Height(), PixelFormat::kBgr24);
  if (!canvas) return pixels;
  Fill(canvas->view(), canvas->view().bounds(), FromColorRef(fill));
  PaintThroughShapes(canvas->view(), pixels->view(), shapes);
  shape_regions_.Add(shapes);
  // The recorded size lets FinishImage check that the shapes belong to the picture it is given.
  shape_regions_.RecordResultSize({cut.box.Width(), cut.box.Height()});
  return canvas;
}

std::optional<output::CaptureResult> CaptureFlow::FinishImage(output::CaptureResult result, bool from_repeat,
                                                             bool without_torn_edge) {
  AppSettings& app = host_.Settings();
  auto& s = app.program;
  // Cleared first, so with the caption setting off no earlier caption carries over.
  pending_caption_.clear();
  if (s.Get(prog::UseCaption)) {
    editor::CaptionPrompt prompt;
    prompt.owner = host_.PanelWindow();
    prompt.own_taskbar_button = true;
    prompt.from_repeat = from_repeat;
    prompt.offer = caption_record_.user_text;
    pending_caption_ = editor::AskCaptionText(app, prompt);
  }
  // The capture's shapes count only for the picture they were cut for.
  const geo::Size size{result.image.width(), result.image.height()};
  // Shapes are used only when the recorded size equals the image size. For example, shapes
  // recorded for a 300×200 cut are ignored for a 640×480 picture.
  if (shape_regions_.result_rect() && shape_regions_.result_rect()->GetSize() == size) {
    for (const geo::Region& r : shape_regions_.regions()) result.shapes = result.shapes.Union(r);
    result.shapes_size = size;
  }
  {
    // The torn-edge setting is switched off only for this call and then set back to its saved
    // value.
    const bool torn = s.Get(prog::UseTornEdge);
    if (without_torn_edge) s.Set(prog::UseTornEdge, false);
    editor::ApplyAutoEffects(result.image, s, kWhite, result.effects_background, false,
                             result.shapes.IsEmpty() ? nullptr : &result.shapes);
    s.Set(prog::UseTornEdge, torn);
  }
  effects::CaptionBand band;
  // The caption record changes only when a band was drawn; the band goes into the result either
  // way.
  if (editor::DrawAutoCaption(result.image, s, pending_caption_, false, band)) {
    caption_record_.user_text = band.user_text;
    caption_record_.bottom = band.bottom;
    caption_record_.height_before = band.height_before;
    caption_record_.height_after = band.height_after;
  }
  result.caption = band;
  // The same DPI value is stored for both axes.
  const int dpi = CaptureDpi(s.Get(prog::UseScreenDPI), s.Get(prog::DPI), capture::CurrentSystemFacts().screen_dpi);
  result.image.set_resolution(Resolution{static_cast<double>(dpi), static_cast<double>(dpi)});
  // The sound plays only for pictures that get through all the finishing steps.
  PlayCaptureSound();
  return result;
}

// The crosshair is closed first. If the record is no longer valid, the host is told the new repeat
// state and nothing is captured.
void CaptureFlow::RepeatLast() {
  host_.CloseRunningCrosshair();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  capture::Win32WindowQuery windows;
  if (!ValidateRepeatRecord(repeat_, desktop, windows)) {
    host_.RepeatChanged(RepeatPossible());
    return;
  }
  // An open editor takes the repeated capture into itself, as it does the other captures.
  if (editor::EditorWindow* editor_window = host_.IdleEditor()) {
    editor_window->page().CaptureIntoPage(editor::EditorCapture::kRepeat);
    return;
  }
  // Unlike Capture, there is no CheckDestination and the caption record is kept.
  CaptureScope scope(*this);
  Deliver(TakeRepeatCapture());
}

std::optional<output::CaptureResult> CaptureFlow::TakeRepeatCapture() {
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  capture::Win32WindowQuery windows;
  // The record is checked again because the scope's delay runs between RepeatLast's check and this
  // one, and CaptureForEditor calls this directly.
  if (!ValidateRepeatRecord(repeat_, desktop, windows)) return std::nullopt;
  std::optional<output::CaptureResult> result;
  const auto& s = settings();
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  if (grab) {
    // The cut starts as a failure, so kinds without a case, or cases that cut nothing, give no
    // result.
    Result<Image> cut = Fail("nothing to repeat");
    switch (repeat_.kind) {
      case RepeatKind::kWindow: {
        const WindowContext ctx{windows, desktop, capture::CurrentSystemFacts()};
        auto object = CreateWinObject(ctx, repeat_.window);
        if (object) CheckWinObjectDpi(ctx, *object);
        if (object && !object->bounds.IsEmpty()) {
          cut = CutWindowImage(grab->view(), CutWindow(*object), RepeatFillColour(repeat_.kind, EffectsSwitchesOf(s)));
        } else {
          // If the window can no longer be made into an object, the whole desktop grab is used.
          cut = std::move(*grab);
        }
        break;
      }
      case RepeatKind::kRectangle:
      case RepeatKind::kFixed:
        // Rectangle and fixed repeats cut the recorded area with a white fill and no shapes.
        cut = capture::CutOut(grab->view(), repeat_.area, kWhite);
        break;
      case RepeatKind::kFreehand:
        if (const auto shape = CutPolygon(repeat_.polygon)) {
          cut = CutWindowImage(grab->view(), *shape, RepeatFillColour(repeat_.kind, EffectsSwitchesOf(s)));
        }
        break;
      case RepeatKind::kWindows: {
        const WindowContext ctx{windows, desktop, capture::CurrentSystemFacts()};
        std::vector<WinObject> objects;
        // Windows that cannot be built or have empty bounds are skipped. If none remain, there is
        // no result.
        for (WindowHandle w : repeat_.windows) {
          auto object = CreateWinObject(ctx, w);
          if (object) CheckWinObjectDpi(ctx, *object);
          if (object && !object->bounds.IsEmpty()) {
            objects.push_back(std::move(*object));
          }
        }
        std::vector<const WinObject*> pointers;
        // The pointers are taken after `objects` has stopped growing, so they stay valid.
        for (const auto& o : objects) pointers.push_back(&o);
        if (!pointers.empty()) {
          cut = CutWindowImage(grab->view(), CutWindows(pointers).cut, RepeatFillColour(repeat_.kind, EffectsSwitchesOf(s)));
        }
        break;
      }
      default:
        break;
    }
    if (cut) {
      output::CaptureResult r;
      r.image = std::move(*cut);
      r.effects_background = kEffectsBlue;
      // Every repeat gets the blue effects background and counts as whole-area; an outline repeat
      // skips the torn edge.
      result = FinishImage(std::move(r), true, repeat_.kind == RepeatKind::kFreehand);
      if (result) result->whole_area = true;
    }
  }
  return result;
}

// SetForegroundWindow is tried first. Only if it did not take is a synthetic click sent. The
// window is destroyed in both cases.
void CaptureFlow::WinForeground() {
  // After a capture that selected nothing, another program still has the foreground and a window of
  // ours would open behind it: a tiny window in the first monitor's corner takes a click instead.
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  if (desktop.monitors.empty()) return;
  const geo::Rect r =
      ForegroundPixelRect(desktop.monitors.front().bounds, IsWin8OrLater(capture::CurrentSystemFacts().version));
  HWND pixel = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, r.left, r.top, r.Width(),
                               r.Height(), nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!pixel) return;
  ShowWindow(pixel, SW_SHOWNOACTIVATE);
  SetForegroundWindow(pixel);
  if (GetForegroundWindow() != pixel) {
    POINT old;
    GetCursorPos(&old);
    // The click goes one pixel in from the rectangle's right and bottom edges, and the cursor goes
    // back to where it was afterwards.
    SetCursorPos(r.right - 1, r.bottom - 1);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
    win::ProcessPendingMessages();
    SetCursorPos(old.x, old.y);
  }
  DestroyWindow(pixel);
}

void CaptureFlow::Deliver(std::optional<output::CaptureResult> result) {
  // The repeat state is reported whether or not there is a result.
  host_.RepeatChanged(RepeatPossible());
  if (result) {
    cv::CaptureResult facts;
    facts.whole_area = result->whole_area;
    facts.destination = settings().Get(prog::CaptureDestination);
    if (facts.NeedsForeground()) WinForeground();
    const output::DeliveryOutcome outcome = host_.Deliver(*result);
    // If the delivery opened something while the panel had been visible, that new front window
    // becomes the one to come back to.
    if (outcome.opened_something && panel_was_visible_) remembered_foreground_ = GetForegroundWindow();
    if (outcome.office_window) {
      // After a paste into Office, its window is the one to come back to.
      remembered_foreground_ = outcome.office_window;
      if (IsIconic(outcome.office_window)) ShowWindow(outcome.office_window, SW_RESTORE);
    }
    // The foreground is restored only when nothing was opened and another window is now in front.
    if (!outcome.opened_something && GetForegroundWindow() != remembered_foreground_) RestoreForeground();
  } else if (GetForegroundWindow() != remembered_foreground_) {
    RestoreForeground();
  }
}

// There is no CaptureScope here, so the panel is neither hidden nor marked busy by this call.
std::optional<Image> CaptureFlow::CaptureForEditor(editor::EditorCapture kind) {
  // Every editor kind has a case; the default only initialises the variable.
  CaptureMode mode = CaptureMode::kFullScreen;
  switch (kind) {
    case editor::EditorCapture::kActiveWindow: mode = CaptureMode::kActiveWindow; break;
    case editor::EditorCapture::kWindowObject: mode = CaptureMode::kWindowObject; break;
    case editor::EditorCapture::kRectangle: mode = CaptureMode::kRectangle; break;
    case editor::EditorCapture::kFreehand: mode = CaptureMode::kFreehand; break;
    case editor::EditorCapture::kFullScreen: mode = CaptureMode::kFullScreen; break;
    case editor::EditorCapture::kFixed: mode = CaptureMode::kFixed; break;
    case editor::EditorCapture::kScrolling: mode = CaptureMode::kScrolling; break;
    case editor::EditorCapture::kRepeat: {
      host_.CloseRunningCrosshair();
      shape_regions_.Clear();
      WaitCaptureDelay();
      std::optional<output::CaptureResult> repeated = TakeRepeatCapture();
      host_.RepeatChanged(RepeatPossible());
      if (!repeated) return std::nullopt;
      return std::move(repeated->image);
    }
  }
  host_.CloseRunningCrosshair();
  shape_regions_.Clear();
  caption_record_.Clear();
  WaitCaptureDelay();
  std::optional<output::CaptureResult> result = RunCaptureMode(mode);
  host_.RepeatChanged(RepeatPossible());
  // The repeat branch returns before this line, so only the other kinds reload the program cursors
  // here.
  win::LoadProgramCursors();
  if (!result) return std::nullopt;
  return std::move(result->image);
}

}  // namespace cv::app
