/*
 * Turns one source image into composed, encoded pages and writes them as a PDF through
 * PdfDocumentWriter, either in one pass to a file or memory, or image by image into an open
 * PdfImageDocument. Every page of an image is laid out, given footers and encoded before any of
 * its bytes reach the writer, so a failure while composing never leaves a half-written image
 * behind. The writer's calls must come in order: Begin once, then AddPage for each page, then
 * Finish. PdfImageDocument keeps one writer open across images and shares a PdfNumbering, so page
 * numbers and the footer date run on from one image to the next.
 */
#include "core/pdf/pdf_writer.h"

#include <cstdio>
#include <exception>
#include <new>

#include "core/base/utf.h"
#include "core/pdf/page_composer.h"

namespace cv {
namespace {

std::u16string Number(int n) { return Utf8ToUtf16(std::to_string(n)); }

// With at most one page the text is always "1 / 1", whatever `page` is; otherwise it is page and
// total, e.g. page 3 of 7 gives "3 / 7".
std::u16string PageNumberText(int page, int total) {
  if (total <= 1) return u"1 / 1";
  return Number(page) + u" / " + Number(total);
}

// An empty result means no date footer at all, which ComposeImagePages uses to decide whether a
// page needs footers; the context's formatter is preferred over the plain format.
std::u16string DateText(const PdfPageOptions& options, const PdfWriteContext& context,
                        const PdfTimestamp& when) {
  if (!options.date && !options.time) return {};
  if (context.formatDate) return context.formatDate(when, options.date, options.time);
  return FormatTimestampPlain(when, options.date, options.time);
}

// The Flate path streams rows straight into DeflateRows; the JPEG path needs an encoder, and
// validates the format first so the size and colour space handed to WrapJpeg describe rows that
// were actually readable.
Result<PdfEncodedImage> EncodePage(PdfRowSource& rows, const PdfPageOptions& options,
                                   const PdfWriteContext& context) {
  const PdfCompression compression = CompressionFor(options);
  if (!compression.jpeg) return DeflateRows(rows);
  if (context.jpegEncoder == nullptr) return Fail("no JPEG encoder for JPEG pages");
  const PdfRasterFormat format = rows.Format();
  if (Status s = format.Validate(); !s) return Fail(s.error());
  Result<std::vector<uint8_t>> jpeg =
      context.jpegEncoder->Encode(rows, compression.jpegQuality, compression.subsampling);
  if (!jpeg) return Fail("JPEG page: " + jpeg.error());
  return WrapJpeg(std::move(*jpeg), format.width, format.height, format.colorSpace);
}

// Stops at the first page the writer refuses and returns its status; pages already added stay
// written.
Status WritePages(PdfDocumentWriter& writer, const std::vector<PdfComposedPage>& pages) {
  for (const PdfComposedPage& page : pages) {
    if (Status s = writer.AddPage(page.widthPt, page.heightPt, page.image); !s) return s;
  }
  return Status::Ok();
}

// Calls the writer in its required order (Begin, pages, Finish), with the moment of writing as the
// creation date.
Status WriteWholeDocument(PdfByteSink& sink, const std::vector<PdfComposedPage>& pages,
                          const PdfWriteContext& context) {
  PdfDocumentWriter writer(sink);
  if (Status s = writer.Begin(); !s) return s;
  if (Status s = WritePages(writer, pages); !s) return s;
  PdfInfo info;
  info.created = context.now;
  return writer.Finish(info);
}

}  // namespace

// Month, day and hour are not padded; minutes and seconds are, so 2023, month 12, day 9 at
// 14:07:00 with both parts gives "2023/12/9 14:07:00". With neither part the result is empty.
std::u16string FormatTimestampPlain(const PdfTimestamp& when, bool date, bool time) {
  char buf[48];
  std::string text;
  if (date) {
    std::snprintf(buf, sizeof buf, "%d/%d/%d", when.year, when.month, when.day);
    text = buf;
  }
  if (time) {
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", when.hour, when.minute, when.second);
    if (!text.empty()) text += ' ';
    text += buf;
  }
  return Utf8ToUtf16(text);
}

Result<std::vector<PdfComposedPage>> ComposeImagePages(const PdfPixelView& image,
                                                       const PdfPageOptions& options,
                                                       const PdfWriteContext& context,
                                                       PdfNumbering* numbering) {
  // Checked before any layout or allocation, so a malformed view fails cheaply.
  if (Status s = image.Validate(); !s) return Fail(s.error());
  // Exceptions thrown by layout, footer rendering or encoding become failures instead of leaving
  // this function.
  try {
    PdfLayoutInput input;
    input.imageWidth = image.width;
    input.imageHeight = image.height;
    input.tallestMonitorHeight = context.tallestMonitorHeight;
    input.pixels = &image;
    Result<std::vector<PdfPageLayout>> layout = LayoutPdfPages(input, options);
    if (!layout) return Fail(layout.error());

    const int ownPages = static_cast<int>(layout->size());
    // In a document every page carries the document's stamp; a single image uses the moment of
    // writing.
    const PdfTimestamp& when = numbering ? numbering->stamp : context.now;
    const std::u16string dateText = DateText(options, context, when);
    // Counter changes become visible only when every page was made.
    int counter = numbering ? numbering->pageCounter : 0;

    std::vector<PdfComposedPage> pages;
    pages.reserve(layout->size());
    for (int k = 0; k < ownPages; ++k) {
      const PdfPageLayout& page = (*layout)[static_cast<size_t>(k)];
      std::vector<PdfPlacedText> texts;
      // Footers are drawn only on pages the layout marks and only when there is something to show,
      // so the counter advances only on such pages.
      if (page.footers && (options.pageNumber || !dateText.empty())) {
        std::u16string numberText;
        if (options.pageNumber) {
          if (numbering) {
            ++counter;
            numberText = PageNumberText(counter, numbering->totalPages);
          } else {
            // Without a document count, the number is this image's own, e.g. the third of four
            // pages shows "3 / 4".
            numberText = PageNumberText(k + 1, ownPages);
          }
        }
        // The renderer is required only when a footer is actually drawn, so pages without footers
        // work without one.
        if (context.textRenderer == nullptr) return Fail("no text renderer for the footers");
        Result<std::vector<PdfPlacedText>> rendered =
            RenderFooters(page, numberText, dateText, *context.textRenderer);
        if (!rendered) return Fail(rendered.error());
        texts = std::move(*rendered);
      }
      // The composer serves the page as a row source, so EncodePage pulls its rows one at a time.
      PdfPageComposer composer(image, page, options.grey, std::move(texts));
      Result<PdfEncodedImage> encoded = EncodePage(composer, options, context);
      if (!encoded) return Fail(encoded.error());
      pages.push_back({page.widthPt, page.heightPt, std::move(*encoded)});
    }
    if (numbering) numbering->pageCounter = counter;
    return pages;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while composing pages");
  } catch (const std::exception& e) {
    return Fail(std::string("composing pages failed: ") + e.what());
  }
}

Status WriteImagePdf(const std::filesystem::path& file, const PdfPixelView& image,
                     const PdfPageOptions& options, const PdfWriteContext& context) {
  // Compose first: a page that cannot be made leaves an existing file untouched.
  Result<std::vector<PdfComposedPage>> pages = ComposeImagePages(image, options, context, nullptr);
  if (!pages) return Fail(pages.error());
  Result<std::unique_ptr<FileByteSink>> sink = FileByteSink::Create(file);
  if (!sink) return Fail(sink.error());
  // On a write failure the sink is discarded; Commit happens only after Finish has succeeded.
  if (Status s = WriteWholeDocument(**sink, *pages, context); !s) {
    (*sink)->Discard();
    return s;
  }
  return (*sink)->Commit();
}

Result<std::vector<uint8_t>> WriteImagePdfToMemory(const PdfPixelView& image,
                                                   const PdfPageOptions& options,
                                                   const PdfWriteContext& context) {
  Result<std::vector<PdfComposedPage>> pages = ComposeImagePages(image, options, context, nullptr);
  if (!pages) return Fail(pages.error());
  std::vector<uint8_t> bytes;
  MemoryByteSink sink(bytes);
  // The partly written bytes are dropped and only the error is returned.
  if (Status s = WriteWholeDocument(sink, *pages, context); !s) return Fail(s.error());
  return bytes;
}

// file_ owns the FileByteSink for documents made by CreateFile and is null for caller sinks; the
// footer stamp defaults to the moment of writing until ResetNumbering replaces it.
PdfImageDocument::PdfImageDocument(PdfByteSink& sink, std::unique_ptr<FileByteSink> file,
                                   const PdfWriteContext& context)
    : file_(std::move(file)), writer_(sink), context_(context) {
  numbering_.stamp = context.now;
}

PdfImageDocument::~PdfImageDocument() {
  // A file-backed document always calls Discard here, which covers documents destroyed without
  // being closed.
  if (file_) file_->Discard();
}

Result<std::unique_ptr<PdfImageDocument>> PdfImageDocument::CreateFile(
    const std::filesystem::path& file, const PdfWriteContext& context) {
  Result<std::unique_ptr<FileByteSink>> sink = FileByteSink::Create(file);
  if (!sink) return Fail(sink.error());
  // The reference is taken before the owning pointer is moved into the document, because the
  // writer needs the sink itself.
  FileByteSink& target = **sink;
  std::unique_ptr<PdfImageDocument> document(
      new (std::nothrow) PdfImageDocument(target, std::move(*sink), context));
  if (!document) return Fail("out of memory");
  // The header is written at once; if that fails the document is dropped, and its destructor
  // discards the file.
  if (Status s = document->writer_.Begin(); !s) return Fail(s.error());
  return document;
}

Result<std::unique_ptr<PdfImageDocument>> PdfImageDocument::Create(PdfByteSink& sink,
                                                                   const PdfWriteContext& context) {
  std::unique_ptr<PdfImageDocument> document(
      new (std::nothrow) PdfImageDocument(sink, nullptr, context));
  if (!document) return Fail("out of memory");
  if (Status s = document->writer_.Begin(); !s) return Fail(s.error());
  return document;
}

void PdfImageDocument::ResetNumbering(const PdfTimestamp& stamp) {
  numbering_ = PdfNumbering{0, 0, stamp};
}

// Totals accumulate, so counting every image of a conversion before adding them lets each footer
// show the full total.
void PdfImageDocument::CountPages(int imageWidth, int imageHeight, const PdfPageOptions& options) {
  numbering_.totalPages +=
      CountPdfPages(imageWidth, imageHeight, options, context_.tallestMonitorHeight);
}

Status PdfImageDocument::AddImage(const PdfPixelView& image, const PdfPageOptions& options) {
  if (closed_ || broken_) return Fail("the document is not open");
  Result<std::vector<PdfComposedPage>> pages =
      ComposeImagePages(image, options, context_, &numbering_);
  if (!pages) return Fail(pages.error());
  // Written only once every page exists, so a failure above leaves the document as it was.
  Status s = WritePages(writer_, *pages);
  // Only a sink failure breaks the document; a page refused by its checks returns an error but
  // leaves the document open.
  broken_ = writer_.failed();
  return s;
}

Status PdfImageDocument::AddPage(double widthPt, double heightPt, const PdfEncodedImage& image) {
  if (closed_ || broken_) return Fail("the document is not open");
  Status s = writer_.AddPage(widthPt, heightPt, image);
  broken_ = writer_.failed();
  return s;
}

Status PdfImageDocument::Close() {
  if (closed_) return Fail("the document is already closed");
  // Set before anything else, so a second Close is refused even after a failed first one.
  closed_ = true;
  // A broken document is never finished: the file is discarded and Finish is skipped.
  if (broken_) {
    if (file_) file_->Discard();
    return Fail("the PDF could not be written");
  }
  PdfInfo info;
  info.created = context_.now;
  if (Status s = writer_.Finish(info); !s) {
    if (file_) file_->Discard();
    return s;
  }
  // Caller-owned sinks are left to the caller once Finish succeeds.
  if (file_) return file_->Commit();
  return Status::Ok();
}

}  // namespace cv
