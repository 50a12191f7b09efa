#pragma once
// EXIF fields of a JPEG file, read with a bounds check on every offset and count (the bytes come
// from any file), and the texts the viewer's EXIF tab shows for them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cv::viewer {

struct ExifFields {
  std::string make, model, software, date_time;
  std::optional<double> exposure_time;   // seconds
  std::optional<int> exposure_program;
  std::optional<double> exposure_bias;   // EV
  std::optional<double> f_number;
  std::optional<double> max_aperture;    // APEX value
  std::optional<int> iso;
  std::optional<int> flash;
  std::optional<double> focal_length;    // mm
  std::optional<int> metering_mode;
  // The maker note's camera-settings record (the makers whose notes carry one), empty otherwise.
  std::vector<uint16_t> camera_settings;
};

// The fields of a JPEG's APP1 EXIF block; nothing when there is none or it cannot be read.
std::optional<ExifFields> ReadJpegExif(std::span<const uint8_t> file);
// The same from the TIFF structure that follows "Exif\0\0".
std::optional<ExifFields> ReadTiffExif(std::span<const uint8_t> tiff);

// The second column of the EXIF tab, row by row: Make, Model, Software, Date/Time, Exposure Time,
// Exposure Program, Exposure Bias, F Number, Max Aperture, ISO Speed ratings, Flash, Focal Length,
// Metering Mode. All empty without EXIF.
inline constexpr int kExifRows = 13;
std::vector<std::string> ExifTexts(const std::optional<ExifFields>& exif);

// Pieces of it, for the tests.
std::string ExifNumber(double v);            // at most two decimals, no trailing zeros
std::string ExifDateText(const std::string& raw);
std::string ExposureText(std::optional<double> seconds);

}  // namespace cv::viewer
