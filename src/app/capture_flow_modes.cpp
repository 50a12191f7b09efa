// The interactive capture modes: each grabs the frozen screen, lets its overlay choose
// what to take, and cuts that out of the frozen screen.
#include <windows.h>

#include "app/capture_flow.h"
#include "capture/freehand_capture.h"
#include "capture/rect_capture.h"
#include "capture/screen_grab.h"
#include "capture/win32_platform.h"
#include "capture/window_capture.h"
#include "common/stage_clock.h"
#include "core/capture/window_map.h"

namespace cv::app {

std::optional<output::CaptureResult> CaptureFlow::WindowObjectMode() {
  auto& s = settings();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  host_.CloseRunningCrosshair();
  if (!grab) return std::nullopt;
  // The frame width decides the rounded corners; the user may have changed it since the start.
  SystemFacts facts = capture::CurrentSystemFacts();
  if (facts.frame_metric > 0) facts.frame_metric = GetSystemMetrics(SM_CXSIZEFRAME);
  capture::Win32WindowQuery windows;
  // Sampled while nothing of ours covers the desktop.
  WindowMap map = WindowMap::Build(WindowContext{windows, desktop, facts});
  win::NoteStage("window-map");
  capture::TWindowCapture overlay(*grab, desktop, map, s, repeat_);
  if (!overlay.RunModal() || overlay.chosen().empty()) return std::nullopt;
  const ShapeCut cut = overlay.several() ? CutWindows(overlay.chosen()).cut : CutWindow(*overlay.chosen().front());
  const uint32_t fill = ShapeFillColour(CaptureMode::kWindowObject, EffectsSwitchesOf(s));
  auto picture = CutWindowImage(grab->view(), cut, fill);
  if (!picture) return std::nullopt;
  if (overlay.several()) {
    // Each window of a multiple selection is a shape of its own for the edge effects.
    shape_regions_.Clear();
    for (const geo::Region& shape : cut.shapes) shape_regions_.Add(shape.ClipTo({0, 0, cut.box.Width(), cut.box.Height()}));
    shape_regions_.RecordResultSize(cut.box.GetSize());
  }
  output::CaptureResult result;
  result.image = std::move(*picture);
  result.effects_background = fill;
  return FinishImage(std::move(result));
}

std::optional<output::CaptureResult> CaptureFlow::RectangleMode() {
  auto& s = settings();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  host_.CloseRunningCrosshair();
  if (!grab) return std::nullopt;
  capture::TRectCapture overlay(*grab, desktop, s, repeat_);
  if (!overlay.RunModal() || !overlay.selection()) return std::nullopt;
  auto picture = capture::CutOut(grab->view(), *overlay.selection(), kWhite);
  if (!picture) return std::nullopt;
  output::CaptureResult result;
  result.image = std::move(*picture);
  result.effects_background = kEffectsBlue;
  return FinishImage(std::move(result));
}

std::optional<output::CaptureResult> CaptureFlow::FreehandMode() {
  auto& s = settings();
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  host_.CloseRunningCrosshair();
  if (!grab) return std::nullopt;
  capture::TFreehandCapture overlay(*grab, desktop, s, repeat_);
  if (!overlay.RunModal()) return std::nullopt;
  const auto cut = CutPolygon(overlay.outline());
  if (!cut) return std::nullopt;
  const uint32_t fill = ShapeFillColour(CaptureMode::kFreehand, EffectsSwitchesOf(s));
  auto picture = CutWindowImage(grab->view(), *cut, fill);
  if (!picture) return std::nullopt;
  output::CaptureResult result;
  result.image = std::move(*picture);
  result.effects_background = fill;
  return FinishImage(std::move(result));
}

}  // namespace cv::app
