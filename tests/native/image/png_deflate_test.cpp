// The image data of PNG files: libdeflate's bands joined into one zlib stream. Files written at
// every level and thread count must give their pixels back here, in ImageMagick and in pngcheck
// (each checked where installed), and be about as small as zlib's at the same level.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "core/image/png_codec.h"
#include "core/image/png_image_data.h"
#include "test_util.h"

namespace cv {
namespace {

// ---- Pictures ------------------------------------------------------------------------------------

class Canvas {
 public:
  Canvas(int w, int h) : img_(std::move(Image::Create(w, h, PixelFormat::kBgra32).value())) {}
  Image& image() { return img_; }
  // Points outside the image are dropped silently, so boxes and text may run off the edges.
  void Put(int x, int y, Bgra c) {
    if (x < 0 || y < 0 || x >= img_.width() || y >= img_.height()) return;
    uint8_t* p = img_.row(y) + x * 4;
    p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = c.a;
  }
  void Box(int x0, int y0, int w, int h, Bgra c) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) Put(x, y, c);
    }
  }
  // Moves a pixel towards `c` by cover/255, as anti-aliased text does.
  void Ink(int x, int y, Bgra c, int cover) {
    if (x < 0 || y < 0 || x >= img_.width() || y >= img_.height()) return;
    uint8_t* p = img_.row(y) + x * 4;
    // Only the colour channels are blended and alpha keeps its value; e.g. 240 moving towards 20
    // with cover 128 gives 240 + (-220 * 128) / 255 = 240 - 110 = 130.
    p[0] = uint8_t(p[0] + (c.b - p[0]) * cover / 255);
    p[1] = uint8_t(p[1] + (c.g - p[1]) * cover / 255);
    p[2] = uint8_t(p[2] + (c.r - p[2]) * cover / 255);
  }

 private:
  Image img_;
};

// Lines of text set from one small font of anti-aliased glyphs, as a screen shows them.
class Font {
 public:
  static constexpr int kWidth = 6, kHeight = 11;
  explicit Font(std::mt19937& rng) {
    for (auto& glyph : glyphs_) {
      for (int& cover : glyph) {
        const unsigned r = rng() % 10;
        // Each cell is empty 6 times in 10, fully covered 2 in 10, and otherwise partly covered at
        // 30 to 229, like anti-aliased glyph edges.
        cover = r < 6 ? 0 : r < 8 ? 255 : int(rng() % 200) + 30;
      }
    }
  }
  void Line(Canvas& c, std::mt19937& rng, int x, int y, int width, Bgra ink) const {
    // Glyphs start only before x + width - kWidth, so the last one still ends inside the given
    // width.
    const int end = x + width - kWidth;
    while (x < end) {
      // A word has 3 to 9 glyphs, cut short at the end of the line.
      for (int n = 3 + int(rng() % 7); n > 0 && x < end; --n, x += kWidth) {
        const auto& glyph = glyphs_[rng() % glyphs_.size()];
        for (int i = 0; i < kWidth * kHeight; ++i) {
          if (glyph[i]) c.Ink(x + i % kWidth, y + i / kWidth, ink, glyph[i]);
        }
      }
      // One glyph-wide space between words.
      x += kWidth;
    }
  }

 private:
  // 48 glyphs of 6 x 11 cover values, stored row by row.
  std::array<std::array<int, kWidth * kHeight>, 48> glyphs_{};
};

// A desktop with windows of text, icons and a photograph; `busy` false leaves one small dialog on
// an empty desktop. Shadows are half transparent, for the alpha channel.
Image ScreenLike(int w, int h, bool busy, PixelFormat format) {
  // Fixed seeds make every picture identical on every run, so sizes compared between encoders do
  // not vary.
  std::mt19937 rng(busy ? 7 : 11);
  Canvas c(w, h);
  const Font font(rng);
  c.Box(0, 0, w, h, Rgb(36, 110, 150));
  const int windows = busy ? 4 : 1;
  for (int i = 0; i < windows; ++i) {
    // A busy window is between a third and two thirds of the screen on each side; the placement
    // below keeps it fully on screen.
    const int ww = busy ? w / 3 + int(rng() % unsigned(w / 3)) : w / 4;
    const int wh = busy ? h / 3 + int(rng() % unsigned(h / 3)) : h / 5;
    const int wx = int(rng() % unsigned(w - ww)), wy = int(rng() % unsigned(h - wh));
    // The shadow is drawn first with alpha 96 written directly; the parts the window box does not
    // cover are where the picture gets its half-transparent pixels.
    c.Box(wx + 4, wy + 4, ww, wh, Rgb(0, 0, 0, 96));
    c.Box(wx, wy, ww, wh, Rgb(240, 240, 240));
    c.Box(wx, wy, ww, 22, Rgb(0, 84, 166));
    font.Line(c, rng, wx + 6, wy + 5, ww / 2, Rgb(255, 255, 255));
    c.Box(wx + 8, wy + 30, ww - 16, wh - 38, Rgb(255, 255, 255));
    // One row every 17 pixels, each an icon square and a line of text, while a row still ends
    // above the window's bottom margin.
    for (int y = wy + 36; y + Font::kHeight < wy + wh - 10; y += 17) {
      c.Box(wx + 12, y, 12, 12, Rgb(uint8_t(rng()), uint8_t(rng()), uint8_t(rng())));
      font.Line(c, rng, wx + 30, y, ww - 50, Rgb(20, 20, 20));
    }
  }
  if (busy) {  // a photograph: smooth colours with a little grain
    const int px = w / 2, py = h / 2, pw = w / 5, ph = h / 5;
    for (int y = 0; y < ph; ++y) {
      for (int x = 0; x < pw; ++x) {
        // Grain from -4 to 4 added to each channel before clamping.
        const int grain = int(rng() % 9) - 4;
        c.Put(px + x, py + y, Rgb(uint8_t(std::clamp(120 + x * 100 / pw + grain, 0, 255)),
                                  uint8_t(std::clamp(90 + y * 120 / ph + grain, 0, 255)),
                                  uint8_t(std::clamp(60 + (x + y) * 50 / (pw + ph) + grain, 0, 255))));
      }
    }
  }
  c.Box(0, h - 30, w, 30, Rgb(30, 30, 34));
  if (format == PixelFormat::kBgra32) return std::move(c.image());
  // Other formats go through ConvertFormat, so kGray8 keeps only the luma of these colours.
  return std::move(ConvertFormat(c.image(), format).value());
}

// ---- Joining deflate streams ---------------------------------------------------------------------

std::vector<uint8_t> Inflate(const std::vector<uint8_t>& raw, bool* complete) {
  z_stream z{};
  // Negative window bits select raw deflate, with no zlib header or Adler-32, which matches the
  // output of libdeflate_deflate_compress.
  inflateInit2(&z, -15);
  std::vector<uint8_t> out;
  uint8_t buffer[65536];
  z.next_in = const_cast<uint8_t*>(raw.data());
  z.avail_in = static_cast<uInt>(raw.size());
  int rc = Z_OK;
  // Keeps going while inflate returns Z_OK; it stops at Z_STREAM_END after the final block or at
  // an error, such as input ending mid-stream.
  while (rc == Z_OK) {
    z.next_out = buffer;
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
  }
  *complete = rc == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return out;
}

// Runs of one byte, text-like repeats, noise, or all three.
std::vector<uint8_t> Sample(std::mt19937& rng, size_t n, int kind) {
  std::vector<uint8_t> v(n);
  const std::string words[] = {"band ", "deflate ", "window ", "block "};
  // Each run is 1 to 3000 bytes: kind 0 repeats the run length's low byte, kind 1 spells letters
  // of four words, kind 2 is noise, and kind 3 picks one of these per run.
  for (size_t i = 0; i < n;) {
    const int k = kind == 3 ? int(rng() % 3) : kind;
    const size_t run = std::min<size_t>(n - i, 1 + rng() % 3000);
    for (size_t j = 0; j < run; ++j, ++i) {
      if (k == 0) v[i] = uint8_t(run);
      if (k == 1) v[i] = uint8_t(words[(i / 7) % 4][i % 5]);
      if (k == 2) v[i] = uint8_t(rng());
    }
  }
  return v;
}

TEST(PngDeflate, JoinedStreamsInflateToTheirConcatenation) {
  std::mt19937 rng(1);
  // How the first piece ended: on a byte (nothing added), or with an empty stored block whose
  // header fits the last byte (4 bytes added) or runs into another (5).
  std::set<size_t> growths;
  // Pieces 0 and 1 are made joinable and piece 2 is left as compressed, so the concatenation must
  // inflate to the three inputs in order and end exactly at piece 2's final block.
  for (int round = 0; round < 120; ++round) {
    // Levels cycle through 0, 1, 6, 9 and 12 across the rounds.
    const int level = std::array{0, 1, 6, 9, 12}[round % 5];
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(level),
                                                                               libdeflate_free_compressor);
    std::vector<uint8_t> joined, expected;
    for (int piece = 0; piece < 3; ++piece) {
      // The middle piece can reach 300000 bytes, enough for many deflate blocks; the outer ones
      // stay under 5000.
      const size_t n = 1 + rng() % (piece == 1 ? 300000 : 5000);
      const std::vector<uint8_t> in = Sample(rng, n, int(rng() % 4));
      // Five spare bytes beyond the bound are kept from the compressor (out.size() - 5) so that
      // MakeDeflateJoinable has room for an appended empty stored block.
      std::vector<uint8_t> out(libdeflate_deflate_compress_bound(c.get(), n) + 5);
      size_t size = libdeflate_deflate_compress(c.get(), in.data(), n, out.data(), out.size() - 5);
      ASSERT_NE(size, 0u);
      if (piece < 2) {
        // Given the full buffer capacity and the input length n, it returns the new stream size,
        // which may grow but never shrink.
        const size_t joinable = detail::MakeDeflateJoinable(out.data(), size, out.size(), n);
        ASSERT_GE(joinable, size) << round << " " << piece;
        // Collected so the end of the test can check that all three endings occurred over the 120
        // rounds.
        growths.insert(joinable - size);
        size = joinable;
      }
      joined.insert(joined.end(), out.begin(), out.begin() + ptrdiff_t(size));
      expected.insert(expected.end(), in.begin(), in.end());
    }
    bool complete = false;
    ASSERT_EQ(Inflate(joined, &complete), expected) << round;
    EXPECT_TRUE(complete) << round;
  }
  EXPECT_EQ(growths, (std::set<size_t>{0, 4, 5}));
}

// Refusal is signalled by a return of 0.
TEST(PngDeflate, OnlyOneWholeStreamOfTheGivenLengthIsJoinable) {
  std::mt19937 rng(2);
  const std::vector<uint8_t> in = Sample(rng, 100000, 3);
  std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> c(libdeflate_alloc_compressor(6),
                                                                             libdeflate_free_compressor);
  std::vector<uint8_t> good(libdeflate_deflate_compress_bound(c.get(), in.size()) + 5);
  const size_t size = libdeflate_deflate_compress(c.get(), in.data(), in.size(), good.data(), good.size() - 5);
  ASSERT_GT(size, 100u);
  struct Case {
    const char* what;
    size_t size, capacity;
    uint64_t length;
  };
  // Cases: a stream cut 20 bytes short, a length one byte off, a capacity 4 bytes past the stream
  // when the closing block may need 5, and an empty stream.
  const Case cases[] = {
      {"cut short", size - 20, good.size(), in.size()},
      {"another length", size, good.size(), in.size() - 1},
      {"no room for the closing block", size, size + 4, in.size()},
      {"empty", 0, good.size(), 0},
  };
  for (const Case& k : cases) {
    // Each case starts from a fresh copy, so one call's changes to the buffer cannot affect the
    // next.
    std::vector<uint8_t> data = good;
    EXPECT_EQ(detail::MakeDeflateJoinable(data.data(), k.size, k.capacity, k.length), 0u) << k.what;
  }
  std::vector<uint8_t> noise = Sample(rng, 4000, 2);
  noise.resize(noise.size() + 5);
  // Random bytes are not a deflate stream that decodes to 4000 bytes, so they must be refused as
  // well.
  EXPECT_EQ(detail::MakeDeflateJoinable(noise.data(), 4000, noise.size(), 4000), 0u);
}

// ---- Files -----------------------------------------------------------------------------------------

std::vector<uint8_t> Png(ConstImageView img, int level, int threads, PngDeflater deflater = PngDeflater::kLibdeflate) {
  PngOptions o;
  o.compression_level = level;
  o.threads = threads;
  o.deflater = deflater;
  return test::Encoded([&](Stream& s) { return EncodePng(img, o, s); });
}

void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete before any
  // tool reads it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ImageMagick's reading of a file, as 8-bit RGBA bytes.
std::string MagickRgba(const std::string& path) {
  // The path is single-quoted for the shell; `rgba:-` makes convert write raw 8-bit RGBA to
  // standard output.
  return test::Run("convert '" + path + "' -depth 8 rgba:-");
}

std::string ImageRgba(ConstImageView img) {
  std::string s;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const Bgra p = PixelAt(img, x, y);
      // Bytes in R, G, B, A order to match ImageMagick's rgba output.
      s += {char(p.r), char(p.g), char(p.b), char(p.a)};
    }
  }
  return s;
}

TEST(PngDeflate, EveryLevelAndThreadCountGivesThePixelsBack) {
  struct Fixture {
    const char* name;
    Image image;
    std::vector<int> levels, threads;
  };
  Fixture fixtures[] = {
      // Big enough for several bands at any thread count.
      {"screen", ScreenLike(640, 480, true, PixelFormat::kBgr24), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"alpha", ScreenLike(560, 400, true, PixelFormat::kBgra32), {0, 5, 9}, {1, 3, 8}},
      {"grey", ScreenLike(1100, 900, true, PixelFormat::kGray8), {0, 5, 9}, {1, 3, 8}},
      {"empty screen", ScreenLike(640, 480, false, PixelFormat::kBgr24), {5, 9}, {1, 8}},
  };
  const bool magick = test::HaveTool("convert") && test::HaveTool("identify");
  const bool pngcheck = test::HaveTool("pngcheck");
  test::TempDir dir;
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    // A shell list of quoted paths, " 'a' 'b' ...", passed in one command to each external tool.
    std::string files;
    for (int level : f.levels) {
      for (int threads : f.threads) {
        const std::vector<uint8_t> png = Png(f.image, level, threads);
        SpanStream in(png);
        auto back = DecodePng(in);  // libpng checks every chunk's CRC and the Adler-32
        ASSERT_TRUE(back.ok()) << level << " " << threads << ": " << back.error();
        EXPECT_EQ(test::MaxDiff(*back, f.image), 0) << level << " " << threads;
        const std::string path = dir.File(std::string(f.name) + "-" + std::to_string(level) + "-" + std::to_string(threads) + ".png");
        Save(path, png);
        files += " '" + path + "'";
      }
    }
    if (pngcheck) {
      bool ok = false;
      // All of a fixture's files are checked in a single pngcheck run.
      const std::string report = test::Run("pngcheck -q" + files, &ok);
      EXPECT_TRUE(ok) << report;
    }
    if (magick) {
      // Every file must hold the same pixels for ImageMagick (its signature of them), and those of
      // the first file must be the picture's.
      const std::string first = files.substr(2, files.find('\'', 2) - 2);
      EXPECT_EQ(MagickRgba(first), ImageRgba(f.image));
      // `%#` prints ImageMagick's signature hash of the pixels, one line per file, so equal lines
      // mean equal pixels.
      std::istringstream signatures(test::Run("identify -format '%#\\n'" + files));
      std::set<std::string> distinct;
      int count = 0;
      for (std::string line; std::getline(signatures, line); ++count) distinct.insert(line);
      // One signature per level and thread count combination, all of them alike.
      EXPECT_EQ(count, int(f.levels.size() * f.threads.size()));
      EXPECT_EQ(distinct.size(), 1u);
    }
  }
}

// The rule libdeflate's levels were chosen by: at the same level, smaller than zlib's files in
// total and at most 1% larger on any one picture.
TEST(PngDeflate, NoLargerThanZlibInAllAndByAtMostOnePercentInEach) {
  // A busy screen, an almost empty one, one with alpha, and the shared test pattern.
  const Image pictures[] = {ScreenLike(800, 500, true, PixelFormat::kBgr24),
                            ScreenLike(800, 500, false, PixelFormat::kBgr24),
                            ScreenLike(560, 400, true, PixelFormat::kBgra32),
                            test::Pattern(300, 200, PixelFormat::kBgr24)};
  for (int level = 0; level <= 9; ++level) {
    size_t ours_total = 0, zlib_total = 0;
    for (const Image& img : pictures) {
      for (int threads : {1, 8}) {
        const size_t ours = Png(img, level, threads).size();
        const size_t zlib = Png(img, level, threads, PngDeflater::kZlib).size();
        // zlib + zlib / 100 is 1% in whole bytes: a 12345-byte zlib file allows up to 12468.
        EXPECT_LE(ours, zlib + zlib / 100) << img.width() << "x" << img.height() << " level " << level << ", "
                                           << threads << " threads";
        ours_total += ours;
        zlib_total += zlib;
      }
    }
    // Totals span all four pictures at both thread counts.
    EXPECT_LE(ours_total, zlib_total) << "level " << level;
  }
}

// A stream that takes `room` bytes and then fails every write.
class ShortStream final : public Stream {
 public:
  explicit ShortStream(size_t room) : room_(room) {}
  size_t Read(void*, size_t) override { return 0; }
  bool Write(const void*, size_t n) override {
    // A write too large for the remaining room fails without consuming any of it.
    if (n > room_) return false;
    room_ -= n;
    return true;
  }
  // Seeking fails and the size is reported as -1, so only forward writes are available.
  bool Seek(int64_t, SeekFrom) override { return false; }
  int64_t Tell() override { return 0; }
  int64_t Size() override { return -1; }

 private:
  size_t room_;
};

TEST(PngDeflate, AWriteThatFailsEndsTheEncodingWithAReason) {
  const Image img = ScreenLike(800, 600, true, PixelFormat::kBgr24);
  // Rooms are 0, 200, half and one byte short of the full file written at level 6 on one thread.
  const size_t whole = Png(img, 6, 1).size();
  for (size_t room : {size_t(0), size_t(200), whole / 2, whole - 1}) {
    for (int threads : {1, 4}) {
      ShortStream out(room);
      PngOptions o;
      o.threads = threads;
      const Status s = EncodePng(img, o, out);
      // Every room, even one byte short, must end in a failed status on both one and four threads.
      EXPECT_FALSE(s.ok()) << room << " " << threads;
    }
  }
}

}  // namespace
}  // namespace cv
