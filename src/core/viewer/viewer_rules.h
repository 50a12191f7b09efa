#pragma once
// The full-screen viewer's and the comparison preview's arithmetic: the zoom list with the fit
// value in it, the loupe's magnification, size and shape, and the texts of sizes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cv::viewer {

// The zoom steps in percent (22 values).
std::span<const double> ZoomSteps();

// 100 when the image fits the view, else the scale that fits it (at most 5000).
double FitZoom(int view_width, int view_height, int image_width, int image_height);
// The steps with the fit value in place of the entry nearest to it (the upper one on a tie),
// when 2 < fit < 5000.
std::vector<double> StepsWithFit(double fit);
// One step in or out from `current`; at either end the zoom stays.
double ZoomIn(double current, double fit);
double ZoomOut(double current, double fit);

// Zoom-rectangle mode (Ctrl held): the zoom and image centre that make a rectangle dragged on the
// client fill it. The view shows the image at `zoom` with image point `centre` at the client's
// centre. Nothing for a rectangle under 3 pixels either way (a click), or when the zoom would not
// change; the zoom is limited to 5000.
struct ZoomTarget {
  double zoom = 100;
  double centre_x = 0, centre_y = 0;
};
std::optional<ZoomTarget> ZoomToRectangle(double zoom, double centre_x, double centre_y, int client_width,
                                          int client_height, int x1, int y1, int x2, int y2);

// The loupe's magnification for the MagnifierRatio setting, the image's pixel count and the zoom.
double LoupeMagnification(int ratio_setting, uint64_t image_pixels, double zoom_percent);
// The loupe's side in pixels for MagnifierSize; 0 means the whole screen.
int LoupeSide(int size_setting);
enum class LoupeShape { kSquare, kRoundedSquare, kCircle };
LoupeShape LoupeShapeFor(int shape_setting);
inline constexpr int kLoupeCornerRadius = 18;
// Whether pressing the button opens the loupe (else it pans).
bool LoupeAvailable(double zoom, double fit, double magnification);

// The file group's size: ceil(bytes / 1024) "KB", or "N/A" when unknown.
std::string FileSizeText(std::optional<uint64_t> bytes);
// "W x H (M.MMMP)" and, when the bit depth is known, "   N" "bit".
std::string PropertiesText(int width, int height, int bits_per_pixel);
// The comparison's sizes: at least 10240 bytes in KB (rounded up), else bytes, with thousands
// separators; 0 is "N/A".
std::string ComparisonSizeText(uint64_t bytes);

}  // namespace cv::viewer
