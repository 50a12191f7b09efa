// The cvimage tool end to end: options reach the codecs, failures give the documented exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "core/image/codec.h"
#include "test_util.h"

namespace cv {
namespace {

// Runs the built tool through the shell with stderr merged into stdout. It stores everything
// printed in `out` when one is given, and returns the process's exit code, or -1 when the process
// did not exit normally.
int ExitCode(const std::string& args, std::string* out = nullptr) {
  const std::string cmd = std::string(CVIMAGE_PATH) + " " + args;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  std::string text;
  char buf[1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  const int status = pclose(p);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each test gets a fresh temporary directory holding a 40x30 BGR PNG at 120x120 dpi; the
// expectations below rest on these numbers, e.g. width 20 after a 50% resize.
class Cvimage : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = dir_.File("in.png");
    Image img = test::Pattern(40, 30, PixelFormat::kBgr24);
    img.set_resolution(Resolution{120, 120});
    ASSERT_TRUE(SaveImageFile(img, Utf8ToUtf16(in_)).ok());
  }
  test::TempDir dir_;
  std::string in_;
};

TEST_F(Cvimage, ConvertAppliesTheOptions) {
  const std::string jpg = dir_.File("out.jpg");
  // The quality is checked against an estimate read back from the JPEG itself, and --gray must
  // yield an 8-bit grey image.
  ASSERT_EQ(ExitCode("convert " + in_ + " " + jpg + " --quality 55 --gray"), 0);
  auto f = FileStream::Open(Utf8ToUtf16(jpg), FileMode::kRead);
  EXPECT_EQ(*EstimateJpegQuality(**f), 55);
  EXPECT_EQ(LoadImageFile(Utf8ToUtf16(jpg))->format(), PixelFormat::kGray8);

  const std::string gif = dir_.File("out.gif");
  // 50% of the 40-pixel width gives 20; the palette may end up with fewer than 8 entries but never
  // more.
  ASSERT_EQ(ExitCode("convert " + in_ + " " + gif + " --colors 8 --dither --resize 50%"), 0);
  auto g = LoadImageFile(Utf8ToUtf16(gif));
  EXPECT_LE(g->palette().size(), 8u);
  EXPECT_EQ(g->width(), 20);

  const std::string tif = dir_.File("pages.tif");
  ASSERT_EQ(ExitCode("convert " + in_ + " " + tif + " --tiff-compression g4"), 0);
  // The second convert adds a page to the existing TIFF instead of replacing it, which is why info
  // reports two pages.
  ASSERT_EQ(ExitCode("convert " + in_ + " " + tif + " --append --tiff-compression jpeg"), 0);
  std::string info;
  ASSERT_EQ(ExitCode("info " + tif + " --page 2", &info), 0);
  // Page 2 was written with JPEG compression and reads back as bgr24, while page 1 (checked next)
  // was written as G4 and reads back as a two-colour indexed image.
  EXPECT_NE(info.find("format: TIFF\nsize: 40 x 30\npixels: bgr24\nresolution: 120 x 120 dpi\npages: 2\n"),
            std::string::npos) << info;
  ASSERT_EQ(ExitCode("info " + tif, &info), 0);
  EXPECT_NE(info.find("pixels: indexed8 (2 colours)"), std::string::npos) << info;
}

TEST_F(Cvimage, UsageErrorsAndFailuresHaveTheirExitCodes) {
  struct Case { std::string args; int code; };
  const Case cases[] = {
      {"", 2},
      {"frobnicate", 2},
      {"convert " + in_, 2},
      {"convert " + in_ + " x.png --quality 101", 2},
      {"convert " + in_ + " x.png --subsampling huge", 2},
      {"convert " + in_ + " x.png --bogus", 2},
      {"convert " + in_ + " x.xyz", 2},
      {"convert " + in_ + " x.png --append", 2},
      {"convert " + dir_.File("missing.png") + " " + dir_.File("x.png"), 1},
      {"info " + dir_.File("missing.png"), 1},
      {"info " + in_ + " --page 3", 1},  // a PNG has one page
  };
  // Malformed command lines are expected to end with code 2, and well-formed commands that fail on
  // their files or pages with code 1.
  for (const Case& c : cases) EXPECT_EQ(ExitCode(c.args), c.code) << c.args;
}

}  // namespace
}  // namespace cv
