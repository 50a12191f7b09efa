#pragma once
// Where PDF bytes go. Files and memory share one writing path; a file that was not completed is
// removed rather than left half-written.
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

// A new file (an existing one is replaced). Until Commit() succeeds the file counts as partial:
// Discard() or destruction removes it.
class FileByteSink : public PdfByteSink {
 public:
  static Result<std::unique_ptr<FileByteSink>> Create(const std::filesystem::path& path);
  ~FileByteSink() override;
  FileByteSink(const FileByteSink&) = delete;
  FileByteSink& operator=(const FileByteSink&) = delete;

  Status Write(const uint8_t* data, size_t size) override;
  // Flushes and closes; on failure the file is removed.
  Status Commit();
  // Closes and removes the file, unless it was committed.
  void Discard();

 private:
  explicit FileByteSink(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
  std::ofstream out_;
  bool open_ = false;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace cv
