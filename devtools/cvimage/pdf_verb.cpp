// The verb "pdf": images into a PDF, through the same writer and page layout as the program.
// One input is written on its own; several go into one document, numbered across, as the
// conversion window does (an input that cannot be read is left out).
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "core/base/utf.h"
#include "core/image/codec.h"
#include "core/pdf/from_image.h"
#include "core/pdf/simple_text_renderer.h"
#include "options.h"
#include "verbs.h"

namespace cvimage {
namespace {

// Local wall-clock time for the PDF; a default timestamp when the time cannot be converted.
cv::PdfTimestamp Now() {
  const std::time_t t = std::time(nullptr);
  const std::tm* local = std::localtime(&t);
  if (!local) return {};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
          local->tm_hour,        local->tm_min,     local->tm_sec};
}

}  // namespace

int RunPdf(const Args& args) {
  auto parsed = Parse(args,
                      {"page-size", "quality", "margin", "top", "bottom", "left", "right",
                       "monitor-height"},
                      {"gray", "portrait", "no-center", "page-numbers", "date", "time"});
  if (!parsed) return 2;
  const Parsed& p = *parsed;
  if (p.positional.size() < 2) return Usage("pdf wants one or more images and an output file");

  cv::PdfPageOptions o;
  if (const std::string* size = p.Get("page-size")) {
    if (*size == "image") o.pageSize = 0;
    else if (*size == "a4") o.pageSize = 1;
    else if (*size == "letter") o.pageSize = 2;
    else return Usage("--page-size is image, a4 or letter");
  }
  // PDF quality defaults to 0 of 0-3; margins are in thousandths of an inch.
  const auto quality = IntOption(p, "quality", 0, 0, 3);
  const auto margin = IntOption(p, "margin", 300, 0, 100000);
  const auto monitor = IntOption(p, "monitor-height", 1080, 1, 1 << 20);
  if (!quality || !margin || !monitor) return 2;
  // Each side falls back to --margin, so --margin 500 --top 0 gives 0 at the top and 500
  // elsewhere. margin is checked first because its value is read here.
  const auto top = IntOption(p, "top", *margin, 0, 100000);
  const auto bottom = IntOption(p, "bottom", *margin, 0, 100000);
  const auto left = IntOption(p, "left", *margin, 0, 100000);
  const auto right = IntOption(p, "right", *margin, 0, 100000);
  if (!top || !bottom || !left || !right) return 2;
  o.quality = *quality;
  o.top = *top;
  o.bottom = *bottom;
  o.left = *left;
  o.right = *right;
  o.grey = p.Has("gray");
  // Landscape and centring are on unless switched off.
  o.landscape = !p.Has("portrait");
  o.centred = !p.Has("no-center");
  o.pageNumber = p.Has("page-numbers");
  o.date = p.Has("date");
  o.time = p.Has("time");

  // context keeps pointers to text and jpeg, so both must live as long as it is used.
  cv::SimpleTextRenderer text;
  cv::ImageJpegEncoder jpeg;
  cv::PdfWriteContext context;
  context.tallestMonitorHeight = *monitor;
  context.now = Now();
  context.textRenderer = &text;
  context.jpegEncoder = &jpeg;

  const std::filesystem::path out(cv::Utf8ToUtf16(p.positional.back()));
  const size_t inputs = p.positional.size() - 1;
  // A single input goes straight to WriteImagePdf, and an unreadable one fails the verb.
  if (inputs == 1) {
    auto image = cv::LoadImageFile(cv::Utf8ToUtf16(p.positional[0]));
    if (!image) return Fail(p.positional[0] + ": " + image.error());
    if (cv::Status s = cv::WriteImagePdf(out, image->view(), o, context); !s) {
      return Fail(p.positional.back() + ": " + s.error());
    }
    return 0;
  }

  auto document = cv::PdfImageDocument::CreateFile(out, context);
  if (!document) return Fail(p.positional.back() + ": " + document.error());
  cv::PdfImageDocument& doc = **document;
  doc.ResetNumbering(context.now);
  // With page numbers, a first pass loads every input and reports each readable one's size to
  // CountPages before any page is added. Inputs that fail to load are skipped here, as in the pass
  // below.
  if (o.pageNumber) {
    for (size_t i = 0; i < inputs; ++i) {
      auto image = cv::LoadImageFile(cv::Utf8ToUtf16(p.positional[i]));
      if (image) doc.CountPages(image->width(), image->height(), o);
    }
  }
  int skipped = 0;
  for (size_t i = 0; i < inputs; ++i) {
    auto image = cv::LoadImageFile(cv::Utf8ToUtf16(p.positional[i]));
    // A load failure becomes a failed Status, so it is reported and counted like a failure to add
    // the page.
    cv::Status s = image ? cv::AddImageToPdf(doc, image->view(), o) : cv::Fail(image.error());
    if (!s) {
      std::fprintf(stderr, "cvimage: %s left out: %s\n", p.positional[i].c_str(), s.error().c_str());
      ++skipped;
    }
  }
  // The document is closed and kept even when inputs were left out; those only turn the exit code
  // into 1.
  if (cv::Status s = doc.Close(); !s) return Fail(p.positional.back() + ": " + s.error());
  std::printf("%d pages\n", doc.pageCount());
  return skipped == 0 ? 0 : 1;
}

}  // namespace cvimage
