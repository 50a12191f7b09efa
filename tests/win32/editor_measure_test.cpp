// Figures of the editor in the 32-bit program: opening and first painting a 3840 x 2160 PNG and a
// 1920 x 30000 scrolling capture, and repainting the view after one scroll step at 100 % and 33 %.
// The bounds only catch something going badly wrong; the printed figures are the measurement.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/app_settings.h"
#include "common/text.h"
#include "core/image/codec.h"
#include "editor/editor_window.h"

namespace cv::editor {
namespace {

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// Flat panels, bands and speckled "text" rows: compresses like a real capture.
Image Capture(int w, int h) {
  Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  uint32_t seed = 1;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = img.row(y);
    const bool text = (y % 24) > 6 && (y % 24) < 18;
    for (int x = 0; x < w; ++x) {
      uint8_t* p = row + x * 3;
      if (y % 600 < 28) {
        p[0] = 200, p[1] = static_cast<uint8_t>(100 + x * 100 / w), p[2] = 40;
      } else if (text && x % 700 < 560) {
        seed = seed * 1103515245 + 12345;
        const uint8_t v = ((seed >> 16) & 3) == 0 ? 40 : 250;
        p[0] = p[1] = p[2] = v;
      } else {
        p[0] = 250, p[1] = 248, p[2] = 245;
      }
    }
  }
  return img;
}

std::u16string TempFile(const char16_t* name) {
  wchar_t buffer[MAX_PATH];
  GetTempPathW(MAX_PATH, buffer);
  return win::ToU16(buffer) + u"cvc-measure-" + win::ToU16(std::to_wstring(GetCurrentProcessId())) + u"-" + name;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

struct Figures {
  double open_ms = 0;
  double scroll_100_ms = 0;
  double scroll_33_ms = 0;
};

Figures Measure(int w, int h) {
  Figures f;
  const std::u16string path = TempFile(u"measure.png");
  EncodeOptions o;
  o.png.compression_level = 1;
  EXPECT_TRUE(SaveImageFile(Capture(w, h), path, o, ImageFormat::kPng));

  AppSettings settings;
  settings.program.Set(prog::RemindSave, false);
  SimpleEditorHost host(nullptr, settings);
  EditorWindow window(host);
  EXPECT_TRUE(window.Create());
  ShowWindow(window.hwnd(), SW_SHOWMAXIMIZED);  // a view of about the whole screen
  Pump();
  ImageViewControl& view = window.page().view();

  const double t0 = Now();
  EXPECT_TRUE(window.page().OpenFile(path, false, false));
  UpdateWindow(view.hwnd());
  f.open_ms = Now() - t0;

  const auto scroll_step = [&](double zoom) {
    view.SetZoom(zoom);
    view.ScrollTo(0, 0);
    UpdateWindow(view.hwnd());
    Pump();
    double total = 0;
    const int steps = 20;
    const uint64_t painted = view.painted_pixels();
    for (int i = 0; i < steps; ++i) {
      const double s = Now();
      view.ScrollBy(0, 60);  // one arrow-key step; the view paints what came into sight
      total += Now() - s;
    }
    std::printf("[ measure ]   zoom %.0f%%: %.0f pixels painted per step, view %d x %d\n", zoom,
                static_cast<double>(view.painted_pixels() - painted) / steps, view.mapping().client_width(),
                view.mapping().client_height());
    // Only the strip that came into sight is painted, never the whole view.
    EXPECT_LE(view.painted_pixels() - painted, static_cast<uint64_t>(steps) * view.mapping().client_width() * 61);
    return total / steps;
  };
  f.scroll_100_ms = scroll_step(100);
  f.scroll_33_ms = scroll_step(33);
  DeleteFileW(win::W(path.c_str()));
  return f;
}

TEST(EditorMeasure, OpenAndScroll) {
  const Figures k4 = Measure(3840, 2160);
  std::printf("[ measure ] 3840x2160 PNG: open + first paint %.0f ms; scroll step repaint %.1f ms at 100%%, %.1f ms at 33%%\n",
              k4.open_ms, k4.scroll_100_ms, k4.scroll_33_ms);
  const Figures tall = Measure(1920, 30000);
  std::printf("[ measure ] 1920x30000 PNG: open + first paint %.0f ms; scroll step repaint %.1f ms at 100%%, %.1f ms at 33%%\n",
              tall.open_ms, tall.scroll_100_ms, tall.scroll_33_ms);
  EXPECT_LT(k4.open_ms, 20000);
  EXPECT_LT(tall.open_ms, 60000);
  EXPECT_LT(k4.scroll_100_ms, 1000);
}

}  // namespace
}  // namespace cv::editor
