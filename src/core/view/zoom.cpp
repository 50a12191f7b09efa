/*
 * Computes zoom percentages for the image views. It covers fit zooms from a ViewBox via FitRatio,
 * steps through a table in which StepsWithFit puts the fit value in place of its nearest step, and
 * the drop-down choices. The fit and step results pass through ClampZoom.
 */
#include "core/view/zoom.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cv::view {

double ClampZoom(double zoom) {
  // NaN is the only value unequal to itself, and std::clamp would pass it through.
  if (!(zoom == zoom)) return 100;  // NaN from a degenerate view
  return std::clamp(zoom, kMinZoom, kMaxZoom);
}

bool SameZoom(double a, double b) { return std::fabs(a - b) < 0.001; }

namespace {

// Scroll bars are subtracted first and negative space counts as 0. A 2000 x 1000 image in a 1000 x
// 800 box with 20-pixel bars gives min(980/2000, 780/1000) * 100 = 49.
double FitRatio(int image_width, int image_height, const ViewBox& box) {
  const double w = std::max(0, box.width - box.scrollbar_width);
  const double h = std::max(0, box.height - box.scrollbar_height);
  return std::min(w / image_width, h / image_height) * 100.0;
}

std::vector<double> StepsWithFit(double fit, std::span<const double> steps) {
  std::vector<double> seq(steps.begin(), steps.end());
  // A fit value on or beyond either limit leaves the table unchanged.
  if (seq.empty() || !(fit > kMinZoom && fit < kMaxZoom)) return seq;
  size_t nearest = 0;
  for (size_t i = 1; i < seq.size(); ++i) {
    // "<=" lets the later (higher) step win a tie.
    if (std::fabs(seq[i] - fit) <= std::fabs(seq[nearest] - fit)) nearest = i;
  }
  seq[nearest] = fit;
  return seq;
}

}  // namespace

double FitValue(int image_width, int image_height, const ViewBox& box) {
  if (image_width <= 0 || image_height <= 0) return 100;
  // An image that fits at actual size stays at 100 rather than being enlarged.
  if (image_width <= box.width - box.scrollbar_width && image_height <= box.height - box.scrollbar_height) {
    return 100;
  }
  return ClampZoom(std::min(FitRatio(image_width, image_height, box), kMaxZoom));
}

double FitToWindowZoom(int image_width, int image_height, const ViewBox& box) {
  if (image_width <= 0 || image_height <= 0) return 100;
  return ClampZoom(FitRatio(image_width, image_height, box));
}

std::optional<double> FitToWidthZoom(int image_width, int client_width) {
  if (image_width < 2) return std::nullopt;
  // Client width 1002 and image width 500 give 1002 / 502 * 100, about 199.6.
  return ClampZoom(static_cast<double>(client_width) / (image_width + 2) * 100.0);
}

double ZoomStepIn(double current, double fit_value, std::span<const double> steps) {
  for (double z : StepsWithFit(fit_value, steps)) {
    // Takes the first larger entry in table order, which is the next one up for an ascending table
    // such as kEditorZoomSteps. SameZoom stops a value within 0.001 of `current` from counting as
    // a step.
    if (z > current && !SameZoom(z, current)) return ClampZoom(z);
  }
  return current;
}

double ZoomStepOut(double current, double fit_value, std::span<const double> steps) {
  const std::vector<double> seq = StepsWithFit(fit_value, steps);
  for (auto it = seq.rbegin(); it != seq.rend(); ++it) {
    if (*it < current && !SameZoom(*it, current)) return ClampZoom(*it);
  }
  return current;
}

ZoomChoice ZoomMenuChoice(int n) {
  if (n == 1) return {ZoomChoice::Kind::kFit, 0};
  // For example, n = 3 gives 200.
  if (n >= 2 && n <= 10) return {ZoomChoice::Kind::kPercent, (n - 1) * 100};
  return {ZoomChoice::Kind::kActualSize, 100};
}

std::u16string ZoomMenuCaption(int n) {
  const ZoomChoice c = ZoomMenuChoice(n);
  if (c.kind == ZoomChoice::Kind::kFit) return u"Fit";
  const std::string digits = std::to_string(c.percent);
  return std::u16string(digits.begin(), digits.end()) + u"%";
}

double ZoomToFill(int rect_width, int rect_height, const ViewBox& box) {
  if (rect_width <= 0 || rect_height <= 0) return 100;
  return ClampZoom(FitRatio(rect_width, rect_height, box));
}

}  // namespace cv::view
