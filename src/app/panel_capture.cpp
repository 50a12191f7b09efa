// The capture flow as the capture panel runs it: the panel gets out of the way, the delay runs, a
// capture mode takes the image, and the output delivers it. Active window, full screen and repeat
// live here; the interactive modes have overlays of their own.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>

#include "app/capture_panel.h"
#include "capture/fixed_capture.h"
#include "capture/screen_grab.h"
#include "capture/win32_platform.h"
#include "common/app_state.h"
#include "common/cursors.h"
#include "common/message_pump.h"
#include "common/sounds.h"
#include "common/text.h"
#include "core/base/utf.h"
#include "core/capture/os_rules.h"
#include "core/capture/shape_cut.h"
#include "core/capture/window_object.h"
#include "core/image/transform.h"
#include "editor/editor_host.h"
#include "editor/editor_window.h"
#include "output/dispatch.h"

namespace cv::app {

namespace {

EffectsSwitches SwitchesOf(const TProgramSettings& s) {
  return EffectsSwitches{s.Get(prog::UseEffects), s.Get(prog::UseDropShadow), s.Get(prog::UseFrame),
                         s.Get(prog::UseTornEdge), s.Get(prog::UseFadeEdge)};
}

void PumpTimes(int n) {
  for (int i = 0; i < n; ++i) win::ProcessPendingMessages();
}

bool SoundPossible(const TProgramSettings& s) { return s.Get(prog::AudioNotification) && waveOutGetNumDevs() > 0; }

// Draws `image` onto `canvas` through the shapes (relative to the canvas), leaving the rest as is.
void PaintThroughShapes(ImageView canvas, ConstImageView image, const geo::Region& shapes) {
  const int bpp = BytesPerPixel(canvas.format());
  for (const geo::Rect& r : shapes.Rects()) {
    const geo::Rect c = geo::Intersect(r, geo::Rect{0, 0, canvas.width(), canvas.height()});
    for (int y = c.top; y < c.bottom; ++y) {
      std::copy_n(image.row(y) + static_cast<ptrdiff_t>(c.left) * bpp, static_cast<size_t>(c.Width()) * bpp,
                  canvas.row(y) + static_cast<ptrdiff_t>(c.left) * bpp);
    }
  }
}

editor::EditorCapture EditorCaptureOf(CaptureMode mode) {
  switch (mode) {
    case CaptureMode::kActiveWindow: return editor::EditorCapture::kActiveWindow;
    case CaptureMode::kWindowObject: return editor::EditorCapture::kWindowObject;
    case CaptureMode::kRectangle: return editor::EditorCapture::kRectangle;
    case CaptureMode::kFreehand: return editor::EditorCapture::kFreehand;
    case CaptureMode::kFixed: return editor::EditorCapture::kFixed;
    default: return editor::EditorCapture::kFullScreen;
  }
}

// The editor's done button for a destination shown first in the editor.
int FinishModeOf(Destination d) {
  switch (d) {
    case Destination::kClipboard: return editor::kFinishClipboard;
    case Destination::kSaveAs: return editor::kFinishFile;
    case Destination::kAutoSave: return editor::kFinishAutoSave;
    case Destination::kPrinter: return editor::kFinishPrinter;
    case Destination::kEmail: return editor::kFinishEmail;
    case Destination::kWord: return editor::kFinishWord;
    case Destination::kPowerPoint: return editor::kFinishPowerPoint;
    case Destination::kFtp: return editor::kFinishFtp;
    case Destination::kExcel: return editor::kFinishExcel;
    default: return editor::kFinishNone;
  }
}

}  // namespace

class PanelDeliveryHost final : public output::DeliveryHost {
 public:
  explicit PanelDeliveryHost(TMainPanel& panel) : panel_(panel) {}
  HWND OwnerWindow() override { return panel_.hwnd(); }
  AppSettings& Settings() override { return panel_.settings_; }
  bool ShowInEditor(output::CaptureResult& result, Destination destination,
                    output::DeliveryOutcome& outcome) override {
    PanelEditorHost host(panel_);
    editor::EditorWindow editor_window(host);
    if (!editor_window.Create()) return false;
    host.Attach(&editor_window);
    editor_window.page().LoadCapture(std::move(result.image));
    editor_window.page().SetFinishMode(FinishModeOf(destination));
    editor_window.ShowModal();
    // A done button that opened a folder or started the after-save program leaves that in front.
    if (editor_window.page().opened_something()) outcome.opened_something = true;
    panel_.settings_.SaveBoard();
    if (HWND office = editor_window.page().office_window()) {
      // The done button pasted into Office: its window is the one to come back to.
      panel_.remembered_foreground_ = office;
      if (IsIconic(office)) ShowWindow(office, SW_RESTORE);
    }
    return true;
  }
  void DeliverFromPage(output::CaptureResult& result, output::PageDelivery what,
                       output::DeliveryOutcome& outcome) override {
    PanelEditorHost host(panel_);
    editor::EditorWindow editor_window(host);
    if (!editor_window.Create()) return;
    editor::EditorPage& page = editor_window.page();
    page.LoadCapture(std::move(result.image));
    switch (what) {
      case output::PageDelivery::kSaveAs: outcome.succeeded = !page.SaveAsCommand().empty(); break;
      case output::PageDelivery::kWord:
        outcome.succeeded = page.OfficeCommand(OfficeApp::kWord, false, &outcome.office_window);
        break;
      case output::PageDelivery::kExcel:
        outcome.succeeded = page.OfficeCommand(OfficeApp::kExcel, false, &outcome.office_window);
        break;
      case output::PageDelivery::kPowerPoint:
        outcome.succeeded = page.OfficeCommand(OfficeApp::kPowerPoint, false, &outcome.office_window);
        break;
      case output::PageDelivery::kPrint:
      case output::PageDelivery::kEmail:
      case output::PageDelivery::kFtp:
        panel_.NotAvailableYet();
        break;
    }
  }
  void AddRecentFile(const std::u16string& path) override { panel_.AddRecentFile(path); }

 private:
  TMainPanel& panel_;
};

bool TMainPanel::EditorTakesCommands() const {
  return open_editor_ && open_editor_->visible() && !open_editor_->dialog_open();
}

PanelEditorHost::~PanelEditorHost() { Attach(nullptr); }
HWND PanelEditorHost::PanelWindow() { return panel_.hwnd(); }
AppSettings& PanelEditorHost::Settings() { return panel_.settings_; }
void PanelEditorHost::Attach(editor::EditorWindow* window) {
  if (window || panel_.open_editor_) panel_.open_editor_ = window;
}

std::optional<Image> TMainPanel::CaptureForEditor(editor::EditorCapture kind) {
  CaptureMode mode = CaptureMode::kFullScreen;
  switch (kind) {
    case editor::EditorCapture::kActiveWindow: mode = CaptureMode::kActiveWindow; break;
    case editor::EditorCapture::kWindowObject: mode = CaptureMode::kWindowObject; break;
    case editor::EditorCapture::kRectangle: mode = CaptureMode::kRectangle; break;
    case editor::EditorCapture::kFreehand: mode = CaptureMode::kFreehand; break;
    case editor::EditorCapture::kFullScreen: mode = CaptureMode::kFullScreen; break;
    case editor::EditorCapture::kFixed: mode = CaptureMode::kFixed; break;
    case editor::EditorCapture::kScrolling: NotAvailableYet(); return std::nullopt;
    case editor::EditorCapture::kRepeat: {
      CloseRunningCrosshair();
      shape_regions_.Clear();
      WaitCaptureDelay();
      std::optional<output::CaptureResult> repeated = TakeRepeatCapture();
      UpdateRepeatButton();
      if (!repeated) return std::nullopt;
      return std::move(repeated->image);
    }
  }
  CloseRunningCrosshair();
  shape_regions_.Clear();
  caption_record_.Clear();
  WaitCaptureDelay();
  std::optional<output::CaptureResult> result = RunCaptureMode(mode);
  UpdateRepeatButton();
  win::LoadProgramCursors();
  if (!result) return std::nullopt;
  return std::move(result->image);
}

void TMainPanel::AddRecentFile(const std::u16string& path) {
  auto& list = settings_.recent_files;
  if (!settings_.program.Get(prog::KeepRecentFiles)) {
    list.clear();
    return;
  }
  for (const auto& f : list)
    if (EqualsIgnoreAsciiCase(f, path)) return;
  list.insert(list.begin(), path);
  if (list.size() > 9) list.resize(9);
}

void TMainPanel::HidePanelForCapture() {
  if (!IsWindowVisible(hwnd())) {
    PumpTimes(5);
    Sleep(150);
    PumpTimes(5);
    return;
  }
  // Moved off the desktop first, so that a drop shadow the system leaves behind is not in the picture.
  RECT wr;
  GetWindowRect(hwnd(), &wr);
  const int top_of_desktop = GetSystemMetrics(SM_YVIRTUALSCREEN);
  SetWindowPos(hwnd(), nullptr, wr.left, top_of_desktop - (wr.bottom - wr.top) - 100, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd(), SW_HIDE);
  Sleep(50);
  SetWindowPos(hwnd(), nullptr, wr.left, wr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  win::ProcessPendingMessages();
  PumpTimes(5);
  Sleep(250);
  PumpTimes(5);
}

void TMainPanel::WaitCaptureDelay() {
  const int n = settings_.program.Get(prog::DelayBeforeCapture);
  if (n < 1 || n > 10) return;
  if (SoundPossible(settings_.program)) {
    for (int i = 1; i <= n; ++i) {
      Sleep(600);
      win::PlayWaveResource(i == n ? L"WavBi" : L"WavBee", false);
      Sleep(350);
    }
  } else {
    Sleep(static_cast<DWORD>(n) * 1000);
  }
}

void TMainPanel::PlayCaptureSound() {
  if (settings_.program.Get(prog::AudioNotification)) win::PlayWaveResource(L"ClickX", false);
}

void TMainPanel::RestoreForeground() {
  HWND w = remembered_foreground_;
  if (w && IsWindow(w) && w != hwnd()) SetForegroundWindow(w);
}

void TMainPanel::CaptureCommand(CaptureMode mode, CommandSender sender) {
  const bool grabs_first = mode == CaptureMode::kWindowObject || mode == CaptureMode::kRectangle ||
                           mode == CaptureMode::kFreehand || mode == CaptureMode::kFullScreen ||
                           mode == CaptureMode::kFixed;
  // A hotkey capture keeps a running crosshair in the picture; it is closed once the screen is grabbed.
  if (!(grabs_first && sender == CommandSender::kCaptureTimer)) CloseRunningCrosshair();
  if (sender == CommandSender::kTrayMenu) {
    win::ProcessPendingMessages();
    Sleep(150);
    PumpTimes(2);
  }
  // An open editor takes the capture into itself.
  if (EditorTakesCommands()) {
    if (grabs_first) CloseRunningCrosshair();
    open_editor_->page().CaptureIntoPage(EditorCaptureOf(mode));
    return;
  }
  if (RefreshDestination(settings_.program) == Destination::kAutoSave && !AutoSaveFolderUsable()) {
    settings_.program.Set(prog::CaptureDestination, 0);
    ShowDestination();
  }
  win::Flags().busy = true;
  panel_was_visible_ = IsWindowVisible(hwnd()) != FALSE;
  shape_regions_.Clear();
  caption_record_.Clear();
  HidePanelForCapture();
  WaitCaptureDelay();
  remembered_foreground_ = GetForegroundWindow();

  std::optional<output::CaptureResult> result = RunCaptureMode(mode);
  // Only the captures that select nothing count as whole-area.
  if (result) result->whole_area = mode == CaptureMode::kActiveWindow || mode == CaptureMode::kFullScreen;
  FinishCapture(std::move(result));
}

std::optional<output::CaptureResult> TMainPanel::RunCaptureMode(CaptureMode mode) {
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
      default:
        break;
    }
  } catch (...) {
    result.reset();
  }
  return result;
}

std::optional<output::CaptureResult> TMainPanel::FixedRegionMode() {
  auto& s = settings_.program;
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  CloseRunningCrosshair();
  if (!grab) return std::nullopt;
  capture::TFixedCapture overlay(*grab, desktop, s, repeat_);
  if (!overlay.RunModal()) return std::nullopt;
  auto picture = overlay.TakeResult();
  if (!picture) return std::nullopt;
  output::CaptureResult result;
  result.image = std::move(*picture);
  result.effects_background = kEffectsBlue;
  return FinishImage(std::move(result));
}

std::optional<output::CaptureResult> TMainPanel::FullScreenMode() {
  const auto& s = settings_.program;
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  const bool whole = s.Get(prog::CaptureMultiScreens);
  geo::Rect monitor;
  auto grab = whole ? capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor))
                    : capture::GrabMonitorAtCursor(desktop, s.Get(prog::DisplayMouseCursor), &monitor);
  CloseRunningCrosshair();
  if (!grab) return std::nullopt;
  repeat_.SetRectangle(desktop, FullScreenRepeatArea(desktop, monitor, whole));
  output::CaptureResult result;
  result.image = std::move(*grab);
  result.effects_background = kEffectsBlue;
  return FinishImage(std::move(result));
}

std::optional<output::CaptureResult> TMainPanel::ActiveWindowMode() {
  HWND target = GetForegroundWindow();
  if (!target || target == hwnd()) return FullScreenMode();
  const auto& s = settings_.program;
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  repeat_.SetWindow(desktop, capture::FromHwnd(target));
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  if (!grab) return std::nullopt;
  capture::Win32WindowQuery windows;
  const WindowContext ctx{windows, desktop, capture::CurrentSystemFacts()};
  auto object = CreateWinObject(ctx, capture::FromHwnd(target));
  // A window of a program that does not know the screen's DPI reports unscaled rectangles.
  if (object) CheckWinObjectDpi(ctx, *object);
  if (!object || object->bounds.IsEmpty()) return FullScreenMode();
  auto cut = CutWindowImage(grab->view(), CutWindow(*object), ShapeFillColour(CaptureMode::kActiveWindow, SwitchesOf(s)));
  if (!cut) return std::nullopt;
  output::CaptureResult result;
  result.image = std::move(*cut);
  result.effects_background = ShapeFillColour(CaptureMode::kActiveWindow, SwitchesOf(s));
  return FinishImage(std::move(result));
}

Result<Image> TMainPanel::CutWindowImage(ConstImageView frozen, const ShapeCut& cut, uint32_t fill) {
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
  shape_regions_.RecordResultSize({cut.box.Width(), cut.box.Height()});
  return canvas;
}

std::optional<output::CaptureResult> TMainPanel::FinishImage(output::CaptureResult result) {
  const auto& s = settings_.program;
  // Captions and the automatic edge effects join the image here once the editor's effects exist.
  const int dpi = CaptureDpi(s.Get(prog::UseScreenDPI), s.Get(prog::DPI), capture::CurrentSystemFacts().screen_dpi);
  result.image.set_resolution(Resolution{static_cast<double>(dpi), static_cast<double>(dpi)});
  PlayCaptureSound();
  return result;
}

void TMainPanel::RepeatLastCapture() {
  CloseRunningCrosshair();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  capture::Win32WindowQuery windows;
  if (!ValidateRepeatRecord(repeat_, desktop, windows)) {
    UpdateRepeatButton();
    return;
  }
  // An open editor takes the repeated capture into itself, as it does the other captures.
  if (EditorTakesCommands()) {
    open_editor_->page().CaptureIntoPage(editor::EditorCapture::kRepeat);
    return;
  }
  win::Flags().busy = true;
  panel_was_visible_ = IsWindowVisible(hwnd()) != FALSE;
  shape_regions_.Clear();
  HidePanelForCapture();
  WaitCaptureDelay();
  remembered_foreground_ = GetForegroundWindow();
  FinishCapture(TakeRepeatCapture());
}

std::optional<output::CaptureResult> TMainPanel::TakeRepeatCapture() {
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  capture::Win32WindowQuery windows;
  if (!ValidateRepeatRecord(repeat_, desktop, windows)) return std::nullopt;
  std::optional<output::CaptureResult> result;
  const auto& s = settings_.program;
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  if (grab) {
    Result<Image> cut = Fail("nothing to repeat");
    switch (repeat_.kind) {
      case RepeatKind::kWindow: {
        const WindowContext ctx{windows, desktop, capture::CurrentSystemFacts()};
        auto object = CreateWinObject(ctx, repeat_.window);
        if (object) CheckWinObjectDpi(ctx, *object);
        if (object && !object->bounds.IsEmpty()) {
          cut = CutWindowImage(grab->view(), CutWindow(*object), RepeatFillColour(repeat_.kind, SwitchesOf(s)));
        } else {
          cut = std::move(*grab);
        }
        break;
      }
      case RepeatKind::kRectangle:
      case RepeatKind::kFixed:
        cut = capture::CutOut(grab->view(), repeat_.area, kWhite);
        break;
      case RepeatKind::kFreehand:
        if (const auto shape = CutPolygon(repeat_.polygon)) {
          cut = CutWindowImage(grab->view(), *shape, RepeatFillColour(repeat_.kind, SwitchesOf(s)));
        }
        break;
      case RepeatKind::kWindows: {
        const WindowContext ctx{windows, desktop, capture::CurrentSystemFacts()};
        std::vector<WinObject> objects;
        for (WindowHandle w : repeat_.windows) {
          auto object = CreateWinObject(ctx, w);
          if (object) CheckWinObjectDpi(ctx, *object);
          if (object && !object->bounds.IsEmpty()) {
            objects.push_back(std::move(*object));
          }
        }
        std::vector<const WinObject*> pointers;
        for (const auto& o : objects) pointers.push_back(&o);
        if (!pointers.empty()) {
          cut = CutWindowImage(grab->view(), CutWindows(pointers).cut, RepeatFillColour(repeat_.kind, SwitchesOf(s)));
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
      result = FinishImage(std::move(r));
      if (result) result->whole_area = true;
    }
  }
  return result;
}

void TMainPanel::UpdateRepeatButton() {
  const bool possible = repeat_.RepeatPossible(capture::CurrentDesktopLayout());
  for (auto& b : buttons_)
    if (b->command_id() == kCmdRepeat) EnableWindow(b->hwnd(), possible);
}

void TMainPanel::WinForeground() {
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

void TMainPanel::FinishCapture(std::optional<output::CaptureResult> result) {
  UpdateRepeatButton();
  if (result) {
    cv::CaptureResult facts;
    facts.whole_area = result->whole_area;
    facts.destination = settings_.program.Get(prog::CaptureDestination);
    if (facts.NeedsForeground()) WinForeground();
    PanelDeliveryHost host(*this);
    const output::DeliveryOutcome outcome = output::DispatchCaptureResult(*result, host);
    if (outcome.opened_something && panel_was_visible_) remembered_foreground_ = GetForegroundWindow();
    if (outcome.office_window) {
      // After a paste into Office, its window is the one to come back to.
      remembered_foreground_ = outcome.office_window;
      if (IsIconic(outcome.office_window)) ShowWindow(outcome.office_window, SW_RESTORE);
    }
    if (!outcome.opened_something && GetForegroundWindow() != remembered_foreground_) RestoreForeground();
  } else if (GetForegroundWindow() != remembered_foreground_) {
    RestoreForeground();
  }
  if (panel_was_visible_) {
    ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
    ShowPanelAgain();
  }
  win::Flags().busy = false;
  win::LoadProgramCursors();
  shape_regions_.Clear();
  memory_timer_.Start(2000);
}

}  // namespace cv::app
