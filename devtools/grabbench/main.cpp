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

// One BitBlt of the whole screen into a DIB section of `bits` bits per pixel.
double RawBlit(int bits) {
  const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
  void* pixels = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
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
  std::vector<double> raw24, raw32;
  for (int i = 0; i < rounds; ++i) {
    raw24.push_back(RawBlit(24));
    raw32.push_back(RawBlit(32));
  }
  std::printf("screen blit alone: into 24 bits %.1f ms, into 32 bits %.1f ms\n", Median(raw24), Median(raw32));
  const cv::DesktopLayout d = cv::capture::CurrentDesktopLayout();
  std::printf("desktop %dx%d: grab %.1f ms, grab + overlay shown %.1f ms (median of %d)\n", d.width(), d.height(),
              Median(grab), Median(overlay), rounds);
  return 0;
}
