// Cross-checks against independent tools: files ImageMagick writes must decode here to the pixels
// ImageMagick itself reads from them, and files we write must open there (and in tiffinfo) with
// the properties we meant. Skipped where the tools are missing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/image/codec.h"
#include "core/image/quantize.h"
#include "core/image/transform.h"
#include "test_util.h"

namespace cv {
namespace {

// Single quotes let spaces and the brackets of a page suffix reach the shell command unchanged.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// ImageMagick's own reading of a file (one page), as straight BGRA.
Result<Image> MagickPixels(const std::string& path, int page = 0) {
  // The [n] suffix selects frame n. identify supplies the width and height used to check the size
  // of the raw output.
  const std::string image_arg = Quote(path + "[" + std::to_string(page) + "]");
  bool ok = false;
  std::istringstream dims(test::Run("identify -format '%w %h' " + image_arg, &ok));
  int w = 0, h = 0;
  if (!ok || !(dims >> w >> h)) return Fail("identify failed");
  // TGA files say which corner their first row belongs to; ImageMagick applies that on request.
  const std::string raw = test::Run("convert " + image_arg + " -auto-orient -depth 8 rgba:-", &ok);
  // The raw output must hold exactly four bytes per pixel, e.g. 61 x 37 x 4 = 9028 bytes for the
  // base picture, or the read counts as failed.
  if (!ok || raw.size() != size_t(w) * h * 4) return Fail("convert failed");
  auto img = Image::Create(w, h, PixelFormat::kBgra32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(raw.data()) + (size_t(y) * w + x) * 4;
      uint8_t* d = img->row(y) + x * 4;
      // ImageMagick's RGBA byte order is swapped into BGRA.
      d[0] = p[2], d[1] = p[1], d[2] = p[0], d[3] = p[3];
    }
  }
  return img;
}

// Largest channel difference, where the colour of pixels transparent in both does not count.
int VisibleDiff(ConstImageView a, ConstImageView b) {
  // 999 exceeds any channel difference, so a size mismatch fails every tolerance check.
  if (a.width() != b.width() || a.height() != b.height()) return 999;
  int worst = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const Bgra p = PixelAt(a, x, y), q = PixelAt(b, x, y);
      worst = std::max(worst, std::abs(p.a - q.a));
      // Alpha always counts; colour is skipped only when both pixels are fully transparent.
      if (p.a == 0 && q.a == 0) continue;
      worst = std::max({worst, std::abs(p.b - q.b), std::abs(p.g - q.g), std::abs(p.r - q.r)});
    }
  }
  return worst;
}

class CrossCheck : public ::testing::Test {
 protected:
  // Tests are skipped, not failed, when either ImageMagick command is missing.
  void SetUp() override {
    if (!test::HaveTool("convert") || !test::HaveTool("identify")) GTEST_SKIP() << "ImageMagick is not installed";
  }
  // A failed convert is recorded, but the test goes on.
  void Magick(const std::string& args) {
    bool ok = false;
    test::Run("convert " + args, &ok);
    EXPECT_TRUE(ok) << args;
  }
  test::TempDir dir_;
};

// A picture with a gradient, flat areas and hard edges, made by ImageMagick.
constexpr const char* kBase = "-size 61x37 gradient:'#ff2000-#0030ff' -fill '#fafafa' -draw 'rectangle 5,5 20,15' "
                              "-fill black -draw 'line 0,36 60,0' -fill '#20c040' -draw 'circle 45,25 45,31' -depth 8";
// Alpha is set per column i: clear for the first 8 columns, opaque past column 50, and a ramp of
// i/61 in between.
constexpr const char* kAlpha = "-alpha set -channel A -fx 'i<8 ? 0 : (i>50 ? 1 : i/61)' +channel";

// tolerance is the largest VisibleDiff accepted between our decoding and ImageMagick's, and page
// selects a frame.
struct Variant {
  const char* file;    // output name, with ImageMagick's format prefix when needed
  const char* args;    // after the base picture
  int tolerance;
  int page = 0;
};

TEST_F(CrossCheck, FilesImageMagickWritesDecodeToItsPixels) {
  const Variant variants[] = {
      {"PNG24:rgb.png", "", 0},
      {"PNG32:rgba.png", kAlpha, 0},
      {"PNG8:palette.png", "", 0},
      {"mono.png", "-monochrome", 0},
      {"grey.png", "-colorspace Gray", 0},
      {"PNG48:deep.png", "-depth 16", 0},
      {"interlaced.png", "-interlace PNG", 0},
      {"q85.jpg", "-quality 85", 3},
      {"sub420.jpg", "-quality 90 -sampling-factor 2x2", 3},
      {"grey.jpg", "-colorspace Gray", 3},
      {"progressive.jpg", "-interlace JPEG", 3},
      {"cmyk.jpg", "-colorspace CMYK", 4},
      {"plain.gif", "", 0},
      {"interlaced.gif", "-interlace GIF", 0},
      {"transparent.gif", "-alpha set -channel A -fx 'i<20 ? 0 : 1' +channel", 0},
      {"none.tif", "-compress None", 0},
      {"lzw.tif", "-compress LZW", 0},
      {"zip.tif", "-compress Zip", 0},
      {"jpeg.tif", "-compress JPEG -quality 90", 4},
      {"g4.tif", "-monochrome -compress Group4", 0},
      {"g3.tif", "-monochrome -compress Fax", 0},
      {"palette.tif", "-type Palette", 0},
      {"grey.tif", "-colorspace Gray", 0},
      {"alpha.tif", kAlpha, 1},
      {"tiled.tif", "-define tiff:tile-geometry=16x16", 0},
      {"deep.tif", "-depth 16", 1},  // libtiff's RGBA reading truncates 16-bit samples
      {"planar.tif", "-interlace Plane", 0},
      {"bigendian.tif", "-endian MSB", 0},
      {"BMP3:rgb.bmp", "", 0},
      {"BMP3:palette.bmp", "-type Palette", 0},
      {"BMP3:rle8.bmp", "-type Palette -compress RLE", 0},
      {"BMP3:16colours.bmp", "-colors 16 -type Palette", 0},
      {"BMP3:mono.bmp", "-monochrome", 0},
      {"rgb565.bmp", "-define bmp:subtype=RGB565", 1},
      {"BMP:argb.bmp", kAlpha, 0},
      {"BMP2:os2.bmp", "", 0},
      {"rgb.pcx", "", 0},
      {"palette.pcx", "-type Palette", 0},
      {"mono.pcx", "-monochrome", 0},
      {"rgb.tga", "", 0},
      {"rle.tga", "-compress RLE", 0},
      {"rgba.tga", kAlpha, 0},
      {"palette.tga", "-type Palette", 0},
      {"grey.tga", "-colorspace Gray", 0},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.file);
    // "PNG24:rgb.png" writes PNG24_rgb.png with ImageMagick's PNG24 coder.
    const std::string image_arg = v.file;
    const size_t colon = image_arg.find(':');
    const std::string prefix = colon == std::string::npos ? "" : image_arg.substr(0, colon + 1);
    const std::string name = colon == std::string::npos ? image_arg : image_arg.substr(0, colon) + "_" + image_arg.substr(colon + 1);
    const std::string path = dir_.File(name);
    // Each variant draws the base picture, applies its own arguments and writes through the chosen
    // coder.
    Magick(std::string(kBase) + " " + v.args + " " + Quote(prefix + path));
    // Both readers get the plain path without the coder prefix, so our loader must recognise the
    // file from its name and content.
    auto ours = LoadImageFile(Utf8ToUtf16(path), DecodeOptions{v.page});
    ASSERT_TRUE(ours.ok()) << ours.error();
    auto theirs = MagickPixels(path, v.page);
    ASSERT_TRUE(theirs.ok()) << theirs.error();
    EXPECT_LE(VisibleDiff(*ours, *theirs), v.tolerance);
  }
}

// A 61x37 colour picture, a 20x30 flat colour and a 9x9 monochrome square become three TIFF pages.
// The parentheses are escaped for the shell.
TEST_F(CrossCheck, MultiPageTiffFromImageMagick) {
  const std::string path = dir_.File("pages.tif");
  Magick(std::string(kBase) + " \\( -size 20x30 xc:'#123456' \\) \\( -size 9x9 xc:white -monochrome \\) " +
         Quote(path));
  auto file = FileStream::Open(Utf8ToUtf16(path), FileMode::kRead);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(*CountPages(**file), 3);
  // The file is rewound before each page, and every page must match ImageMagick exactly.
  for (int page = 0; page < 3; ++page) {
    (*file)->Seek(0, SeekFrom::kBegin);
    auto ours = DecodeImage(**file, DecodeOptions{page});
    ASSERT_TRUE(ours.ok()) << ours.error();
    EXPECT_EQ(VisibleDiff(*ours, *MagickPixels(path, page)), 0) << page;
  }
}

// ---- Files we write, read by the other tools ---------------------------------------------------

std::string Identify(const std::string& format, const std::string& path) {
  // The success flag is not requested, so a failed run shows up as a mismatched string.
  return test::Run("identify -format '" + format + "' " + Quote(path));
}

// Five inputs and five extensions give 25 files, each numbered through n so names never clash. BMP
// and PCX lack alpha and are compared against the input flattened on white.
TEST_F(CrossCheck, OurFilesShowTheirPixelsInImageMagick) {
  Image inputs[] = {test::Pattern(37, 23, PixelFormat::kBgr24), test::Pattern(37, 23, PixelFormat::kBgra32),
                    test::Pattern(37, 23, PixelFormat::kIndexed8), test::Pattern(37, 23, PixelFormat::kGray8),
                    ToBlackAndWhite(test::Pattern(37, 23, PixelFormat::kBgr24)).value()};
  struct Target { const char* ext; bool alpha; };
  const Target targets[] = {{".png", true}, {".bmp", false}, {".tif", true}, {".pcx", false}, {".tga", true}};
  int n = 0;
  for (const Image& img : inputs) {
    for (const Target& t : targets) {
      const std::string path = dir_.File("ours" + std::to_string(n++) + t.ext);
      SCOPED_TRACE(path);
      ASSERT_TRUE(SaveImageFile(img, Utf8ToUtf16(path)).ok());
      auto theirs = MagickPixels(path);
      ASSERT_TRUE(theirs.ok()) << theirs.error();
      const bool flatten = !t.alpha && HasTransparency(img);
      Result<Image> expected = flatten ? Flatten(img, Rgb(255, 255, 255)) : Image::CopyOf(img);
      EXPECT_EQ(VisibleDiff(*theirs, *expected), 0);
    }
  }
}

TEST_F(CrossCheck, JpegQualitySamplingAndDensityAsWritten) {
  Image img = test::Pattern(64, 48, PixelFormat::kBgr24);
  img.set_resolution(Resolution{300, 300});
  struct Case { int quality; ChromaSubsampling s; const char* factors; };
  const Case cases[] = {{90, ChromaSubsampling::kNone, "1x1,1x1,1x1"},
                        {75, ChromaSubsampling::kMedium, "2x1,1x1,1x1"},
                        {50, ChromaSubsampling::kHigh, "2x2,1x1,1x1"}};
  for (const Case& c : cases) {
    const std::string path = dir_.File("q" + std::to_string(c.quality) + ".jpg");
    EncodeOptions o;
    o.jpeg.quality = c.quality;
    o.jpeg.subsampling = c.s;
    ASSERT_TRUE(SaveImageFile(img, Utf8ToUtf16(path), o).ok());
    // identify reports quality, sampling factors and horizontal density joined by bars, e.g.
    // 90|1x1,1x1,1x1|300. Medium subsampling halves chroma horizontally, and high halves it both
    // ways.
    EXPECT_EQ(Identify("%Q|%[jpeg:sampling-factor]|%x", path), std::to_string(c.quality) + "|" + c.factors + "|300");
    auto theirs = MagickPixels(path);
    auto ours = LoadImageFile(Utf8ToUtf16(path));
    // Both decoders must agree within 3 on the same file.
    EXPECT_LE(VisibleDiff(*ours, *theirs), 3);
  }
  EncodeOptions grey;
  grey.jpeg.grayscale = true;
  const std::string path = dir_.File("grey.jpg");
  ASSERT_TRUE(SaveImageFile(img, Utf8ToUtf16(path), grey).ok());
  // A grayscale request must yield a file that ImageMagick classes as Gray.
  EXPECT_EQ(Identify("%[colorspace]", path), "Gray");
}

TEST_F(CrossCheck, PalettesAndBitDepthsAsWritten) {
  const Image rgb = test::Pattern(64, 40, PixelFormat::kBgr24);
  struct Case { const char* name; int colors; const char* png_ihdr; };
  // PNG colour type and bit depth: palette files take the fewest bits that hold the palette.
  const Case cases[] = {{"p2.png", 2, "3 1"}, {"p4.png", 4, "3 2"}, {"p16.png", 16, "3 4"}, {"p256.png", 256, "3 8"}};
  // Colour type 3 is a palette image. Palettes of 2, 4, 16 and 256 colours need 1, 2, 4 and 8
  // bits.
  for (const Case& c : cases) {
    const std::string path = dir_.File(c.name);
    auto q = Quantize(rgb, QuantizeOptions{c.colors, false});
    ASSERT_TRUE(SaveImageFile(*q, Utf8ToUtf16(path)).ok());
    EXPECT_EQ(Identify("%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]", path), c.png_ihdr) << c.name;
  }
  const std::string bw = dir_.File("bw.png");
  ASSERT_TRUE(SaveImageFile(*ToBlackAndWhite(rgb), Utf8ToUtf16(bw)).ok());
  // Black and white must be written as one-bit greyscale, type 0, not as a two-entry palette.
  EXPECT_EQ(Identify("%[png:IHDR.color-type-orig] %[png:IHDR.bit-depth-orig]", bw), "0 1");

  // GIF colour tables of 4..256 entries, and BMP palettes of 16 and 256 colours.
  for (int colors : {4, 8, 32, 128, 256}) {
    const std::string path = dir_.File("c" + std::to_string(colors) + ".gif");
    EncodeOptions o;
    o.gif.colors = colors;
    // The RGB picture is saved directly, so the GIF encoder itself reduces it to the requested
    // number of colours, and identify must report exactly that many entries.
    ASSERT_TRUE(SaveImageFile(rgb, Utf8ToUtf16(path), o).ok());
    const std::string verbose = test::Run("identify -verbose " + Quote(path));
    EXPECT_NE(verbose.find("Colormap entries: " + std::to_string(colors)), std::string::npos) << colors;
  }
  for (int colors : {16, 256}) {
    const std::string path = dir_.File("c" + std::to_string(colors) + ".bmp");
    // BMP gets input that is already quantised and must store it as a palette of exactly that
    // size.
    ASSERT_TRUE(SaveImageFile(*Quantize(rgb, QuantizeOptions{colors, true}), Utf8ToUtf16(path)).ok());
    const std::string verbose = test::Run("identify -verbose " + Quote(path));
    EXPECT_NE(verbose.find("Colormap entries: " + std::to_string(colors)), std::string::npos) << colors;
    EXPECT_NE(verbose.find("Type: Palette"), std::string::npos);
  }
}

// -units PixelsPerInch converts densities stored per metre or centimetre. 120 dpi is 4724.4 per
// metre, so a stored 4724 reads back as about 119.99, inside the 0.1 tolerance. TGA is left out,
// as its codec setup keeps no resolution.
TEST_F(CrossCheck, ResolutionReachesImageMagick) {
  Image img = test::Pattern(20, 20, PixelFormat::kBgr24);
  img.set_resolution(Resolution{120, 120});
  for (const char* name : {"r.png", "r.jpg", "r.tif", "r.bmp", "r.pcx"}) {
    const std::string path = dir_.File(name);
    ASSERT_TRUE(SaveImageFile(img, Utf8ToUtf16(path)).ok());
    const std::string x = test::Run("convert " + Quote(path) + " -units PixelsPerInch -format '%x' info:");
    EXPECT_NEAR(std::atof(x.c_str()), 120.0, 0.1) << name << ": " << x;
  }
}

// Adds a tiffinfo check on top of the ImageMagick ones, with the base SetUp run first.
class TiffInfo : public CrossCheck {
 protected:
  void SetUp() override {
    CrossCheck::SetUp();
    if (!test::HaveTool("tiffinfo")) GTEST_SKIP() << "tiffinfo is not installed";
  }
};

// Every compression is written from the same 24-bit colour picture. The fax schemes must store one
// bit per sample, so their pages hold black and white.
TEST_F(TiffInfo, CompressionsAndPagesAsWritten) {
  const Image colour = test::Pattern(40, 30, PixelFormat::kBgr24);
  struct Case { TiffCompression c; const char* scheme; const char* bits; };
  const Case cases[] = {{TiffCompression::kNone, "None", "8"},
                        {TiffCompression::kLzw, "LZW", "8"},
                        {TiffCompression::kJpeg, "JPEG", "8"},
                        {TiffCompression::kFaxG3, "CCITT Group 3", "1"},
                        {TiffCompression::kFaxG4, "CCITT Group 4", "1"}};
  for (const Case& c : cases) {
    // The enum's integer value names the file, giving each case its own file.
    const std::string path = dir_.File(std::string("c") + std::to_string(int(c.c)) + ".tif");
    EncodeOptions o;
    o.tiff.compression = c.c;
    ASSERT_TRUE(SaveImageFile(colour, Utf8ToUtf16(path), o).ok());
    const std::string info = test::Run("tiffinfo " + Quote(path));
    EXPECT_NE(info.find(std::string("Compression Scheme: ") + c.scheme), std::string::npos) << info;
    EXPECT_NE(info.find(std::string("Bits/Sample: ") + c.bits), std::string::npos) << info;
    auto theirs = MagickPixels(path);
    ASSERT_TRUE(theirs.ok());
    // Our decoder and ImageMagick must agree exactly, except for JPEG, where a difference of 3 is
    // allowed.
    EXPECT_LE(VisibleDiff(*LoadImageFile(Utf8ToUtf16(path)), *theirs), c.c == TiffCompression::kJpeg ? 3 : 0);
  }

  // Pages written at once, then appended one at a time through a file opened for update.
  const std::string path = dir_.File("pages.tif");
  const Image idx = test::Pattern(10, 12, PixelFormat::kIndexed8);
  const ConstImageView two[] = {colour, idx};
  {
    // This stream closes at the end of its braces, before the file is reopened for update.
    auto f = FileStream::Open(Utf8ToUtf16(path), FileMode::kCreate);
    ASSERT_TRUE(EncodeTiff(two, TiffOptions{}, **f).ok());
  }
  // Each append reopens the file read-write, giving four pages: colour, indexed, and two
  // JPEG-compressed colour pages.
  for (int i = 0; i < 2; ++i) {
    auto f = FileStream::Open(Utf8ToUtf16(path), FileMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE(AppendTiffPage(colour, TiffOptions{TiffCompression::kJpeg, 80}, **f).ok());
  }
  const std::string info = test::Run("tiffinfo " + Quote(path));
  size_t pages = 0;
  // Each page appears in tiffinfo's output as one "TIFF Directory at" line.
  for (size_t at = info.find("TIFF Directory at"); at != std::string::npos; at = info.find("TIFF Directory at", at + 1)) ++pages;
  EXPECT_EQ(pages, 4u);
  // %n prints the image count once per frame, so only the first line, 4 and a newline, is
  // compared.
  EXPECT_EQ(Identify("%n\\n", path).substr(0, 2), "4\n");
  // Page 1 is the indexed image written losslessly, so it must match exactly.
  EXPECT_EQ(VisibleDiff(*MagickPixels(path, 1), idx), 0);
}

}  // namespace
}  // namespace cv
