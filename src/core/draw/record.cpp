/*
 * Turns lists of drawing objects into a little-endian byte record and reads them back. Writer
 * appends fixed-width fields. Reader consumes them with a failure flag that stays set, plus range
 * checks on each value. WriteObjects writes a header and then each object as a length-prefixed
 * block through WriteObject. ReadObjects checks the header and reads each block through
 * ReadObject, whose field order must match WriteObject exactly; running out of memory becomes a
 * failure result.
 */
#include "core/draw/record.h"

#include <cstring>
#include <limits>
#include <new>

namespace cv::draw {
namespace {

// Limits applied while reading; counts are checked against them before any storage is sized for
// them.
constexpr uint32_t kMaxText = 1u << 20;      // characters of one string
constexpr uint32_t kMaxPoints = 1u << 20;    // vertices of one polyline
constexpr uint32_t kMaxRuns = 1u << 16;      // character-format runs of one text box
constexpr int kMaxCoordinate = 1 << 24;      // far outside any image, still safe to add and scale

// Integers go out low byte first, doubles as their raw 64-bit pattern, and strings as a 32-bit
// count of UTF-16 units followed by the units.
class Writer {
 public:
  void U8(uint8_t v) { out.push_back(v); }
  void U16(uint16_t v) { U8(static_cast<uint8_t>(v)), U8(static_cast<uint8_t>(v >> 8)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int v) { U32(static_cast<uint32_t>(v)); }
  void F64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    U32(static_cast<uint32_t>(bits)), U32(static_cast<uint32_t>(bits >> 32));
  }
  void Bool(bool b) { U8(b ? 1 : 0); }
  void Str(const std::u16string& s) {
    U32(static_cast<uint32_t>(s.size()));
    for (char16_t c : s) U16(static_cast<uint16_t>(c));
  }
  void Pt(Point p) { I32(p.x), I32(p.y); }
  void Font(const FontFormat& f) {
    Str(f.face), I32(f.size), Bool(f.bold), Bool(f.italic), Bool(f.underline);
  }
  std::vector<uint8_t> out;
};

// Failure is sticky: once a read runs past the end or a value is out of range, ok() stays false
// and every later read returns 0 or a default. Callers may therefore read a run of fields and
// check ok() once.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> b) : b_(b) {}
  bool ok() const { return ok_; }
  size_t left() const { return b_.size() - pos_; }
  bool Need(size_t n) {
    if (!ok_ || left() < n) ok_ = false;
    return ok_;
  }
  uint8_t U8() { return Need(1) ? b_[pos_++] : 0; }
  uint16_t U16() {
    if (!Need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
  }
  int I32() { return static_cast<int>(U32()); }
  int Coordinate() {
    const int v = I32();
    if (v < -kMaxCoordinate || v > kMaxCoordinate) ok_ = false;
    return ok_ ? v : 0;
  }
  // An out-of-range value fails the reader and returns lo, so the field still holds a value inside
  // the range.
  int Ranged(int lo, int hi) {
    const int v = I32();
    if (v < lo || v > hi) ok_ = false;
    return ok_ ? v : lo;
  }
  double F64() {
    const uint64_t lo = U32(), hi = U32();
    const uint64_t bits = lo | (hi << 32);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  // Any byte other than 0 or 1 fails the reader.
  bool Bool() {
    const uint8_t v = U8();
    if (v > 1) ok_ = false;
    return v == 1;
  }
  std::u16string Str() {
    const uint32_t n = U32();
    // The length is checked against kMaxText and against the bytes left, two per unit, before the
    // string is allocated.
    if (n > kMaxText || !Need(size_t{n} * 2)) {
      ok_ = false;
      return {};
    }
    std::u16string s(n, u'\0');
    for (uint32_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(U16());
    return s;
  }
  Point Pt() {
    const int x = Coordinate();
    const int y = Coordinate();
    return {x, y};
  }
  FontFormat Font() {
    FontFormat f;
    f.face = Str();
    f.size = Ranged(0, 4096);
    f.bold = Bool(), f.italic = Bool(), f.underline = Bool();
    return f;
  }
  template <typename E>
  E Enum(int count) {
    // A value at or above count fails the reader and gives the first enumerator.
    const uint8_t v = U8();
    if (v >= count) ok_ = false;
    return static_cast<E>(ok_ ? v : 0);
  }
  std::span<const uint8_t> Bytes(size_t n) {
    if (!Need(n)) return {};
    auto s = b_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const uint8_t> b_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// The field order here is the record format, and ReadObject must read the same fields in the same
// order. The bend is written behind a flag only when present, and a missing or empty image is
// written as a false flag alone.
void WriteObject(Writer& w, const Object& o) {
  w.I32(o.x1), w.I32(o.y1), w.I32(o.x2), w.I32(o.y2);
  w.U8(static_cast<uint8_t>(o.shape));
  w.U32(o.pen_colour), w.I32(o.pen_width), w.Bool(o.pen_solid);
  w.U32(o.brush_colour), w.Bool(o.brush_solid);
  w.I32(o.opacity);
  w.Bool(o.shadow.enabled), w.I32(o.shadow.values.dx), w.I32(o.shadow.values.dy);
  w.F64(o.shadow.values.blur), w.I32(o.shadow.values.darkness);
  w.Str(o.name);
  w.Bool(o.highlighter), w.Bool(o.blur);
  w.U8(static_cast<uint8_t>(o.start)), w.U8(static_cast<uint8_t>(o.end));
  w.Bool(o.bend.has_value());
  if (o.bend) w.Pt((*o.bend)[0]), w.Pt((*o.bend)[1]);
  w.U32(static_cast<uint32_t>(o.points.size()));
  for (Point p : o.points) w.Pt(p);
  w.Bool(o.right_angle), w.Bool(o.eraser);
  const bool has_image = o.image && !o.image->empty();
  w.Bool(has_image);
  if (has_image) {
    const Image& im = *o.image;
    w.I32(im.width()), w.I32(im.height());
    const size_t row = static_cast<size_t>(im.width()) * 4;
    // Pixels go out row by row, width * 4 bytes each, with nothing between rows.
    for (int y = 0; y < im.height(); ++y) w.out.insert(w.out.end(), im.row(y), im.row(y) + row);
  }
  w.Bool(o.number), w.I32(o.number_value), w.I32(o.number_style), w.I32(o.number_size);
  w.U32(o.number_text_colour);
  w.U32(static_cast<uint32_t>(o.text.size()));
  for (const TextRun& r : o.text) w.Str(r.text), w.Font(r.font), w.U32(r.colour);
  w.Font(o.font);
  w.U8(static_cast<uint8_t>(o.align));
  w.I32(o.line_spacing);
  w.U32(o.text_border_colour), w.Bool(o.text_border_solid);
  // The tail count is one byte, and ReadObject accepts at most 2.
  w.U8(static_cast<uint8_t>(o.tails.size()));
  for (const Tail& t : o.tails) w.Pt(t.at), w.U8(static_cast<uint8_t>(t.side));
}

// Returns false at the first failed check, leaving the fields already read in o. Colours keep only
// their low 24 bits, and most integers must fall in fixed ranges.
bool ReadObject(Reader& r, Object& o) {
  o.x1 = r.Coordinate(), o.y1 = r.Coordinate(), o.x2 = r.Coordinate(), o.y2 = r.Coordinate();
  o.shape = r.Enum<Shape>(kShapeCount);
  o.pen_colour = r.U32() & 0xFFFFFF, o.pen_width = r.Ranged(0, 1000), o.pen_solid = r.Bool();
  o.brush_colour = r.U32() & 0xFFFFFF, o.brush_solid = r.Bool();
  o.opacity = r.Ranged(0, 255);
  o.shadow.enabled = r.Bool();
  o.shadow.values.dx = r.Ranged(-1000, 1000), o.shadow.values.dy = r.Ranged(-1000, 1000);
  const double blur = r.F64();
  if (!(blur >= 0 && blur <= 1000)) return false;  // also refuses NaN
  o.shadow.values.blur = blur;
  o.shadow.values.darkness = r.Ranged(0, 100);
  o.name = r.Str();
  o.highlighter = r.Bool(), o.blur = r.Bool();
  o.start = r.Enum<Decoration>(4), o.end = r.Enum<Decoration>(4);
  if (r.Bool()) {
    const Point a = r.Pt();
    const Point b = r.Pt();
    o.bend = std::array<Point, 2>{a, b};
  }
  const uint32_t points = r.U32();
  // Each point takes 8 bytes, so a count the remaining bytes cannot hold is refused before the
  // vector is resized.
  if (points > kMaxPoints || !r.Need(size_t{points} * 8)) return false;
  o.points.resize(points);
  for (Point& p : o.points) p = r.Pt();
  o.right_angle = r.Bool(), o.eraser = r.Bool();
  if (r.Bool()) {
    // Width and height are not range-checked here; ComputeLayout and the positivity test below
    // decide.
    const int w = r.I32(), h = r.I32();
    if (!r.ok()) return false;
    const auto layout = ComputeLayout(w, h, PixelFormat::kBgra32);
    if (!layout || w <= 0 || h <= 0) return false;
    const size_t row = static_cast<size_t>(w) * 4;
    // Divides rather than multiplying row by h, so the check itself cannot overflow, and each
    // Bytes(row) below gets a full row.
    if (r.left() / row < static_cast<size_t>(h)) return false;
    auto image = Image::Create(w, h, PixelFormat::kBgra32);
    if (!image) return false;
    for (int y = 0; y < h; ++y) std::memcpy(image->row(y), r.Bytes(row).data(), row);
    o.image = std::make_shared<const Image>(std::move(image.value()));
  }
  o.number = r.Bool(), o.number_value = r.Ranged(0, 99);
  o.number_style = r.Ranged(0, 3), o.number_size = r.Ranged(0, 2);
  o.number_text_colour = r.U32() & 0xFFFFFF;
  const uint32_t runs = r.U32();
  // Runs are checked against kMaxRuns and against the bytes left, at 20 per run, before the vector
  // is sized. Each run then stops the read on its own failure.
  if (runs > kMaxRuns || !r.Need(size_t{runs} * 20)) return false;
  o.text.resize(runs);
  for (TextRun& run : o.text) {
    run.text = r.Str(), run.font = r.Font(), run.colour = r.U32() & 0xFFFFFF;
    if (!r.ok()) return false;
  }
  o.font = r.Font();
  o.align = r.Enum<TextAlign>(4);
  o.line_spacing = r.Ranged(0, 1000);
  o.text_border_colour = r.U32() & 0xFFFFFF, o.text_border_solid = r.Bool();
  const uint8_t tails = r.U8();
  if (tails > 2) return false;
  o.tails.resize(tails);
  for (Tail& t : o.tails) t.at = r.Pt(), t.side = r.Enum<Side>(4);
  return r.ok();
}

}  // namespace

// Writes the magic, the version and the object count, then each object as a 32-bit length followed
// by its block. The length lets a reader bound each block.
Result<std::vector<uint8_t>> WriteObjects(std::span<const Object> objects) {
  try {
    Writer w;
    w.U32(kRecordMagic), w.U16(kRecordVersion), w.U32(static_cast<uint32_t>(objects.size()));
    for (const Object& o : objects) {
      const size_t at = w.out.size();
      w.U32(0);  // the block's length, filled in below
      WriteObject(w, o);
      const size_t len = w.out.size() - at - 4;
      if (len > std::numeric_limits<uint32_t>::max()) return Fail("object too large to store");
      // Patches the placeholder low byte first, matching U32.
      for (int i = 0; i < 4; ++i) w.out[at + i] = static_cast<uint8_t>(len >> (8 * i));
    }
    return std::move(w.out);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory storing the objects");
  }
}

// Reads each length-prefixed block through its own Reader, so one object cannot read into the
// next. The first short or damaged block fails the whole list, and no partial list is returned.
Result<std::vector<Object>> ReadObjects(std::span<const uint8_t> bytes) {
  try {
    Reader r(bytes);
    if (r.U32() != kRecordMagic) return Fail("not a list of drawing objects");
    const uint16_t version = r.U16();
    // Version 0 and versions newer than kRecordVersion are refused; older versions are read with
    // the same ReadObject.
    if (!r.ok() || version == 0 || version > kRecordVersion) return Fail("unknown object list version");
    const uint32_t count = r.U32();
    // Each object needs at least its 4-byte length, so a count above the bytes left / 4 cannot be
    // met. The same check bounds the reserve below.
    if (!r.ok() || count > kMaxRecordObjects || count > r.left() / 4)
      return Fail("object count out of range");
    std::vector<Object> out;
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t len = r.U32();
      if (!r.ok() || len > r.left()) return Fail("object block cut short");
      Reader block(r.Bytes(len));
      Object o;
      // Fields a later version appended stay unread in the block.
      if (!ReadObject(block, o)) return Fail("damaged object");
      out.push_back(std::move(o));
    }
    return out;
  } catch (const std::bad_alloc&) {
    return Fail("out of memory reading the objects");
  }
}

}  // namespace cv::draw
