#pragma once
// Shared helpers of the image tests: synthetic pictures, pixel comparison, temporary folders and
// running the independent command-line tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <vector>
#include <string>

#include "core/base/utf.h"
#include "core/image/image.h"
#include "core/image/stream.h"

namespace cv::test {

// A picture with flat areas, hard edges and a gradient; every format gets the same pattern.
inline Image Pattern(int w, int h, PixelFormat f) {
  Image img = std::move(Image::Create(w, h, f).value());
  if (f == PixelFormat::kIndexed8) {
    Palette p;
    for (int i = 0; i < 16; ++i) {
      p.push_back(Rgb(static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 13), static_cast<uint8_t>((i * 71) & 255)));
    }
    img.set_palette(p);
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = img.row(y);
    for (int x = 0; x < w; ++x) {
      const uint8_t r = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      const uint8_t g = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      const uint8_t b = static_cast<uint8_t>(((x / 4 + y / 4) & 1) ? 200 : 30);
      switch (f) {
        case PixelFormat::kGray8: row[x] = static_cast<uint8_t>((r + g + b) / 3); break;
        case PixelFormat::kIndexed8: row[x] = static_cast<uint8_t>((x / 3 + y / 5) % 16); break;
        case PixelFormat::kBgr24: row[x * 3] = b, row[x * 3 + 1] = g, row[x * 3 + 2] = r; break;
        case PixelFormat::kBgra32:
          row[x * 4] = b, row[x * 4 + 1] = g, row[x * 4 + 2] = r;
          row[x * 4 + 3] = static_cast<uint8_t>(x <= w / 4 ? 255 : (x * 7 + y * 3) & 255);
          break;
      }
    }
  }
  return img;
}

// Largest per-channel difference between two images' colours (alpha included), or 999 when their
// sizes differ.
inline int MaxDiff(ConstImageView a, ConstImageView b) {
  if (a.width() != b.width() || a.height() != b.height()) return 999;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Bgra p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      worst = std::max({worst, std::abs(p.b - q.b), std::abs(p.g - q.g), std::abs(p.r - q.r), std::abs(p.a - q.a)});
    }
  }
  return worst;
}

inline double MeanDiff(ConstImageView a, ConstImageView b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Bgra p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      sum += std::abs(p.b - q.b) + std::abs(p.g - q.g) + std::abs(p.r - q.r);
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("cvimg_") + (info ? info->name() : "x") + "_" + std::to_string(::getpid());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  std::u16string File16(const std::string& name) const { return Utf8ToUtf16(File(name)); }

 private:
  std::filesystem::path path_;
};

inline bool HaveTool(const char* name) {
  const std::string cmd = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Runs a shell command and returns its standard output; `ok` tells whether it exited with 0.
inline std::string Run(const std::string& cmd, bool* ok = nullptr) {
  std::string out;
  FILE* p = popen((cmd + " 2>/dev/null").c_str(), "r");
  if (!p) {
    if (ok) *ok = false;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = pclose(p);
  if (ok) *ok = rc == 0;
  return out;
}

inline std::vector<uint8_t> Encoded(const std::function<Status(Stream&)>& encode) {
  MemoryStream m;
  const Status s = encode(m);
  EXPECT_TRUE(s.ok()) << s.error();
  return m.TakeBytes();
}

}  // namespace cv::test
