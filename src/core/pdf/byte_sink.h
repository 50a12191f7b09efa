#pragma once
// Where PDF bytes go. Files and memory share one writing path; a file that was not completed is
// never left half-written, and never costs the file it was to replace.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/base/result.h"

namespace cv {

class PdfByteSink {
 public:
  virtual ~PdfByteSink() = default;
  virtual Status Write(const uint8_t* data, size_t size) = 0;
};

// Appends to a caller-owned vector (the e-mail size preview writes into memory).
class MemoryByteSink : public PdfByteSink {
 public:
  explicit MemoryByteSink(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  Status Write(const uint8_t* data, size_t size) override;

 private:
  std::vector<uint8_t>& bytes_;
};

// A new file (an existing one is replaced). The bytes go to a temporary file in the same folder,
// which takes the file's place only when Commit() succeeds: a write that fails or is abandoned
// (Discard() or destruction) removes the temporary file and leaves an existing file as it was.
class FileByteSink : public PdfByteSink {
 public:
  static Result<std::unique_ptr<FileByteSink>> Create(const std::filesystem::path& path);
  ~FileByteSink() override;
  FileByteSink(const FileByteSink&) = delete;
  FileByteSink& operator=(const FileByteSink&) = delete;

  Status Write(const uint8_t* data, size_t size) override;
  // Flushes, closes and puts the file in place; on failure nothing of the new file is left.
  Status Commit();
  // Closes and removes the temporary file, unless it was committed.
  void Discard();

 private:
  FileByteSink(std::filesystem::path path, std::filesystem::path temp)
      : path_(std::move(path)), temp_(std::move(temp)) {}
  std::filesystem::path path_;
  std::filesystem::path temp_;
  std::ofstream out_;
  bool open_ = false;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace cv
