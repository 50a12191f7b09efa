// grabbench [ROUNDS]: grabs the whole virtual desktop ROUNDS times and prints the median time of a
// grab into memory, and of a grab plus the overlay window shown and painted with it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "capture/capture_overlay.h"
#include "capture/screen_grab.h"
#include "common/message_pump.h"

namespace {

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Shows itself over the desktop, paints once and ends.
class PaintOnce final : public cv::capture::CaptureOverlay {
 public:
  using CaptureOverlay::CaptureOverlay;
  double painted = 0;

 protected:
  void OverlayPaint(HDC) override {
    if (painted == 0) painted = Now();
  }
  void OverlayMouseMove(cv::geo::Point) override { EndOverlay(true); }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? _wtoi(argv[1]) : 10;
  std::vector<double> grab, overlay;
  for (int i = 0; i < rounds; ++i) {
    const cv::DesktopLayout desktop = cv::capture::CurrentDesktopLayout();
    const double t0 = Now();
    auto image = cv::capture::GrabDesktop(desktop, false);
    const double t1 = Now();
    if (!image) return 1;
    grab.push_back(t1 - t0);
    PaintOnce window(*image, desktop);
    window.RunModal();
    overlay.push_back((window.painted > 0 ? window.painted : Now()) - t0);
  }
  const cv::DesktopLayout d = cv::capture::CurrentDesktopLayout();
  std::printf("desktop %dx%d: grab %.1f ms, grab + overlay shown %.1f ms (median of %d)\n", d.width(), d.height(),
              Median(grab), Median(overlay), rounds);
  return 0;
}
