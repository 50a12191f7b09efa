/*
 * Turns one image into a PDF file using what the running system provides. A SystemPdfContext
 * gathers the local time at construction, the primary screen height, GDI text rendering, a JPEG
 * encoder and a locale-aware date formatter into the writer's context. WritePdfFile builds one
 * such context per call and hands it to WriteImagePdf; after a successful write with settings
 * given, it stores the options as the page settings.
 */
#include "output/pdf_output.h"

#include <windows.h>

#include <filesystem>

#include "common/text.h"
#include "core/output/save_formats.h"
#include "core/pdf/from_image.h"
#include "output/gdi_text_renderer.h"

namespace cv::output {

std::u16string SystemFooterDateTime(int year, int month, int day, int hour, int minute, int second, bool date,
                                    bool time) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  std::wstring text;
  wchar_t buffer[128];
  // A zero return (formatting failed) leaves that part out; with both flags false the result is
  // empty, and a time alone has no leading space.
  if (date && GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 128) > 0) text = buffer;
  if (time && GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, nullptr, buffer, 128) > 0) {
    if (!text.empty()) text += L' ';
    text += buffer;
  }
  return win::ToU16(text);
}

SystemPdfContext::SystemPdfContext() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // SM_CYSCREEN gives the height of the primary display.
  context_.tallestMonitorHeight = GetSystemMetrics(SM_CYSCREEN);
  context_.now = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  // The context points at this object's own renderer and encoder, so it is usable only while this
  // SystemPdfContext lives; WritePdfFile keeps `system` alive across the whole write.
  context_.textRenderer = &text_;
  context_.jpegEncoder = &jpeg_;
  context_.formatDate = [](const PdfTimestamp& t, bool date, bool time) {
    return SystemFooterDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second, date, time);
  };
}

Status WritePdfFile(ConstImageView image, const std::u16string& path, const PdfPageOptions& options,
                    TProgramSettings* settings) {
  const SystemPdfContext system;
  const Status written = WriteImagePdf(std::filesystem::path(win::ToWide(path)), image, options, system.context());
  // The options just used become the page settings that the save dialog, e-mail and the
  // conversion window start from.
  if (written && settings) StorePdfPageOptions(*settings, PdfSettingsGroup::kPages, options);
  return written;
}

}  // namespace cv::output
