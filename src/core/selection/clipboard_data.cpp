/*
 * Validates pictures taken from the clipboard before anything larger reads them. CheckDibHeader
 * reads a packed DIB's header fields with little-endian helpers at fixed offsets and checks each
 * field against the block's real length. DecodeClipboardDib runs that check before handing the
 * whole block to the DIB decoder. The two metafile checkers validate their own header layouts.
 * Both then pass a physical and a logical size to MetafilePixelSize, which picks the size to draw
 * at and caps it.
 */
#include "core/selection/clipboard_data.h"

#include <cmath>

#include "core/image/bmp_codec.h"
#include "core/image/decode_options.h"
#include "core/image/stream.h"

namespace cv::sel {

namespace {

// Little-endian reads at fixed offsets; the caller has checked the length.
uint16_t U16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// The top byte is widened to uint32_t before shifting, so moving bit 7 into bit 31 never shifts
// into the sign bit of an int.
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
// Reinterprets the same four bytes as two's complement, so a stored height like 0xFFFFFFFE reads
// as -2.
int32_t I32(std::span<const uint8_t> b, size_t at) { return static_cast<int32_t>(U32(b, at)); }

// These are the compression codes the header's compression field is compared against; every other
// value is refused further down.
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

}  // namespace

Result<DibHeader> CheckDibHeader(std::span<const uint8_t> block) {
  DibHeader h;
  // Four bytes are needed before the header size itself can be read.
  if (block.size() < 4) return Fail("clipboard bitmap: too short for a header");
  h.header_size = U32(block, 0);
  switch (h.header_size) {
    case 12: case 40: case 52: case 56: case 64: case 108: case 124: break;
    default: return Fail("clipboard bitmap: unknown header size");
  }
  // Every later field read lies inside the header, at most 36 bytes in, so this single length
  // check covers all of them.
  if (block.size() < h.header_size) return Fail("clipboard bitmap: header cut short");
  int64_t height = 0;
  int planes = 0;
  if (h.header_size == 12) {
    h.width = U16(block, 4);
    // The 12-byte core header stores height as 16 bits; going through int16_t keeps a negative
    // (top-down) height negative.
    height = static_cast<int16_t>(U16(block, 6));
    planes = U16(block, 8);
    h.bit_count = U16(block, 10);
  } else {
    h.width = I32(block, 4);
    height = I32(block, 8);
    planes = U16(block, 12);
    h.bit_count = U16(block, 14);
    h.compression = U32(block, 16);
    // The palette count sits at offset 32 of the longer headers; the 12-byte form has no such
    // field and keeps 0.
    h.palette_entries = U32(block, 32);
  }
  if (planes != 1) return Fail("clipboard bitmap: planes must be 1");
  // INT32_MIN is refused together with zero, so the later magnitude always fits back into an int.
  if (h.width <= 0 || height == 0 || height == INT32_MIN) return Fail("clipboard bitmap: no size");
  h.top_down = height < 0;
  // From here on the height is a magnitude; the row order lives only in top_down.
  height = std::llabs(height);
  if (h.width > kMaxClipboardSide || height > kMaxClipboardSide ||
      uint64_t(h.width) * uint64_t(height) > kMaxClipboardPixels) {
    return Fail("clipboard bitmap: too large");
  }
  h.height = static_cast<int>(height);
  switch (h.bit_count) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return Fail("clipboard bitmap: unsupported bit depth");
  }
  const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
  switch (h.compression) {
    case kBiRgb: break;
    case kBiRle8: if (h.bit_count != 8) return Fail("clipboard bitmap: RLE8 needs 8 bits"); break;
    case kBiRle4: if (h.bit_count != 4) return Fail("clipboard bitmap: RLE4 needs 4 bits"); break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (h.bit_count != 16 && h.bit_count != 32) return Fail("clipboard bitmap: bit fields need 16 or 32 bits");
      break;
    default: return Fail("clipboard bitmap: unsupported compression");
  }
  // Run-length data is only accepted bottom-up; a negative height with RLE8 or RLE4 is refused.
  if (rle && h.top_down) return Fail("clipboard bitmap: run-length rows cannot run top-down");
  // Palette: at most 2^bits entries for indexed pictures (0 means all of them); a colour picture may
  // carry up to 256 entries it does not use.
  const uint32_t max_entries = h.bit_count <= 8 ? (1u << h.bit_count) : 256u;
  if (h.palette_entries > max_entries) return Fail("clipboard bitmap: palette too large");
  // An indexed picture with a count of 0 gets the full table, for example 256 entries at 8 bits.
  if (h.bit_count <= 8 && h.palette_entries == 0) h.palette_entries = max_entries;
  uint64_t offset = h.header_size;
  // A 40-byte header with bit fields has its masks after the header (three of them, 12 bytes;
  // four, 16 bytes, with alpha), so the palette starts later.
  if (h.header_size == 40 && h.compression == kBiBitfields) offset += 12;
  if (h.header_size == 40 && h.compression == kBiAlphaBitfields) offset += 16;
  // Core headers store palette entries as 3 bytes and all other headers as 4. Example: 40 + 256 x
  // 4 gives a pixel offset of 1064.
  offset += uint64_t(h.palette_entries) * (h.header_size == 12 ? 3 : 4);
  if (offset > block.size()) return Fail("clipboard bitmap: palette cut short");
  h.pixel_offset = offset;
  if (!rle) {
    // Rows are padded to whole 4-byte words. Example: width 3 at 24 bits is 72 bits, (72 + 31) /
    // 32 = 3 words, so 12 bytes.
    const uint64_t row = ((uint64_t(h.width) * h.bit_count + 31) / 32) * 4;
    h.pixel_bytes = row * uint64_t(h.height);
    // The last row may lack its padding; anything shorter is cut off.
    const uint64_t needed = h.pixel_bytes - row + (uint64_t(h.width) * h.bit_count + 7) / 8;
    // The subtraction cannot wrap because offset <= block.size() was checked above. With width 3,
    // 24 bits and height 2, needed = 24 - 12 + 9 = 21 bytes.
    if (block.size() - offset < needed) return Fail("clipboard bitmap: pixels cut short");
  } else if (block.size() - offset < 2) {
    return Fail("clipboard bitmap: no run-length data");
  }
  return h;
}

Result<Image> DecodeClipboardDib(std::span<const uint8_t> block) {
  auto header = CheckDibHeader(block);
  // Only the error is kept; the decoder reads the header again from the stream itself.
  if (!header) return Error{header.error()};
  SpanStream in(block);
  DecodeOptions options;
  // The decoder gets the same pixel cap as the header check, so both refuse a picture for the same
  // size.
  options.max_pixels = kMaxClipboardPixels;
  return DecodeDib(in, options);
}

Result<MetafileSize> MetafilePixelSize(int64_t physical_w, int64_t physical_h, int64_t logical_w, int64_t logical_h) {
  int64_t w = logical_w, h = logical_h;
  // A physical size of 1 or less on either side is treated as absent, and the logical size is used
  // instead.
  if (physical_w > 1 && physical_h > 1) {
    // Example: 21000 hundredths of a millimetre is 21 after / 1000; times 0.3937 and 96 gives
    // 793.7, which rounds to 794 pixels.
    w = std::llround(physical_w / 1000.0 * 0.3937 * 96);
    h = std::llround(physical_h / 1000.0 * 0.3937 * 96);
  }
  if (w <= 0 || h <= 0) return Fail("metafile: no size");
  // Each side is checked first, so the product of two values of at most 16384 cannot overflow.
  if (w > kMaxMetafileSide || h > kMaxMetafileSide || uint64_t(w) * uint64_t(h) > kMaxMetafilePixels) {
    return Fail("metafile: too large to draw");
  }
  return MetafileSize{static_cast<int>(w), static_cast<int>(h)};
}

Result<MetafileSize> CheckEnhancedMetafile(std::span<const uint8_t> bytes) {
  // ENHMETAHEADER: type, size, bounds (4 x i32), frame (4 x i32), signature, version, bytes,
  // records, handles, reserved, description length and offset, palette entries, device size.
  constexpr size_t kBaseHeader = 88;
  if (bytes.size() < kBaseHeader) return Fail("metafile: too short for a header");
  // Offset 0 holds the record type of the first record, which has to be the header record.
  if (U32(bytes, 0) != 1) return Fail("metafile: first record is not a header");
  const uint32_t record = U32(bytes, 4);
  // The header record must be at least the base layout, lie within the bytes, and be a multiple of
  // 4 bytes long.
  if (record < kBaseHeader || record > bytes.size() || record % 4 != 0) return Fail("metafile: bad header size");
  // This is the signature field at offset 40 that the header's declaration describes.
  if (U32(bytes, 40) != 0x464D4520) return Fail("metafile: no signature");
  const uint32_t total = U32(bytes, 48);
  // The total byte count must cover the header record and must not claim more bytes than are
  // present.
  if (total < record || total > bytes.size()) return Fail("metafile: byte count does not match");
  if (U32(bytes, 52) < 2) return Fail("metafile: needs a header and an end record");
  const uint32_t description_length = U32(bytes, 64), description_offset = U32(bytes, 68);
  if (description_length &&
      (description_offset < kBaseHeader || uint64_t(description_offset) + uint64_t(description_length) * 2 > record)) {
    return Fail("metafile: description outside the header");
  }
  const int64_t bl = I32(bytes, 8), bt = I32(bytes, 12), br = I32(bytes, 16), bb = I32(bytes, 20);
  const int64_t fl = I32(bytes, 24), ft = I32(bytes, 28), fr = I32(bytes, 32), fb = I32(bytes, 36);
  // Bounds are inclusive, hence the + 1: bounds 0 to 99 give 100 pixels. The frame difference is
  // the physical size in hundredths of a millimetre.
  return MetafilePixelSize(fr - fl, fb - ft, br - bl + 1, bb - bt + 1);
}

Result<MetafileSize> CheckMetafilePicture(int32_t mapping_mode, int32_t x_ext, int32_t y_ext,
                                          std::span<const uint8_t> bytes, MetafileSize logical) {
  if (bytes.size() < 18) return Fail("metafile picture: too short for a header");
  const uint16_t type = U16(bytes, 0), header_words = U16(bytes, 2), version = U16(bytes, 4);
  if (type != 1 && type != 2) return Fail("metafile picture: unknown type");
  if (header_words != 9) return Fail("metafile picture: bad header size");
  if (version != 0x100 && version != 0x300) return Fail("metafile picture: unknown version");
  const uint64_t words = U32(bytes, 6);
  // The size in words must exceed the 9-word header by at least 3, and twice it must fit the
  // bytes. uint64_t keeps words * 2 from wrapping.
  if (words < 9 + 3 || words * 2 > bytes.size()) return Fail("metafile picture: size does not match");
  constexpr int32_t kMmHiMetric = 3, kMmIsotropic = 7, kMmAnisotropic = 8;
  const bool metric = mapping_mode == kMmHiMetric || mapping_mode == kMmIsotropic || mapping_mode == kMmAnisotropic;
  // Mapping modes below 1 are refused. Other non-metric modes pass with a physical size of 0, so
  // MetafilePixelSize falls back to `logical`.
  if (!metric && mapping_mode < 1) return Fail("metafile picture: unknown mapping mode");
  // Extents can be negative, so their magnitudes are taken; int64_t lets INT32_MIN be negated.
  const int64_t pw = metric ? std::llabs(int64_t{x_ext}) : 0, ph = metric ? std::llabs(int64_t{y_ext}) : 0;
  return MetafilePixelSize(pw, ph, logical.width, logical.height);
}

}  // namespace cv::sel
