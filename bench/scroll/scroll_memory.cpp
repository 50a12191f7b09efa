// Peak memory of a scrolling capture against the size of its result: a procedural page (nothing
// of it held in memory) scrolled to RESULT_ROWS rows, the page then read out as an image where one
// may be that long. Prints the result's bytes, the strip store's peak, and the process's peak
// resident memory above what it held before the capture.
//   scroll_memory WIDTH RESULT_ROWS [SPILL_MB]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/scroll/scroll_session.h"

namespace {

using namespace cv::scroll;

long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Row r of the page: a colour from its index and a texture from its column.
class ProceduralPage final : public ScrollTarget {
 public:
  ProceduralPage(int width, int view, int rows) : width_(width), view_(view), rows_(rows) {}
  bool Grab(PixelGrid& out) override {
    if (out.width != width_ || out.height != view_) out.Resize(width_, view_);
    for (int y = 0; y < view_; ++y) {
      const uint32_t r = static_cast<uint32_t>(position_ + y);
      uint32_t* row = out.row(y);
      for (int x = 0; x < width_; ++x) row[x] = ((r * 2654435761u) ^ (static_cast<uint32_t>(x / 8) * 40503u)) & 0xFFFFFF;
    }
    return true;
  }
  void ScrollDown(ScrollMethod, int) override { position_ = std::min(rows_ - view_, position_ + 100); }
  void ScrollToTop() override { position_ = 0; }
  int VerticalPosition() override { return position_; }
  int VerticalMaximum() override { return rows_ - view_; }
  void Wait(int) override {}
  int64_t NowMs() override { return 0; }
  bool StopRequested() override { return false; }

 private:
  int width_, view_, rows_;
  int position_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: scroll_memory WIDTH RESULT_ROWS [SPILL_MB]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int rows = std::atoi(argv[2]);
  const uint64_t spill = argc > 3 ? std::strtoull(argv[3], nullptr, 10) * 1024 * 1024 : 0;
  ProceduralPage page(width, 1000, rows);
  ResetPeak();
  const long base_kb = PeakResidentKb();
  SessionOptions options;
  options.spill_threshold = spill;
  ScrollSession session(page, options);
  const SessionReport report = session.Run();
  StripStore& store = session.page().column(0).store();
  const double result_mb = static_cast<double>(store.width()) * store.height() * 3 / 1048576.0;
  const double store_peak_mb = static_cast<double>(store.peak_bytes_in_memory()) / 1048576.0;
  const int page_rows = store.height();
  auto image = store.TakeImage();
  const double process_peak_mb = static_cast<double>(PeakResidentKb() - base_kb) / 1024.0;
  std::printf("%d x %d px (%d steps): result %.1f MB, strip store peak %.1f MB (%.3fx), spilled %s, "
              "process peak above start %.1f MB (%.3fx), image %s\n",
              width, page_rows, report.steps, result_mb, store_peak_mb, store_peak_mb / result_mb,
              spill ? "past the threshold" : "never", process_peak_mb, process_peak_mb / result_mb,
              image ? "made" : image.error().c_str());
  return 0;
}
