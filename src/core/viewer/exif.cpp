/*
 * Reads EXIF fields from file bytes. ReadJpegExif walks the JPEG marker segments to the APP1 block
 * with the Exif header and passes the rest to ReadTiffExif. That reads IFD0, the EXIF sub-IFD it
 * points to and, for one maker, a maker-note IFD through TiffReader. TiffReader checks every read
 * against the span and drops entries whose value lies outside it, so the field readers can use
 * value_at freely. ExifTexts turns the fields into the 13 display rows.
 */
#include "core/viewer/exif.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace cv::viewer {

namespace {

// Reads a TIFF structure whose offsets count from its first byte.
class TiffReader {
 public:
  explicit TiffReader(std::span<const uint8_t> b) : b_(b) {}

  // Sets the byte order that every later read depends on, so it must run first. It then requires
  // 42 and reads the offset of IFD0.
  bool Header(uint32_t& ifd0) {
    if (b_.size() < 8) return false;
    if (b_[0] == 'I' && b_[1] == 'I') {
      little_ = true;
    } else if (b_[0] == 'M' && b_[1] == 'M') {
      little_ = false;
    } else {
      return false;
    }
    uint16_t magic = 0;
    return U16(2, magic) && magic == 42 && U32(4, ifd0);
  }

  // `at` is 64-bit, so adding a 32-bit offset and a length cannot wrap.
  bool U16(uint64_t at, uint16_t& v) const {
    if (at + 2 > b_.size()) return false;
    v = little_ ? static_cast<uint16_t>(b_[at] | b_[at + 1] << 8) : static_cast<uint16_t>(b_[at] << 8 | b_[at + 1]);
    return true;
  }
  bool U32(uint64_t at, uint32_t& v) const {
    if (at + 4 > b_.size()) return false;
    const uint32_t a = b_[at], b = b_[at + 1], c = b_[at + 2], d = b_[at + 3];
    v = little_ ? (a | b << 8 | c << 16 | d << 24) : (a << 24 | b << 16 | c << 8 | d);
    return true;
  }

  struct Entry {
    uint16_t tag = 0, type = 0;
    uint32_t count = 0;
    uint64_t value_at = 0;  // where the value's bytes start (inline or at the offset), checked
  };

  // Bytes per value for each TIFF field type; unknown types give 0, and their entries are skipped.
  static int TypeSize(uint16_t type) {
    switch (type) {
      case 1: case 2: case 6: case 7: return 1;
      case 3: case 8: return 2;
      case 4: case 9: case 11: return 4;
      case 5: case 10: case 12: return 8;
      default: return 0;
    }
  }

  // The entries of the IFD at `at`; false when its table does not fit.
  bool Ifd(uint32_t at, std::vector<Entry>& out) const {
    uint16_t n = 0;
    if (!U16(at, n)) return false;
    // The whole table must fit before any entry is read.
    if (static_cast<uint64_t>(at) + 2 + 12ULL * n > b_.size()) return false;
    for (uint16_t i = 0; i < n; ++i) {
      const uint64_t e = static_cast<uint64_t>(at) + 2 + 12ULL * i;
      Entry entry;
      uint32_t inline_or_offset = 0;
      if (!U16(e, entry.tag) || !U16(e + 2, entry.type) || !U32(e + 4, entry.count) || !U32(e + 8, inline_or_offset)) {
        return false;
      }
      const int size = TypeSize(entry.type);
      if (size == 0) continue;
      const uint64_t bytes = static_cast<uint64_t>(size) * entry.count;
      // Values of 4 bytes or fewer sit in the entry itself: type 3 with count 2 is inline, while
      // count 3 (6 bytes) is at the offset.
      entry.value_at = bytes <= 4 ? e + 8 : inline_or_offset;
      if (entry.value_at + bytes > b_.size()) continue;  // a value outside the block is ignored
      out.push_back(entry);
    }
    return true;
  }

  std::string Text(const Entry& e) const {
    if (e.type != 2) return {};
    std::string s(reinterpret_cast<const char*>(b_.data() + e.value_at), e.count);
    // Cuts at the first NUL byte and then drops trailing spaces.
    s.resize(std::strlen(s.c_str()));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::optional<double> Number(const Entry& e) const {
    if (e.count < 1) return std::nullopt;
    switch (e.type) {
      case 3: {
        uint16_t v = 0;
        return U16(e.value_at, v) ? std::optional<double>(v) : std::nullopt;
      }
      case 4: {
        uint32_t v = 0;
        return U32(e.value_at, v) ? std::optional<double>(v) : std::nullopt;
      }
      case 5:
      case 10: {
        uint32_t n = 0, d = 0;
        if (!U32(e.value_at, n) || !U32(e.value_at + 4, d) || d == 0) return std::nullopt;
        // The signed rational type reads both words as int32.
        if (e.type == 10) return static_cast<double>(static_cast<int32_t>(n)) / static_cast<int32_t>(d);
        return static_cast<double>(n) / d;
      }
      default: return std::nullopt;
    }
  }
  std::optional<int> Integer(const Entry& e) const {
    const auto v = Number(e);
    if (!v) return std::nullopt;
    // Truncates toward zero.
    return static_cast<int>(*v);
  }
  std::vector<uint16_t> Shorts(const Entry& e) const {
    std::vector<uint16_t> v;
    if (e.type != 3) return v;
    // Reads at most 1024 values.
    for (uint32_t i = 0; i < e.count && i < 1024; ++i) {
      uint16_t x = 0;
      if (!U16(e.value_at + 2ULL * i, x)) break;
      v.push_back(x);
    }
    return v;
  }

 private:
  std::span<const uint8_t> b_;
  bool little_ = true;
};

// Upper-cases a copy, so `word` must be given in upper case.
bool ContainsNoCase(const std::string& s, const char* word) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u.find(word) != std::string::npos;
}

}  // namespace

std::optional<ExifFields> ReadTiffExif(std::span<const uint8_t> tiff) {
  TiffReader r(tiff);
  uint32_t ifd0 = 0;
  if (!r.Header(ifd0)) return std::nullopt;
  std::vector<TiffReader::Entry> entries;
  if (!r.Ifd(ifd0, entries)) return std::nullopt;
  ExifFields f;
  std::optional<uint32_t> exif_ifd;
  for (const auto& e : entries) {
    switch (e.tag) {
      case 0x010F: f.make = r.Text(e); break;
      case 0x0110: f.model = r.Text(e); break;
      case 0x0131: f.software = r.Text(e); break;
      case 0x0132: f.date_time = r.Text(e); break;
      case 0x8769:
        if (auto v = r.Number(e)) exif_ifd = static_cast<uint32_t>(*v);
        break;
      default: break;
    }
  }
  std::optional<TiffReader::Entry> maker_note;
  std::vector<TiffReader::Entry> sub;
  // An EXIF offset equal to IFD0 is not read again. A sub-IFD that fails to parse still leaves the
  // IFD0 fields.
  if (exif_ifd && *exif_ifd != ifd0 && r.Ifd(*exif_ifd, sub)) {
    for (const auto& e : sub) {
      switch (e.tag) {
        case 0x829A: f.exposure_time = r.Number(e); break;
        case 0x829D: f.f_number = r.Number(e); break;
        case 0x8822: f.exposure_program = r.Integer(e); break;
        case 0x8827: f.iso = r.Integer(e); break;
        case 0x9003: {
          const std::string t = r.Text(e);
          // The sub-IFD date replaces IFD0's only when it is not empty.
          if (!t.empty()) f.date_time = t;
          break;
        }
        case 0x9204: f.exposure_bias = r.Number(e); break;
        case 0x9205: f.max_aperture = r.Number(e); break;
        case 0x9207: f.metering_mode = r.Integer(e); break;
        case 0x9209: f.flash = r.Integer(e); break;
        case 0x920A: f.focal_length = r.Number(e); break;
        case 0x927C: maker_note = e; break;
        default: break;
      }
    }
  }
  // The maker notes that are a plain IFD (offsets from the TIFF header) keep the camera settings
  // as tag 1.
  if (maker_note && ContainsNoCase(f.make, "CANON") && maker_note->value_at <= UINT32_MAX) {
    std::vector<TiffReader::Entry> notes;
    if (r.Ifd(static_cast<uint32_t>(maker_note->value_at), notes)) {
      for (const auto& e : notes) {
        if (e.tag == 0x0001) f.camera_settings = r.Shorts(e);
      }
    }
  }
  return f;
}

std::optional<ExifFields> ReadJpegExif(std::span<const uint8_t> file) {
  // The file must start with the SOI marker.
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  while (at + 4 <= file.size()) {
    if (file[at] != 0xFF) return std::nullopt;
    const uint8_t marker = file[at + 1];
    if (marker == 0xFF) {
      ++at;  // fill byte
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data: no EXIF before it
    // The big-endian length counts its own two bytes: 16 gives a 14-byte body from at + 4, and the
    // next marker is at at + 18.
    const size_t length = static_cast<size_t>(file[at + 2]) << 8 | file[at + 3];
    if (length < 2 || at + 2 + length > file.size()) return std::nullopt;
    const auto body = file.subspan(at + 4, length - 2);
    static constexpr uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    if (marker == 0xE1 && body.size() >= 6 && std::equal(kExif, kExif + 6, body.begin())) {
      // TIFF offsets count from the byte after the six-byte header.
      return ReadTiffExif(body.subspan(6));
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// Two decimals, then trailing zeros and a bare point removed: 2.50 becomes "2.5", 3.00 becomes
// "3", and -0.001 becomes "-0.00", then "-0", then "0".
std::string ExifNumber(double v) {
  char t[64];
  std::snprintf(t, sizeof t, "%.2f", v);
  std::string s = t;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string ExifDateText(const std::string& raw) {
  if (raw.size() > 18 && raw[4] == ':') {
    // Turns the colons at indices 4 and 7 into dashes and keeps the rest from index 11. Shorter
    // strings, or ones without a colon at index 4, are returned unchanged.
    return raw.substr(0, 4) + "-" + raw.substr(5, 2) + "-" + raw.substr(8, 2) + " " + raw.substr(11);
  }
  return raw;
}

std::string ExposureText(std::optional<double> t) {
  if (!t || *t <= 0) return {};
  if (*t > 1) return ExifNumber(*t) + " sec";
  // Fractions show as a rounded reciprocal: 0.004 gives "1/250 sec". Exactly 1 gives "1/1 sec",
  // and 2.5 gives "2.5 sec".
  return "1/" + std::to_string(std::lround(1 / *t)) + " sec";
}

std::vector<std::string> ExifTexts(const std::optional<ExifFields>& exif) {
  std::vector<std::string> rows(kExifRows);
  if (!exif) return rows;
  const ExifFields& f = *exif;
  // Bias, maximum aperture and "did not fire" are shown only when there is a positive exposure
  // time.
  const bool timed = f.exposure_time && *f.exposure_time > 0;
  rows[0] = f.make;
  rows[1] = f.model;
  rows[2] = f.software;
  rows[3] = ExifDateText(f.date_time);
  rows[4] = ExposureText(f.exposure_time);
  if (f.exposure_program) {
    static const char* kPrograms[] = {"", "Manual", "Normal", "Aperture priority", "Shutter priority", "Creative",
                                      "Action(high speed)", "Portrait", "Landscape"};
    // Entry 0 is blank, and codes outside 1 to 8 leave the row empty.
    if (*f.exposure_program >= 1 && *f.exposure_program <= 8) rows[5] = kPrograms[*f.exposure_program];
  }
  if (timed && f.exposure_bias) rows[6] = ExifNumber(*f.exposure_bias) + " EV";
  if (f.f_number && *f.f_number > 0) rows[7] = "F " + ExifNumber(*f.f_number);
  // Converts the APEX value to an f-number as about sqrt(2) to that power: 4 gives 3.99996, shown
  // as "F 4".
  if (timed && f.max_aperture && *f.max_aperture >= 0) rows[8] = "F " + ExifNumber(std::pow(1.4142, *f.max_aperture));
  if (f.iso && *f.iso >= 1) {
    rows[9] = "ISO " + std::to_string(*f.iso);
  } else if (ContainsNoCase(f.make, "CANON") && f.camera_settings.size() >= 33) {
    switch (f.camera_settings[16]) {
      case 15: rows[9] = "Auto"; break;
      case 16: rows[9] = "50"; break;
      case 17: rows[9] = "100"; break;
      case 18: rows[9] = "200"; break;
      case 19: rows[9] = "400"; break;
      default: break;
    }
  }
  if (f.flash) {
    switch (*f.flash) {
      // Code 0 gets text only when there is an exposure time.
      case 0: rows[10] = timed ? "Flash did not fire" : ""; break;
      case 1: rows[10] = "Flash fired"; break;
      case 9: case 25: case 31: rows[10] = "Flash fired [auto]"; break;
      case 15: rows[10] = "Flash fired [compulsory flash mode]"; break;
      case 16: rows[10] = "Flash did not fire [off]"; break;
      case 24: rows[10] = "Flash did not fire [auto]"; break;
      case 73: rows[10] = "Flash fired [red eye reduction]"; break;
      case 89: rows[10] = "Flash fired [auto, red eye reduction]"; break;
      default: break;
    }
  }
  if (f.focal_length && *f.focal_length > 0) rows[11] = ExifNumber(*f.focal_length) + " mm";
  if (f.metering_mode) {
    static const char* kModes[] = {"", "Average", "Center weighted average", "Spot", " Multi-spot", "Multi-segment", "Partial"};
    // Codes outside 1 to 6 leave the row empty.
    if (*f.metering_mode >= 1 && *f.metering_mode <= 6) rows[12] = kModes[*f.metering_mode];
  }
  return rows;
}

}  // namespace cv::viewer
