// The interactive capture modes of the panel: each grabs the frozen screen, lets its overlay choose
// what to take, and cuts that out of the frozen screen.
#include <windows.h>

#include "app/capture_panel.h"
#include "capture/freehand_capture.h"
#include "capture/rect_capture.h"
#include "capture/screen_grab.h"
#include "capture/win32_platform.h"

namespace cv::app {

// The desktop is grabbed before the crosshair closes, and the crosshair closes even when the grab
// failed. The rectangle the overlay chooses is cut from that frozen grab, not from the live
// screen, with kWhite as the fill.
std::optional<output::CaptureResult> TMainPanel::RectangleMode() {
  auto& s = settings_.program;
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  CloseRunningCrosshair();
  if (!grab) return std::nullopt;
  capture::TRectCapture overlay(*grab, desktop, s, repeat_);
  // A cancelled overlay and an overlay that ends without a selection both give nullopt.
  if (!overlay.RunModal() || !overlay.selection()) return std::nullopt;
  auto picture = capture::CutOut(grab->view(), *overlay.selection(), kWhite);
  if (!picture) return std::nullopt;
  output::CaptureResult result;
  result.image = std::move(*picture);
  result.effects_background = kEffectsBlue;
  return FinishImage(std::move(result));
}

std::optional<output::CaptureResult> TMainPanel::FreehandMode() {
  auto& s = settings_.program;
  const DesktopLayout desktop = capture::CurrentDesktopLayout();
  auto grab = capture::GrabDesktop(desktop, s.Get(prog::DisplayMouseCursor));
  CloseRunningCrosshair();
  if (!grab) return std::nullopt;
  capture::TFreehandCapture overlay(*grab, desktop, s, repeat_);
  if (!overlay.RunModal()) return std::nullopt;
  // If CutPolygon returns nullopt for the outline, the capture ends without a result.
  const auto cut = CutPolygon(overlay.outline());
  if (!cut) return std::nullopt;
  const EffectsSwitches switches{s.Get(prog::UseEffects), s.Get(prog::UseDropShadow), s.Get(prog::UseFrame),
                                 s.Get(prog::UseTornEdge), s.Get(prog::UseFadeEdge)};
  // ShapeFillColour picks one colour from the five effects switches for freehand mode. That colour
  // goes both to CutWindowImage and to effects_background, so the two always agree.
  const uint32_t fill = ShapeFillColour(CaptureMode::kFreehand, switches);
  auto picture = CutWindowImage(grab->view(), *cut, fill);
  if (!picture) return std::nullopt;
  output::CaptureResult result;
  result.image = std::move(*picture);
  result.effects_background = fill;
  return FinishImage(std::move(result));
}

}  // namespace cv::app
