// grabbench [ROUNDS]: grabs the whole virtual desktop ROUNDS times and prints the median time of a
// grab into memory, and of a grab plus the overlay window shown and painted with it.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "capture/capture_overlay.h"
#include "capture/screen_grab.h"
#include "common/dib_section.h"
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

// One BitBlt of the whole screen into a DIB section of `bits` bits per pixel.
double RawBlit(int bits) {
  const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  void* pixels = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP dib = cv::win::CreateTopDownDib(w, h, &pixels, static_cast<WORD>(bits));
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, dib);
  const double t0 = Now();
  BitBlt(mem, 0, 0, w, h, screen, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
         SRCCOPY | CAPTUREBLT);
  GdiFlush();
  const double t1 = Now();
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
  ReleaseDC(nullptr, screen);
  return t1 - t0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? _wtoi(argv[1]) : 10;
  // Each round times both paths to the overlay's first paint, in turns (the first after a closed
  // overlay waits for the desktop to repaint): the picture converted again for the overlay, and the
  // grab's own 32-bit copy handed to it (what the capture modes do).
  std::vector<double> grab, overlay, frozen_grab, frozen_overlay;
  const auto converted = [&](const cv::DesktopLayout& desktop) {
    const double t0 = Now();
    auto image = cv::capture::GrabDesktop(desktop, false);
    if (!image) return false;
    grab.push_back(Now() - t0);
    PaintOnce window(*image, desktop);
    window.RunModal();
    overlay.push_back((window.painted > 0 ? window.painted : Now()) - t0);
    return true;
  };
  const auto handed = [&](const cv::DesktopLayout& desktop) {
    const double t0 = Now();
    auto frozen = cv::capture::GrabFrozenDesktop(desktop, false);
    if (!frozen) return false;
    frozen_grab.push_back(Now() - t0);
    PaintOnce window(frozen->image, desktop);
    window.AdoptScreenBitmap(std::move(frozen->bitmap));
    window.RunModal();
    frozen_overlay.push_back((window.painted > 0 ? window.painted : Now()) - t0);
    return true;
  };
  for (int i = 0; i < rounds; ++i) {
    const cv::DesktopLayout desktop = cv::capture::CurrentDesktopLayout();
    const bool ok = i % 2 ? handed(desktop) && converted(desktop) : converted(desktop) && handed(desktop);
    if (!ok) return 1;
  }
  std::vector<double> raw24, raw32;
  for (int i = 0; i < rounds; ++i) {
    raw24.push_back(RawBlit(24));
    raw32.push_back(RawBlit(32));
  }
  std::printf("screen blit alone: into 24 bits %.1f ms, into 32 bits %.1f ms\n", Median(raw24), Median(raw32));
  const cv::DesktopLayout d = cv::capture::CurrentDesktopLayout();
  std::printf("desktop %dx%d (median of %d):\n", d.width(), d.height(), rounds);
  std::printf("  picture converted for the overlay: grab %.1f ms, grab + overlay shown %.1f ms\n", Median(grab),
              Median(overlay));
  std::printf("  grab's copy handed to the overlay: grab %.1f ms, grab + overlay shown %.1f ms\n",
              Median(frozen_grab), Median(frozen_overlay));
  return 0;
}
