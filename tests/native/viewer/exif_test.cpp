#include "core/viewer/exif.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace cv::viewer {
namespace {

std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(std::string(CORVANE_TEST_DATA) + "/exif/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files were written with exiftool: camera.jpg big-endian with every field, intel.jpg
// little-endian with a one-second exposure, plain.jpg without EXIF.
TEST(Exif, CameraFieldsAsTheTabShowsThem) {
  const auto bytes = ReadFile("camera.jpg");
  ASSERT_FALSE(bytes.empty());
  const auto exif = ReadJpegExif(bytes);
  ASSERT_TRUE(exif.has_value());
  const std::vector<std::string> expected = {
      "TestMaker", "Model 7", "Shooter 1.2", "2008-05-01 10:20:30", "1/250 sec", "Aperture priority", "-0.33 EV",
      "F 2.8", "F 2.83", "ISO 200", "Flash fired [red eye reduction]", "50 mm", " Multi-spot"};
  EXPECT_EQ(ExifTexts(exif), expected);
}

TEST(Exif, LittleEndianAndOneSecond) {
  const auto exif = ReadJpegExif(ReadFile("intel.jpg"));
  ASSERT_TRUE(exif.has_value());
  const auto rows = ExifTexts(exif);
  EXPECT_EQ(rows[0], "Other");
  EXPECT_EQ(rows[3], "2011-12-13 14:15:16");
  EXPECT_EQ(rows[4], "1/1 sec");
  EXPECT_EQ(rows[5], "Manual");
  EXPECT_EQ(rows[10], "Flash did not fire");  // 0 with an exposure time
  EXPECT_EQ(rows[12], "");                    // metering 9 is not one of ours
}

TEST(Exif, NoExifGivesEmptyCells) {
  const auto bytes = ReadFile("plain.jpg");
  ASSERT_FALSE(bytes.empty());
  const auto exif = ReadJpegExif(bytes);
  EXPECT_FALSE(exif.has_value());
  EXPECT_EQ(ExifTexts(exif), std::vector<std::string>(kExifRows));
}

TEST(Exif, FormattingRules) {
  EXPECT_EQ(ExposureText(0.004), "1/250 sec");
  EXPECT_EQ(ExposureText(1.0), "1/1 sec");
  EXPECT_EQ(ExposureText(2.5), "2.5 sec");
  EXPECT_EQ(ExposureText(0.0), "");
  EXPECT_EQ(ExposureText(std::nullopt), "");
  EXPECT_EQ(ExifDateText("2008:05:01 10:20:30"), "2008-05-01 10:20:30");
  EXPECT_EQ(ExifDateText("2008-05-01"), "2008-05-01");
  EXPECT_EQ(ExifNumber(2.0), "2");
  EXPECT_EQ(ExifNumber(2.456), "2.46");
  EXPECT_EQ(ExifNumber(-0.001), "0");
  ExifFields f;
  f.flash = 0;  // without an exposure time the flash says nothing
  f.exposure_bias = 1;
  EXPECT_EQ(ExifTexts(f)[10], "");
  EXPECT_EQ(ExifTexts(f)[6], "");
}

// A little-endian TIFF block: IFD0 (Make "Canon", the EXIF pointer), the EXIF IFD (ISO 0 and a
// maker note) and the maker note's IFD with 33 camera settings, entry 16 being `iso_code`.
std::vector<uint8_t> CanonBlock(uint16_t iso_code, uint16_t settings_count = 33) {
  std::vector<uint8_t> b;
  auto u16 = [&](uint16_t v) { b.push_back(v & 0xFF), b.push_back(v >> 8); };
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF); };
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) { u16(tag), u16(type), u32(count), u32(value); };
  b = {'I', 'I'};
  u16(42);
  u32(8);
  // IFD0 at 8: two entries -> 8 + 2 + 24 + 4 = 38.
  u16(2);
  entry(0x010F, 2, 6, 38);       // "Canon\0" at 38
  entry(0x8769, 4, 1, 44);       // EXIF IFD at 44
  u32(0);
  for (char c : std::string("Canon")) b.push_back(static_cast<uint8_t>(c));
  b.push_back(0);
  // EXIF IFD at 44: two entries -> 44 + 2 + 24 + 4 = 74.
  u16(2);
  entry(0x8827, 3, 1, 0);        // ISO 0
  entry(0x927C, 7, 0, 0);        // the maker note, filled in below
  u32(0);
  const size_t note_at = b.size();
  // The maker note's value: its IFD at 74 with one entry, the settings after it.
  const uint32_t settings_at = static_cast<uint32_t>(note_at + 2 + 12 + 4);
  u16(1);
  entry(0x0001, 3, settings_count, settings_at);
  u32(0);
  for (uint16_t i = 0; i < settings_count; ++i) u16(i == 16 ? iso_code : 0);
  const uint32_t note_len = static_cast<uint32_t>(b.size() - note_at);
  // Patch the maker note entry's count and offset (entry 2 of the EXIF IFD at 44).
  const size_t e = 44 + 2 + 12;
  for (int i = 0; i < 4; ++i) b[e + 4 + i] = (note_len >> (8 * i)) & 0xFF;
  for (int i = 0; i < 4; ++i) b[e + 8 + i] = (note_at >> (8 * i)) & 0xFF;
  return b;
}

TEST(Exif, IsoFromTheMakerNote) {
  const struct {
    uint16_t code;
    const char* text;
  } cases[] = {{15, "Auto"}, {16, "50"}, {17, "100"}, {18, "200"}, {19, "400"}, {20, ""}};
  for (const auto& c : cases) {
    const auto exif = ReadTiffExif(CanonBlock(c.code));
    ASSERT_TRUE(exif.has_value());
    EXPECT_EQ(ExifTexts(exif)[9], c.text) << c.code;
  }
  // A record of fewer than 33 entries says nothing.
  EXPECT_EQ(ExifTexts(ReadTiffExif(CanonBlock(17, 20)))[9], "");
}

TEST(Exif, DamagedBlocksAreReadSafely) {
  auto block = CanonBlock(17);
  // Every cut of the block reads without touching bytes beyond it.
  for (size_t n = 0; n < block.size(); ++n) (void)ExifTexts(ReadTiffExif(std::span(block.data(), n)));
  // An offset far outside, and an IFD pointing at itself.
  block[46 + 12 + 8] = 0xFF, block[46 + 12 + 9] = 0xFF, block[46 + 12 + 10] = 0xFF;
  (void)ExifTexts(ReadTiffExif(block));
  std::vector<uint8_t> loop = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x69, 0x87, 4, 0, 1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(ReadTiffExif(loop).has_value());
  const std::vector<uint8_t> not_jpeg = {0x89, 'P', 'N', 'G'};
  EXPECT_FALSE(ReadJpegExif(not_jpeg).has_value());
}

}  // namespace
}  // namespace cv::viewer
