#pragma once
// Byte streams that every codec reads and writes through, so files, memory buffers and the
// clipboard (a memory stream over the clipboard's block) share one path.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace cv {

enum class SeekFrom : uint8_t { kBegin, kCurrent, kEnd };

class Stream {
 public:
  virtual ~Stream() = default;
  // Reads up to `n` bytes; fewer only at the end of the data or on a read error.
  virtual size_t Read(void* buffer, size_t n) = 0;
  // Writes all `n` bytes or fails.
  virtual bool Write(const void* data, size_t n) = 0;
  virtual bool Seek(int64_t offset, SeekFrom from) = 0;
  virtual int64_t Tell() = 0;
  // Total length, or -1 when it cannot be known.
  virtual int64_t Size() = 0;
  virtual bool Flush() { return true; }

  bool ReadExact(void* buffer, size_t n) { return Read(buffer, n) == n; }
};

// A growable in-memory stream that owns its bytes (reading and writing).
class MemoryStream final : public Stream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

  size_t Read(void* buffer, size_t n) override;
  bool Write(const void* data, size_t n) override;
  bool Seek(int64_t offset, SeekFrom from) override;
  int64_t Tell() override { return static_cast<int64_t>(pos_); }
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }

  const std::vector<uint8_t>& bytes() const { return data_; }
  std::vector<uint8_t> TakeBytes() { pos_ = 0; return std::move(data_); }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

// Reads bytes owned by someone else (a clipboard block, a resource, a fuzz input). Writing fails.
class SpanStream final : public Stream {
 public:
  explicit SpanStream(std::span<const uint8_t> bytes) : data_(bytes) {}

  size_t Read(void* buffer, size_t n) override;
  bool Write(const void*, size_t) override { return false; }
  bool Seek(int64_t offset, SeekFrom from) override;
  int64_t Tell() override { return static_cast<int64_t>(pos_); }
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// Writes into a block of fixed size owned by someone else (a clipboard block); writing past its end
// fails and writes nothing.
class BufferStream final : public Stream {
 public:
  explicit BufferStream(std::span<uint8_t> bytes) : data_(bytes) {}

  size_t Read(void* buffer, size_t n) override;
  bool Write(const void* data, size_t n) override;
  bool Seek(int64_t offset, SeekFrom from) override;
  int64_t Tell() override { return static_cast<int64_t>(pos_); }
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }

 private:
  std::span<uint8_t> data_;
  size_t pos_ = 0;
};

enum class FileMode : uint8_t {
  kRead,       // existing file, read only
  kCreate,     // new or truncated file, written (and read back)
  kReadWrite,  // existing file, read and written in place (appending TIFF pages)
};

// A file through the C runtime, with Unicode names on Windows and 64-bit offsets.
class FileStream final : public Stream {
 public:
  static Result<std::unique_ptr<FileStream>> Open(std::u16string_view path, FileMode mode);
  ~FileStream() override;

  size_t Read(void* buffer, size_t n) override;
  bool Write(const void* data, size_t n) override;
  bool Seek(int64_t offset, SeekFrom from) override;
  int64_t Tell() override;
  int64_t Size() override;
  bool Flush() override;
  // Flushes and closes; false when buffered data could not be written.
  bool Close();

 private:
  explicit FileStream(std::FILE* f) : file_(f) {}
  std::FILE* file_ = nullptr;
};

// Deletes a file (used to remove a half-written output); false when it could not be removed.
bool RemoveFile(std::u16string_view path);

// Reads the rest of a stream into memory, refusing more than `limit` bytes.
Result<std::vector<uint8_t>> ReadAll(Stream& in, size_t limit);

}  // namespace cv
