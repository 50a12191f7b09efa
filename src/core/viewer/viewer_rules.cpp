/*
 * Pure helpers for the full-screen viewer and the comparison preview: zoom stepping, fit scale,
 * loupe settings, zoom-to-rectangle and size texts, sharing only the read-only step table. ZoomIn
 * and ZoomOut both walk the list built by StepsWithFit. That list copies the table and puts the
 * fit value in place of its nearest entry, so stepping always passes through the fit zoom.
 */
#include "core/viewer/viewer_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cv::viewer {

namespace {

// Ascending order is required: StepsWithFit's bracket search and ZoomOut's reverse walk both rely
// on it, and its ends 2 and 5000 are the bounds StepsWithFit checks.
constexpr double kSteps[] = {2, 5, 10, 15, 20, 30, 40, 50, 60, 80, 100, 125, 150, 175, 200, 300, 500, 700, 1000, 2000, 3000, 5000};

// A comma goes before each digit that has a multiple of three digits after it: for 1234567,
// indexes 1 and 4 (6 and 3 remaining) get one, giving "1,234,567".
std::string WithSeparators(uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::span<const double> ZoomSteps() { return kSteps; }

// Only shrinks: if either side overflows, the smaller ratio is under 1. Example: view 800 x 600,
// image 1600 x 900 gives min(0.5, 0.667) * 100 = 50.
double FitZoom(int view_width, int view_height, int image_width, int image_height) {
  if (image_width <= 0 || image_height <= 0) return 100;
  if (image_width <= view_width && image_height <= view_height) return 100;
  const double fit = std::min(double(view_width) / image_width, double(view_height) / image_height) * 100;
  return std::min(fit, 5000.0);
}

// Example fit 57: the bracket is 50..60; 57 - 50 = 7 is not below 60 - 57 = 3, so 60 becomes 57.
// The list stays ascending because fit lies between its neighbours.
std::vector<double> StepsWithFit(double fit) {
  std::vector<double> steps(std::begin(kSteps), std::end(kSteps));
  if (fit <= 2 || fit >= 5000) return steps;
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    if (steps[i] <= fit && fit <= steps[i + 1]) {
      if (fit - steps[i] < steps[i + 1] - fit) {
        steps[i] = fit;
      } else {
        steps[i + 1] = fit;
      }
      break;
    }
  }
  return steps;
}

// The 1e-9 margin keeps a step equal to current from counting as above it, so at 57 the next step
// is the one after 57.
double ZoomIn(double current, double fit) {
  for (double s : StepsWithFit(fit)) {
    if (s > current + 1e-9) return s;
  }
  return current;
}

// Walks from the largest step down, returning the first one below current.
double ZoomOut(double current, double fit) {
  const auto steps = StepsWithFit(fit);
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
    if (*it < current - 1e-9) return *it;
  }
  return current;
}

// Setting 1 and any unknown value give 2.0. The pixel count then overrides the setting: 6,000,000
// or more gives 1, 3,000,000 or more gives 1.5.
double LoupeMagnification(int ratio_setting, uint64_t image_pixels, double zoom_percent) {
  double p;
  switch (ratio_setting) {
    case 0: p = 1.5; break;
    case 2: p = 2.5; break;
    case 3: p = 3.0; break;
    default: p = 2.0; break;
  }
  if (image_pixels >= 6'000'000) {
    p = 1;
  } else if (image_pixels >= 3'000'000) {
    p = 1.5;
  }
  // A 1.5 loupe that would not pass 100% drops to 1, e.g. zoom 60 gives 90.
  if (p == 1.5 && zoom_percent * 1.5 <= 100) p = 1;
  return p;
}

int LoupeSide(int size_setting) {
  static constexpr int kSides[] = {100, 150, 200, 300, 400, 500, 550, 600, 650};
  // Settings 0 to 8 index the table; any other value, negative included, gives 0.
  return size_setting >= 0 && size_setting <= 8 ? kSides[size_setting] : 0;
}

LoupeShape LoupeShapeFor(int shape_setting) {
  if (shape_setting == 0) return LoupeShape::kSquare;
  if (shape_setting == 1) return LoupeShape::kRoundedSquare;
  // Every value other than 0 and 1 gives the circle.
  return LoupeShape::kCircle;
}

bool LoupeAvailable(double zoom, double fit, double magnification) {
  // Example: zoom 50, fit 80, magnification 2 gives 50 <= 80 and 50 <= 200, so true.
  return zoom <= fit + 1e-9 && zoom <= magnification * 100 + 1e-9;
}

std::string FileSizeText(std::optional<uint64_t> bytes) {
  if (!bytes) return "N/A";
  // Rounds up: 1 and 1024 bytes give "1KB", 1025 gives "2KB", 0 gives "0KB".
  return std::to_string((*bytes + 1023) / 1024) + "KB";
}

std::string PropertiesText(int width, int height, int bits_per_pixel) {
  char mp[32];
  // Computed in double so the product cannot overflow int; 4000 x 3000 gives "12.00".
  std::snprintf(mp, sizeof mp, "%.2f", static_cast<double>(width) * height / 1e6);
  std::string s = std::to_string(width) + " x " + std::to_string(height) + " (" + mp + "MP)";
  if (bits_per_pixel > 0) s += "   " + std::to_string(bits_per_pixel) + "bit";
  return s;
}

std::string ComparisonSizeText(uint64_t bytes) {
  if (bytes == 0) return "N/A";
  // 10240 gives "10KB"; 10239 gives "10,239 bytes".
  if (bytes >= 10240) return WithSeparators((bytes + 1023) / 1024) + "KB";
  return WithSeparators(bytes) + " bytes";
}

std::optional<ZoomTarget> ZoomToRectangle(double zoom, double centre_x, double centre_y, int client_width,
                                          int client_height, int x1, int y1, int x2, int y2) {
  const int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
  if (w < 3 || h < 3 || client_width <= 0 || client_height <= 0 || zoom <= 0) return std::nullopt;
  const double s = zoom / 100;
  // The rectangle's middle, as an image point.
  const double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
  ZoomTarget t;
  // The middle's offset from the client centre is divided by the scale to get image units.
  // Example: zoom 200, client 800 x 600, centre (100, 100), rectangle (300,200)-(500,300): the
  // middle is (400, 250), and the new centre is (100, 75).
  t.centre_x = centre_x + (mx - client_width / 2.0) / s;
  t.centre_y = centre_y + (my - client_height / 2.0) / s;
  // The smaller ratio keeps the whole rectangle in view; in the example, w 200 and h 100 give 200
  // * min(4, 6) = 800.
  t.zoom = std::min(5000.0, zoom * std::min(static_cast<double>(client_width) / w, static_cast<double>(client_height) / h));
  // At 5000 already, or for a rectangle as large as the client, the zoom would not grow.
  if (t.zoom <= zoom) return std::nullopt;
  return t;
}

}  // namespace cv::viewer
