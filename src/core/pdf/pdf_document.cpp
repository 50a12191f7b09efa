/*
 * Encodes page images and writes them as a PDF 1.4 file in a single forward pass. DeflateRows
 * pulls rows from a PdfRowSource, picks a PNG filter for each row and zlib-compresses the result;
 * WrapJpeg accepts an already encoded JPEG. PdfDocumentWriter must be called as Begin, then
 * AddPage for each page, then Finish. Each object's byte offset is recorded as it starts, for the
 * cross-reference table that Finish writes last. After one failed write, every later write fails
 * as well.
 */
#include "core/pdf/pdf_document.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <new>

namespace cv {
namespace {

// Begin's first two NewObjectId calls hand out exactly these ids, in this order.
constexpr int kCatalogId = 1;
constexpr int kPagesId = 2;

// Page sizes may be fractional (scanned pages at odd resolutions); keep them short and exact
// enough, without a locale-dependent decimal separator.
std::string FormatNumber(double v) {
  // At most three decimals: 595.2756 becomes 595276 thousandths and the text 595.276; 612 stays
  // 612, and 1.25 stays 1.25 once trailing zeros are dropped.
  const long long scaled = std::llround(v * 1000.0);
  const bool negative = scaled < 0;
  // Negated in unsigned arithmetic, so even the most negative long long yields its magnitude
  // without overflow.
  const unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(scaled)
                                        : static_cast<unsigned long long>(scaled);
  std::string text = negative ? "-" : "";
  text += std::to_string(a / 1000);
  unsigned long long frac = a % 1000;
  if (frac != 0) {
    char buf[8];
    std::snprintf(buf, sizeof buf, ".%03llu", frac);
    std::string f = buf;
    while (f.back() == '0') f.pop_back();
    text += f;
  }
  return text;
}

// PDF text strings beyond ASCII are UTF-16BE with a byte-order mark, written in hex.
std::string TextString(std::u16string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "<FEFF";
  for (char16_t c : text) {
    // Four hex digits per UTF-16 code unit, high nibble first, so 'A' adds 0041.
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  }
  out += '>';
  return out;
}

std::string DateString(const PdfTimestamp& t) {
  char buf[32];
  // Fixed widths give the fourteen digits of the PDF date form; no time zone is written.
  std::snprintf(buf, sizeof buf, "(D:%04d%02d%02d%02d%02d%02d)", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return buf;
}

bool PlausibleDate(const PdfTimestamp& t) {
  // Keeps every field within its printed width so the date string keeps its fixed form. A second
  // of 60 is allowed, and the day is not checked against the month.
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
         t.second >= 0 && t.second <= 60;
}

class Deflater {
 public:
  // Uses zlib's default level. A failed init is remembered, so the destructor skips deflateEnd and
  // DeflateRows can fail at once.
  Deflater() { ok_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK; }
  ~Deflater() {
    if (ok_) deflateEnd(&z_);
  }
  bool ok() const { return ok_; }

  // Compresses size bytes into out through a 16 KB stack buffer. Without finish, it loops until
  // zlib has taken all input and left the buffer part-empty, meaning nothing is pending. With
  // finish, it loops until the stream end is written. Rows go in with finish false, then one empty
  // call with finish true closes the stream.
  Status Feed(const uint8_t* data, size_t size, bool finish, std::vector<uint8_t>& out) {
    uint8_t chunk[16384];
    z_.next_in = const_cast<Bytef*>(data);
    // The 1 GiB row limit in DeflateRows keeps this cast exact.
    z_.avail_in = static_cast<uInt>(size);
    for (;;) {
      z_.next_out = chunk;
      z_.avail_out = sizeof chunk;
      const int rc = deflate(&z_, finish ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR) return Fail("compressing the page failed");
      // Only the part of the chunk that zlib filled is kept.
      out.insert(out.end(), chunk, chunk + (sizeof chunk - z_.avail_out));
      if (finish ? rc == Z_STREAM_END : (z_.avail_in == 0 && z_.avail_out != 0)) break;
    }
    return Status::Ok();
  }

 private:
  // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocators.
  z_stream z_{};
  bool ok_ = false;
};

// The PNG filters (none, sub, up, average, Paeth) of one row against the row above; `best` points
// at the filter byte and filtered row of whichever gives the smallest sum of absolute values, the
// usual estimate of what deflates best.
template <typename Predict>
uint64_t FilterWith(int filter, const uint8_t* row, const uint8_t* above, size_t n, size_t bpp, uint8_t* out,
                    Predict predict) {
  // Each filtered row starts with its filter number, as the PNG predictor layout expects.
  out[0] = static_cast<uint8_t>(filter);
  uint64_t cost = 0;
  for (size_t i = 0; i < n; ++i) {
    // a is the byte one pixel to the left, and c is the byte above it. Both count as 0 within the
    // first pixel, as in PNG.
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int c = i >= bpp ? above[i - bpp] : 0;
    // Byte arithmetic wraps modulo 256, so 10 predicted as 12 stores 254.
    const uint8_t v = static_cast<uint8_t>(row[i] - predict(a, above[i], c));
    out[i + 1] = v;
    // A byte is costed as its signed distance from 0, so 254 costs 2 and 3 costs 3.
    cost += v < 128 ? v : 256 - v;
  }
  return cost;
}

void FilterRow(const std::vector<uint8_t>& row, const std::vector<uint8_t>& above, size_t bpp,
               std::vector<uint8_t> candidates[5], const std::vector<uint8_t>*& best) {
  const size_t n = row.size();
  // The five buffers are reused from row to row, each sized to the row plus its filter byte.
  for (int f = 0; f < 5; ++f) candidates[f].resize(n + 1);
  const uint8_t* r = row.data();
  const uint8_t* u = above.data();
  const uint64_t costs[5] = {
      FilterWith(0, r, u, n, bpp, candidates[0].data(), [](int, int, int) { return 0; }),
      FilterWith(1, r, u, n, bpp, candidates[1].data(), [](int a, int, int) { return a; }),
      FilterWith(2, r, u, n, bpp, candidates[2].data(), [](int, int b, int) { return b; }),
      FilterWith(3, r, u, n, bpp, candidates[3].data(), [](int a, int b, int) { return (a + b) / 2; }),
      FilterWith(4, r, u, n, bpp, candidates[4].data(), [](int a, int b, int c) {
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      })};
  int chosen = 0;
  for (int f = 1; f < 5; ++f) {
    // The comparison is strict, so ties go to the lower filter number.
    if (costs[f] < costs[chosen]) chosen = f;
  }
  // best points into candidates and stays valid only until the next FilterRow call.
  best = &candidates[chosen];
}

}  // namespace

Result<PdfEncodedImage> DeflateRows(PdfRowSource& rows) {
  const PdfRasterFormat format = rows.Format();
  if (Status s = format.Validate(); !s) return Fail(s.error());
  // A row is handed to zlib in one piece, and zlib counts in 32 bits.
  const size_t rowBytes = format.RowBytes();
  if (rowBytes > (1u << 30)) return Fail("page image is too large");
  try {
    PdfEncodedImage image;
    image.width = format.width;
    image.height = format.height;
    image.colorSpace = format.colorSpace;
    image.bitsPerComponent = format.bitsPerComponent;
    image.filter = PdfImageFilter::Flate;
    image.pngPredicted = true;
    Deflater deflater;
    if (!deflater.ok()) return Fail("cannot start compression");
    const int components = format.colorSpace == PdfColorSpace::Rgb ? 3 : 1;
    // Bytes per pixel for the left neighbour: 3 for 8-bit RGB and 1 for 8-bit grey. Pixels smaller
    // than a byte still step by 1, as in PNG.
    const size_t bpp = std::max<size_t>(1, static_cast<size_t>(components * format.bitsPerComponent / 8));
    // above starts as zeros, the row PNG assumes before the first.
    std::vector<uint8_t> row(rowBytes), above(rowBytes, 0);
    std::vector<uint8_t> candidates[5];
    for (int y = 0; y < format.height; ++y) {
      // A failing ReadRow aborts the whole image with its message.
      if (Status s = rows.ReadRow(y, row); !s) return Fail(s.error());
      const std::vector<uint8_t>* best = nullptr;
      FilterRow(row, above, bpp, candidates, best);
      if (Status s = deflater.Feed(best->data(), best->size(), false, image.data); !s) {
        return Fail(s.error());
      }
      // The row just read becomes the row above, and the old above buffer is overwritten by the
      // next ReadRow.
      row.swap(above);
    }
    // The empty final call flushes zlib and writes the stream end.
    if (Status s = deflater.Feed(nullptr, 0, true, image.data); !s) return Fail(s.error());
    return image;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while compressing the page");
  }
}

Result<PdfEncodedImage> WrapJpeg(std::vector<uint8_t> jpeg, int width, int height,
                                 PdfColorSpace colorSpace) {
  const PdfRasterFormat format{width, height, colorSpace, 8};
  if (Status s = format.Validate(); !s) return Fail(s.error());
  // A JPEG stream starts with FF D8, its start-of-image marker. Only that marker and the format
  // are checked.
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return Fail("not a JPEG stream");
  PdfEncodedImage image;
  image.width = width;
  image.height = height;
  image.colorSpace = colorSpace;
  image.bitsPerComponent = 8;
  image.filter = PdfImageFilter::Dct;
  image.data = std::move(jpeg);
  return image;
}

// Ids start at 1, and offsets_[id − 1] holds the object's byte offset, which stays 0 until
// BeginObject sets it.
int PdfDocumentWriter::NewObjectId() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size());
}

Status PdfDocumentWriter::PutBytes(const uint8_t* data, size_t size) {
  // Once a write has failed, each later write fails as well, so an error is reported again by
  // later calls.
  if (failed_) return Fail("the PDF could not be written");
  if (Status s = sink_.Write(data, size); !s) {
    failed_ = true;
    return s;
  }
  // position_ is the byte offset of the next write, which every xref entry depends on.
  position_ += size;
  return Status::Ok();
}

Status PdfDocumentWriter::Put(std::string_view text) {
  return PutBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

Status PdfDocumentWriter::BeginObject(int id) {
  // The offset is taken before the header line, which is where the xref entry must point.
  offsets_[static_cast<size_t>(id) - 1] = position_;
  return Put(std::to_string(id) + " 0 obj\n");
}

Status PdfDocumentWriter::Begin() {
  if (begun_) return Fail("the PDF was already begun");
  begun_ = true;
  try {
    NewObjectId();  // catalog
    NewObjectId();  // page tree, written last when its kids are known
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return Fail("out of memory");
  }
  // The binary comment line tells transfer programs the file is not plain text.
  return Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

Status PdfDocumentWriter::AddPage(double widthPt, double heightPt, const PdfEncodedImage& image) {
  if (!begun_ || finished_) return Fail("the PDF is not open for pages");
  // Written with ! so that NaN sizes fail too; 1e6 points is the upper bound.
  if (!(widthPt > 0) || !(heightPt > 0) || widthPt > 1e6 || heightPt > 1e6) {
    return Fail("invalid page size");
  }
  const PdfRasterFormat format{image.width, image.height, image.colorSpace,
                               image.bitsPerComponent};
  if (Status s = format.Validate(); !s) return s;
  if (image.filter == PdfImageFilter::Dct && image.bitsPerComponent != 8) {
    return Fail("JPEG page images have 8 bits per component");
  }
  if (image.data.empty()) return Fail("page image has no data");
  try {
    // Three fresh ids per page, given to the image, the content stream and the page, in that
    // order.
    const int imageId = NewObjectId();
    const int contentId = NewObjectId();
    const int pageId = NewObjectId();
    // Kept for the Kids list of the page tree, in the order pages are added.
    pageIds_.push_back(pageId);

    std::string predictor;
    if (image.filter == PdfImageFilter::Flate && image.pngPredicted) {
      // Predictor 15 tells readers that each row begins with a PNG filter byte, as DeflateRows
      // writes them; Colors, BitsPerComponent and Columns give the row size.
      predictor = " /DecodeParms << /Predictor 15 /Colors " +
                  std::to_string(image.colorSpace == PdfColorSpace::Rgb ? 3 : 1) + " /BitsPerComponent " +
                  std::to_string(image.bitsPerComponent) + " /Columns " + std::to_string(image.width) + " >>";
    }
    // /Length is the exact byte count of data, which is written raw between stream and endstream.
    std::string dict = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(image.width) +
                       " /Height " + std::to_string(image.height) + " /ColorSpace " +
                       (image.colorSpace == PdfColorSpace::Rgb ? "/DeviceRGB" : "/DeviceGray") +
                       " /BitsPerComponent " + std::to_string(image.bitsPerComponent) +
                       " /Filter " +
                       (image.filter == PdfImageFilter::Dct ? "/DCTDecode" : "/FlateDecode") + predictor +
                       " /Length " + std::to_string(image.data.size()) + " >>\nstream\n";
    if (Status s = BeginObject(imageId); !s) return s;
    if (Status s = Put(dict); !s) return s;
    if (Status s = PutBytes(image.data.data(), image.data.size()); !s) return s;
    if (Status s = Put("\nendstream\nendobj\n"); !s) return s;

    const std::string w = FormatNumber(widthPt);
    const std::string h = FormatNumber(heightPt);
    // Draws the image's unit square scaled to the whole page; a 792 × 612 page gives "792 0 0 612
    // 0 0 cm". q and Q save and restore the graphics state around the drawing.
    const std::string content = "q\n" + w + " 0 0 " + h + " 0 0 cm\n/Im1 Do\nQ\n";
    if (Status s = BeginObject(contentId); !s) return s;
    if (Status s = Put("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                       "endstream\nendobj\n");
        !s) {
      return s;
    }

    if (Status s = BeginObject(pageId); !s) return s;
    // Each page names its image /Im1 in its own resources, so the same name serves every page.
    return Put("<< /Type /Page /Parent " + std::to_string(kPagesId) + " 0 R /MediaBox [0 0 " + w +
               " " + h + "] /Resources << /XObject << /Im1 " + std::to_string(imageId) +
               " 0 R >> >> /Contents " + std::to_string(contentId) + " 0 R >>\nendobj\n");
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return Fail("out of memory while writing the PDF");
  }
}

Status PdfDocumentWriter::Finish(const PdfInfo& info) {
  if (!begun_ || finished_) return Fail("the PDF is not open");
  // Set before anything is written, so Finish runs at most once, even when it fails.
  finished_ = true;
  try {
    std::string kids;
    // Kids lists the page ids in the order pages were added, for example "3 0 R 6 0 R" for two
    // pages.
    for (int id : pageIds_) {
      if (!kids.empty()) kids += ' ';
      kids += std::to_string(id);
      kids += " 0 R";
    }
    if (Status s = BeginObject(kPagesId); !s) return s;
    if (Status s = Put("<< /Type /Pages /Kids [" + kids + "] /Count " +
                       std::to_string(pageIds_.size()) + " >>\nendobj\n");
        !s) {
      return s;
    }
    if (Status s = BeginObject(kCatalogId); !s) return s;
    if (Status s = Put("<< /Type /Catalog /Pages " + std::to_string(kPagesId) + " 0 R >>\nendobj\n");
        !s) {
      return s;
    }
    // The info dictionary takes the next free id, after every page object.
    const int infoId = NewObjectId();
    std::string infoDict = "<< /Producer " + TextString(info.producer);
    // An implausible date is left out rather than written in a broken form.
    if (info.created && PlausibleDate(*info.created)) {
      infoDict += " /CreationDate " + DateString(*info.created);
    }
    infoDict += " >>\nendobj\n";
    if (Status s = BeginObject(infoId); !s) return s;
    if (Status s = Put(infoDict); !s) return s;

    const uint64_t xrefAt = position_;
    // The count covers all objects plus the free entry for object 0. Every entry, including that
    // one, is exactly 20 bytes, as the xref format requires.
    std::string xref = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
    // offsets_ is in id order, so the entry after object 0's describes object 1, and so on.
    for (uint64_t offset : offsets_) {
      char entry[24];
      std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                    static_cast<unsigned long long>(offset));
      xref += entry;
    }
    // startxref gives readers the byte offset where the xref section begins.
    xref += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " +
            std::to_string(kCatalogId) + " 0 R /Info " + std::to_string(infoId) +
            " 0 R >>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
    return Put(xref);
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return Fail("out of memory while writing the PDF");
  }
}

}  // namespace cv
