#pragma once
// Independent PDF tools (qpdf, poppler) run from the tests, and what their output says.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cv::pdftest {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};
CommandResult RunTool(const std::string& command);
bool HaveTool(const std::string& name);
std::string Quote(const std::filesystem::path& path);

// A fresh folder per test, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::filesystem::path File(const std::string& name) const { return dir_ / name; }

 private:
  std::filesystem::path dir_;
};

struct PageSize {
  double width = 0;
  double height = 0;
};
// Page sizes in points as pdfinfo reports them; empty when pdfinfo fails.
std::vector<PageSize> PageSizes(const std::filesystem::path& pdf);

// One line of `pdfimages -list`.
struct ListedImage {
  int page = 0;
  int width = 0;
  int height = 0;
  std::string color;  // rgb, gray
  int bpc = 0;
  std::string encoding;  // image (Flate), jpeg
};
std::vector<ListedImage> ListImages(const std::filesystem::path& pdf);

// `qpdf --check` passes.
bool QpdfAccepts(const std::filesystem::path& pdf, std::string* report = nullptr);

struct Rendered {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return rgb.data() + (size_t(y) * width + x) * 3; }
};
// Renders one page with pdftoppm at `dpi` (no anti-aliasing), empty on failure.
Rendered RenderPage(const std::filesystem::path& pdf, int page, double dpi);

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

}  // namespace cv::pdftest

#define CV_REQUIRE_TOOLS(...)                                                  \
  do {                                                                         \
    for (const char* tool_ : {__VA_ARGS__}) {                                  \
      if (!::cv::pdftest::HaveTool(tool_)) GTEST_SKIP() << tool_ << " missing"; \
    }                                                                          \
  } while (0)
