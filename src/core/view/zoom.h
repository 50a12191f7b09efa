#pragma once
// Zoom arithmetic of the image views: the step table, the fit value that takes the place of its
// nearest step, fit to window and fit to width, and the choices of the zoom drop-down.
// Zoom is a percentage (100 = one image pixel per screen pixel).
#include <optional>
#include <span>
#include <string>

namespace cv::view {

inline constexpr double kMinZoom = 2;
inline constexpr double kMaxZoom = 5000;

// The editor's zoom steps, in percent.
inline constexpr double kEditorZoomSteps[] = {2,   5,   10,  15,  20,  30,  40,  50,   60,   80,   100, 200,
                                              300, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000, 5000};

// Every zoom operation stays inside 2 .. 5000.
double ClampZoom(double zoom);

// The size of a view window and of the scroll bars that may take part of it.
struct ViewBox {
  int width = 0;   // the whole view, scroll bars included
  int height = 0;
  int scrollbar_width = 0;   // of a vertical scroll bar
  int scrollbar_height = 0;  // of a horizontal one
};

// 100 when the image fits into the view less one scroll bar each way (or is empty); otherwise the
// zoom that makes it fit there, at most 5000. Never enlarges.
double FitValue(int image_width, int image_height, const ViewBox& box);

// Fit to window: like the fit value, but small images are enlarged too. 100 for an empty image.
double FitToWindowZoom(int image_width, int image_height, const ViewBox& box);

// Fit to width: the image width plus 2 fills `client_width`. Nothing (no change) for images
// narrower than 2 pixels.
std::optional<double> FitToWidthZoom(int image_width, int client_width);

// The next step up or down from `current`. The step nearest the fit value (ties go to the higher
// step) is replaced by the fit value itself when that lies strictly between 2 and 5000. Without a
// step beyond `current` the zoom stays where it is.
double ZoomStepIn(double current, double fit_value, std::span<const double> steps = kEditorZoomSteps);
double ZoomStepOut(double current, double fit_value, std::span<const double> steps = kEditorZoomSteps);

// The face of the zoom drop-down, remembered as `ZoomMenuNo`: 0 actual size, 1 fit, 2..10 the
// percentage (n - 1) x 100 about the view centre. Out-of-range numbers act as 0.
struct ZoomChoice {
  enum class Kind { kActualSize, kFit, kPercent } kind = Kind::kActualSize;
  int percent = 100;
};
ZoomChoice ZoomMenuChoice(int zoom_menu_no);
std::u16string ZoomMenuCaption(int zoom_menu_no);

// The zoom at which the image rectangle `rect_width` x `rect_height` fills the view.
double ZoomToFill(int rect_width, int rect_height, const ViewBox& box);

// Two zoom values count as equal when they differ by less than a thousandth of a percent.
bool SameZoom(double a, double b);

}  // namespace cv::view
