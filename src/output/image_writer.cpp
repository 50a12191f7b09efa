/*
 * Turns an image and a write request into a file on disk. PDFs go to their own writer, and other
 * formats are picked from the extension. The pixels are optionally flattened on white (TIFF with
 * alpha), greyed and palette-reduced, each into a local copy. They are then encoded into a
 * temporary file that replaces the target only after the write and the close succeed. Row-streamed
 * PNGs take the same temporary-file route.
 */
#include "output/image_writer.h"

#include <windows.h>

#include <functional>

#include "common/stage_clock.h"
#include "common/text.h"
#include "core/image/quantize.h"
#include "core/image/stream.h"
#include "core/image/transform.h"
#include "core/output/save_formats.h"
#include "core/view/editor_rules.h"
#include "core/view/page_loader.h"
#include "output/pdf_output.h"

namespace cv::output {

namespace {

// Writes through a temporary file beside `path` that replaces it only when complete.
Status ReplaceThroughTemporary(const std::u16string& path, const std::function<Status(const std::u16string&)>& write) {
  // The process id in the name keeps two running copies that save to the same path from sharing
  // one temporary file.
  const std::u16string temp = SaveTemporaryPath(path) + u"." + win::ToU16(std::to_wstring(GetCurrentProcessId()));
  // A failed write removes its partial temporary file and returns the writer's own error.
  if (Status s = write(temp); !s) {
    DeleteFileW(win::W(temp.c_str()));
    return s;
  }
  // REPLACE_EXISTING lets the finished file take the old one's place; WRITE_THROUGH makes the move
  // return only once it is flushed to disk.
  if (!MoveFileExW(win::W(temp.c_str()), win::W(path.c_str()), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(win::W(temp.c_str()));
    return Fail("the saved file could not take the place of the old one");
  }
  return {};
}

}  // namespace

Status WriteImageFile(ConstImageView image, const std::u16string& path, const ImageWriteRequest& request) {
  if (image.empty()) return Fail("the image is empty");
  // A PDF's writer keeps to the same rule with a temporary file of its own.
  if (view::HasPdfExtension(path)) return WritePdfFile(image, path, request.pdf, request.pdfSettings);

  const ImageFormat format = FormatFromExtension(path);
  ConstImageView to_save = image;
  std::optional<Image> prepared;
  // If flattening fails, the image is saved as it is, alpha included.
  if (format == ImageFormat::kTiff && to_save.format() == PixelFormat::kBgra32) {
    // TIFF files get the picture laid on white.
    if (auto flat = Flatten(to_save, Rgb(255, 255, 255))) {
      prepared = std::move(*flat);
      to_save = prepared->view();
    }
  }
  if (request.grey) {
    // Greying works on a copy so the caller's pixels stay unchanged; a copy that cannot be made
    // leaves the image in colour.
    if (!prepared) {
      if (auto copy = Image::CopyOf(to_save)) prepared = std::move(*copy);
    }
    if (prepared) {
      Grayscale(prepared->view());
      to_save = prepared->view();
    }
  }
  std::optional<Image> reduced;
  if (request.paletteColours) {
    QuantizeOptions q;
    q.colors = *request.paletteColours;
    // If quantisation fails, the unreduced pixels are saved instead.
    if (auto r = Quantize(to_save, q)) {
      reduced = std::move(*r);
      to_save = reduced->view();
    }
  }
  win::NoteStage("encode-start");
  const Status status = ReplaceThroughTemporary(path, [&](const std::u16string& temp) -> Status {
    if (request.tiffSource) {
      // The source stays whole while it is read: the new file is the temporary one.
      auto source = FileStream::Open(*request.tiffSource, FileMode::kRead);
      if (!source) return Fail(source.error());
      auto out = FileStream::Open(temp, FileMode::kCreate);
      if (!out) return Fail(out.error());
      Status written = view::WriteTiffReplacingPage(**source, request.tiffPage, to_save, **out);
      // Close is checked separately so that buffered bytes that cannot be written at close turn
      // success into failure; an earlier write error is kept as it is.
      const bool closed = (*out)->Close();
      if (written && !closed) written = Fail("cannot finish writing");
      return written;
    }
    return SaveImageFile(to_save, temp, request.encode, format);
  });
  win::NoteStage("written");
  return status;
}

Status WritePngRowsFile(const std::u16string& path, int width, int height, const PngRowSource& rows,
                        int compression_level) {
  return ReplaceThroughTemporary(path, [&](const std::u16string& temp) -> Status {
    auto out = FileStream::Open(temp, FileMode::kCreate);
    if (!out) return Fail(out.error());
    Status written = EncodePngRows(width, height, rows, compression_level, **out);
    const bool closed = (*out)->Close();
    if (written && !closed) written = Fail("cannot finish writing");
    return written;
  });
}

}  // namespace cv::output
