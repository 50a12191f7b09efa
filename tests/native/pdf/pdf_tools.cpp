/*
 * Runs external PDF tools through a shell and parses their text output for the tests. Most helpers
 * build on RunTool, which captures a command's combined stdout and stderr along with its exit
 * code. When a tool exits non-zero or abnormally, the parsers return empty results, so test
 * assertions fail on sizes rather than crash. RenderPage reads pdftoppm's binary stdout itself,
 * without merging stderr. TempDir gives each test a folder that is deleted together with the
 * object.
 */
#include "pdf_tools.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace cv::pdftest {

// Appending 2>&1 folds stderr into the captured output. If popen fails, the result keeps exitCode
// -1 and empty output.
CommandResult RunTool(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.output.append(buf, n);
  const int status = pclose(pipe);
  // A tool ended by a signal reports -1, so callers treating non-zero as failure reject it too.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool HaveTool(const std::string& name) {
  // The shell builtin `command -v` exits 0 only when the name resolves; its output is discarded.
  return RunTool("command -v " + name + " >/dev/null").exitCode == 0;
}

// Single quotes make a path with spaces reach the tool as one argument.
std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TempDir::TempDir() {
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a mutable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "cvpdf-XXXXXX").string();
  // If mkdtemp fails, dir_ stays empty. File then returns bare names relative to the working
  // directory, and the destructor removes nothing.
  if (mkdtemp(pattern.data())) dir_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

std::vector<PageSize> PageSizes(const std::filesystem::path& pdf) {
  std::vector<PageSize> sizes;
  // The -f and -l page range makes pdfinfo print one size line per page instead of only the
  // summary.
  const CommandResult r = RunTool("pdfinfo -f 1 -l 100000 " + Quote(pdf));
  if (r.exitCode != 0) return sizes;
  std::istringstream lines(r.output);
  std::string line;
  while (std::getline(lines, line)) {
    int page;
    PageSize size;
    // Lines that don't yield all three numbers are skipped. A space in the format matches any run
    // of whitespace, so padded page numbers still parse.
    if (std::sscanf(line.c_str(), "Page %d size: %lf x %lf pts", &page, &size.width,
                    &size.height) == 3) {
      sizes.push_back(size);
    }
  }
  return sizes;
}

std::vector<ListedImage> ListImages(const std::filesystem::path& pdf) {
  std::vector<ListedImage> images;
  const CommandResult r = RunTool("pdfimages -list " + Quote(pdf));
  if (r.exitCode != 0) return images;
  std::istringstream lines(r.output);
  std::string line;
  // pdfimages prints column headings and a dashed rule; only the lines after the rule describe
  // images.
  bool body = false;
  while (std::getline(lines, line)) {
    if (line.rfind("----", 0) == 0) {
      body = true;
      continue;
    }
    if (!body) continue;
    std::istringstream fields(line);
    ListedImage image;
    int num, comp;
    std::string type;
    // The columns are read in order as page, num, type, width, height, color, comp, bpc and
    // encoding. num, type and comp are dropped, and any later columns are ignored.
    if (fields >> image.page >> num >> type >> image.width >> image.height >> image.color >> comp >>
        image.bpc >> image.encoding) {
      images.push_back(image);
    }
  }
  return images;
}

bool QpdfAccepts(const std::filesystem::path& pdf, std::string* report) {
  const CommandResult r = RunTool("qpdf --check " + Quote(pdf));
  // The report is filled whatever the outcome, so a failing assertion can print it.
  if (report) *report = r.output;
  return r.exitCode == 0;
}

Rendered RenderPage(const std::filesystem::path& pdf, int page, double dpi) {
  Rendered out;
  const std::string p = std::to_string(page);
  // Anti-aliasing is off for text and vectors so pixel checks see exact colours. With no output
  // name, pdftoppm writes one PPM to stdout.
  const std::string command = "pdftoppm -aa no -aaVector no -r " + std::to_string(dpi) + " -f " +
                              p + " -l " + p + " " + Quote(pdf);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) data.append(buf, n);
  // Stderr is not merged here, so messages cannot mix into the binary samples. Any non-zero status
  // returns an empty Rendered.
  if (pclose(pipe) != 0) return out;
  // Binary PPM: "P6 <w> <h> <max>" and one whitespace before the samples.
  std::istringstream header(data);
  std::string magic;
  int w = 0, h = 0, max = 0;
  if (!(header >> magic >> w >> h >> max) || magic != "P6" || max != 255) return out;
  // tellg stands just after the max value; the +1 skips the single separator byte.
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  // Three bytes per pixel: for example, 1056 x 816 needs 2,585,088 bytes after the header.
  const size_t size = size_t(w) * h * 3;
  // Short data leaves width and height at 0, so callers' size assertions fail.
  if (data.size() < start + size) return out;
  out.width = w;
  out.height = h;
  out.rgb.assign(data.begin() + start, data.begin() + start + size);
  return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The temporary stream is flushed and closed at the end of the statement; write errors go
  // unreported.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace cv::pdftest
