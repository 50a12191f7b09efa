/*
 * Draws a fixed synthetic 24-bit BGR screenshot for the benchmarks. MakeScreenshot paints a
 * desktop gradient, then several windows with title bars, panels, text lines and icons, then a
 * noisy photo-like patch and a task bar. Put and Box clip every write to the image, and Ink blends
 * a pixel towards a dark text colour. One xorshift Rng with a fixed seed is passed by reference
 * through every drawing call, so the order of the calls fixes every pixel; reordering or adding a
 * call that draws a random number changes the whole picture.
 */
#include "screenshot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace bench {

namespace {

// Xorshift generator with a fixed seed, so each run gives the same sequence. Range returns a value
// in lo..hi inclusive by taking Next modulo the span and needs hi >= lo.
struct Rng {
  uint32_t s = 12345;
  uint32_t Next() {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return s;
  }
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % uint32_t(hi - lo + 1)); }
};

// Pixels are 3 bytes stored as B, G, R; anything outside the image is dropped, so shapes may hang
// over the edges.
void Put(cv::Image& img, int x, int y, int r, int g, int b) {
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  uint8_t* p = img.row(y) + x * 3;
  p[0] = uint8_t(b), p[1] = uint8_t(g), p[2] = uint8_t(r);
}

void Box(cv::Image& img, int x0, int y0, int w, int h, int r, int g, int b) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) Put(img, x, y, r, g, b);
  }
}

// Blends a glyph-edge pixel towards the text colour by `cover` (0..255).
void Ink(cv::Image& img, int x, int y, int cover) {
  // Each channel moves towards 20 by cover/255 of the distance, with integer division; for example
  // white 255 with cover 110 gives 255 + (-235 * 110) / 255 = 255 - 101 = 154, and cover 255 gives
  // exactly 20.
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
  uint8_t* p = img.row(y) + x * 3;
  for (int c = 0; c < 3; ++c) p[c] = uint8_t(p[c] + (20 - p[c]) * cover / 255);
}

// Glyphs are 4 to 7 pixels wide and 7 to 10 tall, and they stand on rows ending at y0 + 10. Words
// have 2 to 9 glyphs with gaps of 4 to 6 pixels, and the line stops about 8 to 10 pixels short of
// x0 + width.
void TextLine(cv::Image& img, Rng& rng, int x0, int y0, int width) {
  int x = x0;
  while (x < x0 + width - 10) {
    const int word = rng.Range(2, 9);
    for (int i = 0; i < word && x < x0 + width - 8; ++i) {
      const int gw = rng.Range(4, 7), gh = rng.Range(7, 10);
      const int top = y0 + 11 - gh;
      // A stem, a bowl or bar, with soft edges where anti-aliasing would put them.
      for (int y = top; y < y0 + 11; ++y) {
        Ink(img, x, y, 255), Ink(img, x + 1, y, 110);
        if (rng.Next() % 3 == 0) Ink(img, x + gw - 1, y, 200);
      }
      for (int k = 1; k < gw; ++k) {
        Ink(img, x + k, top + gh / 2, 230);
        if (rng.Next() & 1) Ink(img, x + k, y0 + 10, 180);
      }
      x += gw + 1;
    }
    x += rng.Range(4, 6);
  }
}

}  // namespace

cv::Image MakeScreenshot(int width, int height) {
  cv::Image img = std::move(cv::Image::Create(width, height, cv::PixelFormat::kBgr24).value());
  img.set_resolution(cv::Resolution{96, 96});
  for (int y = 0; y < height; ++y) {  // desktop
    for (int x = 0; x < width; ++x) Put(img, x, y, 20 + 40 * y / height, 70 + 60 * x / width, 140 + 80 * y / height);
  }
  Rng rng;
  // Two more windows for every 960 columns: 1920 wide gives 5 windows, 3840 gives 7.
  const int windows = 3 + width / 960;
  for (int w = 0; w < windows; ++w) {
    const int ww = rng.Range(width / 3, width * 2 / 3), wh = rng.Range(height / 3, height * 2 / 3);
    // The top edge leaves 40 rows clear for the task bar, so height must be large enough that
    // height - wh - 40 stays non-negative.
    const int wx = rng.Range(0, width - ww), wy = rng.Range(0, height - wh - 40);
    Box(img, wx - 1, wy - 1, ww + 2, wh + 2, 90, 90, 90);
    for (int y = wy; y < wy + 30; ++y) {  // title bar gradient
      for (int x = wx; x < wx + ww; ++x) Put(img, x, y, 40 + 60 * (x - wx) / ww, 90 + (y - wy) * 2, 200);
    }
    Box(img, wx, wy + 30, ww, wh - 30, 255, 255, 255);
    Box(img, wx, wy + 30, 180, wh - 30, 240, 240, 245);  // side panel
    // Text rows are spaced 18 pixels apart to the right of the 180-pixel side panel, and icon rows
    // 24 apart inside it. Each row is drawn only while it fits above the window's bottom edge.
    for (int y = wy + 40; y + 16 < wy + wh; y += 18) TextLine(img, rng, wx + 190, y, ww - 200);
    for (int y = wy + 40; y + 16 < wy + wh; y += 24) {  // icons and labels
      Box(img, wx + 8, y, 16, 16, rng.Range(0, 255), rng.Range(0, 255), rng.Range(0, 255));
      TextLine(img, rng, wx + 30, y + 2, 140);
    }
  }
  // A photo-like patch: smooth shapes with fine noise.
  const int px = width / 2, py = height / 2, pw = width / 5, ph = height / 5;
  for (int y = 0; y < ph; ++y) {
    for (int x = 0; x < pw; ++x) {
      const double v = std::sin(x * 0.05) * std::cos(y * 0.07);
      const int n = int(rng.Next() % 9) - 4;
      Put(img, px + x, py + y, std::clamp(int(128 + 90 * v) + n, 0, 255), std::clamp(int(100 + 60 * v * v) + n, 0, 255),
          std::clamp(int(60 + 40 * std::fabs(v)) + n, 0, 255));
    }
  }
  // The task bar is drawn last, so it covers any window or patch that reaches the bottom 40 rows.
  Box(img, 0, height - 40, width, 40, 30, 30, 35);  // task bar
  TextLine(img, rng, width - 200, height - 28, 180);
  return img;
}

}  // namespace bench
