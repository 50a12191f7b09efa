// The panel's side of the capture flow: stepping out of the picture and back, the delivery of a
// finished capture (the editor window it opens), and the editor windows' link to the panel.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "app/capture_panel.h"
#include "common/dib_section.h"
#include "common/message_pump.h"
#include "core/base/utf.h"
#include "core/capture/uncover.h"
#include "editor/editor_host.h"
#include "editor/editor_window.h"
#include "output/dispatch.h"

namespace cv::app {

namespace {

void PumpTimes(int n) {
  for (int i = 0; i < n; ++i) win::ProcessPendingMessages();
}

// What the screen shows in `r` (0x00RRGGBB, row by row); empty when it cannot be read.
std::vector<uint32_t> SampleScreen(const RECT& r) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  std::vector<uint32_t> pixels;
  if (w <= 0 || h <= 0) return pixels;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP dib = win::CreateTopDownDib(w, h, &bits);
  if (dib && bits) {
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, dib);
    if (BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY)) {
      GdiFlush();
      const auto* p = static_cast<const uint32_t*>(bits);
      pixels.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h));
    }
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  if (dib) DeleteObject(dib);
  ReleaseDC(nullptr, screen);
  return pixels;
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
    editor_window.page().SetCaptureRecords(result.caption, result.shapes, result.shapes_size);
    editor_window.page().SetFinishMode(destination);
    editor_window.ShowModal();
    // A done button that opened a folder or started the after-save program leaves that in front.
    if (editor_window.page().opened_something()) outcome.opened_something = true;
    panel_.settings_.SaveBoard();
    if (HWND office = editor_window.page().office_window()) {
      // The done button pasted into Office: its window is the one to come back to.
      panel_.capture_.ComeBackTo(office);
      if (IsIconic(office)) ShowWindow(office, SW_RESTORE);
    }
    return true;
  }
  void AddRecentFile(const std::u16string& path) override { panel_.AddRecentFile(path); }
  void ShowSettings() override { panel_.ShowSettingsDialog(SettingsOpening::kNormal, false); }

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

void TMainPanel::HideForCapture() {
  if (!IsWindowVisible(hwnd())) {
    PumpTimes(5);
    Sleep(150);
    PumpTimes(5);
    return;
  }
  RECT wr;
  GetWindowRect(hwnd(), &wr);
  const std::vector<uint32_t> panel = SampleScreen(wr);
  // Moved off the desktop first, so that a drop shadow the system leaves behind is not in the picture.
  const int top_of_desktop = GetSystemMetrics(SM_YVIRTUALSCREEN);
  SetWindowPos(hwnd(), nullptr, wr.left, top_of_desktop - (wr.bottom - wr.top) - 100, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd(), SW_HIDE);
  SetWindowPos(hwnd(), nullptr, wr.left, wr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The windows beneath paint the area again in their own time: look until it is back (or the
  // longest wait has passed) rather than pausing for the slowest case every time.
  const UncoverTiming timing;
  const DWORD start = GetTickCount();
  Sleep(timing.first_look_ms);
  std::vector<uint32_t> samples[3];
  for (int taken = 0;; ++taken) {
    win::ProcessPendingMessages();
    samples[taken % 3] = SampleScreen(wr);
    if (taken >= 2 && UncoveredAreaSettled(panel, samples[(taken + 1) % 3], samples[(taken + 2) % 3], samples[taken % 3])) {
      break;
    }
    if (GetTickCount() - start >= static_cast<DWORD>(timing.longest_ms)) break;
    Sleep(timing.poll_ms);
  }
  PumpTimes(5);
}

editor::EditorWindow* TMainPanel::IdleEditor() { return EditorTakesCommands() ? open_editor_ : nullptr; }

void TMainPanel::CheckDestination() {
  if (RefreshDestination(settings_.program) == Destination::kAutoSave && !AutoSaveFolderUsable()) {
    settings_.program.Set(prog::CaptureDestination, 0);
    ShowDestination();
  }
}

void TMainPanel::ShowAfterCapture() {
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  ShowPanelAgain();
}

void TMainPanel::RepeatChanged(bool possible) {
  for (auto& b : buttons_)
    if (b->command_id() == kCmdRepeat) EnableWindow(b->hwnd(), possible);
}

output::DeliveryOutcome TMainPanel::Deliver(output::CaptureResult& result) {
  PanelDeliveryHost host(*this);
  return output::DispatchCaptureResult(result, host);
}

void TMainPanel::CaptureEnded() { memory_timer_.Start(2000); }

std::optional<Image> PanelEditorHost::CaptureForEditor(editor::EditorCapture kind) {
  return panel_.capture_.CaptureForEditor(kind);
}

}  // namespace cv::app
