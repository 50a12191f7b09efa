#pragma once
// Writing a PDF with what the system gives: footers in the system's fonts, dates and times in the
// user's short date and long time formats, this moment as the page date, and the tallest monitor.
// The options used are stored as the last-used PDF page settings.
#include <string>

#include "core/base/result.h"
#include "core/image/image.h"
#include "core/pdf/from_image.h"
#include "core/pdf/page_options.h"
#include "output/gdi_text_renderer.h"
#include "core/settings/settings_object.h"

namespace cv::output {

// Footer date or time texts as the user's locale writes them (short date, long time).
std::u16string SystemFooterDateTime(int year, int month, int day, int hour, int minute, int second, bool date,
                                    bool time);

// The writer's context as this system gives it: footers in its fonts, dates in the user's formats,
// this moment, JPEG pages through the image library.
class SystemPdfContext {
 public:
  SystemPdfContext();
  const PdfWriteContext& context() const { return context_; }

 private:
  GdiTextRenderer text_;
  ImageJpegEncoder jpeg_;
  PdfWriteContext context_;
};

// One image into a PDF file (an existing file is replaced only by a complete new one).
// The options used are stored as the last-used page settings in `settings` (when not null).
Status WritePdfFile(ConstImageView image, const std::u16string& path, const PdfPageOptions& options,
                    TProgramSettings* settings);

}  // namespace cv::output
