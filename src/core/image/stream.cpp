/*
 * Implements the byte streams: a growable memory stream, a stream over a span, a fixed-size
 * writable buffer and a C stdio file, plus file removal and a whole-stream reader. The three
 * memory streams share NewPosition for seek arithmetic and keep a position pos_ that Read and
 * Write advance. FileStream owns its FILE* and closes it on Close or destruction. ReadAll reads in
 * one step when the stream reports its size and position, otherwise in chunks.
 */
#include "core/image/stream.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "core/base/utf.h"

namespace cv {

namespace {

// Shared bounds logic of the two memory streams: the new position, or -1 when it is invalid.
int64_t NewPosition(int64_t offset, SeekFrom from, size_t pos, size_t size) {
  int64_t base = 0;
  if (from == SeekFrom::kCurrent) base = static_cast<int64_t>(pos);
  if (from == SeekFrom::kEnd) base = static_cast<int64_t>(size);
  // Rejects a sum that would overflow int64 and any result before the start; positions past the
  // end are left to each caller. With kEnd, size 10 and offset -12 the result would be -2, so -1
  // is returned.
  if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) || base + offset < 0) {
    return -1;
  }
  return base + offset;
}

}  // namespace

size_t MemoryStream::Read(void* buffer, size_t n) {
  // A position past the end, which Seek may allow, reads nothing.
  if (pos_ >= data_.size()) return 0;
  n = std::min(n, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

bool MemoryStream::Write(const void* data, size_t n) {
  if (n == 0) return true;
  // Keeps pos_ + n from overflowing size_t before it is used.
  if (pos_ > data_.max_size() - n) return false;
  try {
    // resize zero-fills any gap between the old end and pos_; its bad_alloc turns into false.
    if (pos_ + n > data_.size()) data_.resize(pos_ + n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::memcpy(data_.data() + pos_, data, n);
  pos_ += n;
  return true;
}

bool MemoryStream::Seek(int64_t offset, SeekFrom from) {
  const int64_t p = NewPosition(offset, from, pos_, data_.size());
  // Seeking past the end is allowed (a later write fills the gap with zeros), as with files.
  if (p < 0 || static_cast<uint64_t>(p) > SIZE_MAX / 2) return false;
  pos_ = static_cast<size_t>(p);
  return true;
}

size_t SpanStream::Read(void* buffer, size_t n) {
  if (pos_ >= data_.size()) return 0;
  n = std::min(n, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

bool SpanStream::Seek(int64_t offset, SeekFrom from) {
  const int64_t p = NewPosition(offset, from, pos_, data_.size());
  // Here the position may not pass the end of the span.
  if (p < 0 || static_cast<uint64_t>(p) > data_.size()) return false;
  pos_ = static_cast<size_t>(p);
  return true;
}

size_t BufferStream::Read(void* buffer, size_t n) {
  if (pos_ >= data_.size()) return 0;
  n = std::min(n, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

bool BufferStream::Write(const void* data, size_t n) {
  // The buffer never grows, so a write must fit between pos_ and the end; the min keeps the
  // subtraction from wrapping.
  if (n > data_.size() - std::min(pos_, data_.size())) return false;
  if (n) std::memcpy(data_.data() + pos_, data, n);
  pos_ += n;
  return true;
}

bool BufferStream::Seek(int64_t offset, SeekFrom from) {
  const int64_t p = NewPosition(offset, from, pos_, data_.size());
  if (p < 0 || static_cast<uint64_t>(p) > data_.size()) return false;
  pos_ = static_cast<size_t>(p);
  return true;
}

Result<std::unique_ptr<FileStream>> FileStream::Open(std::u16string_view path, FileMode mode) {
  if (path.empty()) return Fail("empty file name");
#ifdef _WIN32
  // kCreate creates or truncates the file; the remaining writable mode opens an existing file for
  // update.
  const wchar_t* wmode = mode == FileMode::kRead ? L"rb" : mode == FileMode::kCreate ? L"w+b" : L"r+b";
  // wchar_t holds UTF-16 on Windows, so the code units copy across one for one.
  std::wstring wpath(path.begin(), path.end());
  std::FILE* f = _wfopen(wpath.c_str(), wmode);
#else
  const char* cmode = mode == FileMode::kRead ? "rb" : mode == FileMode::kCreate ? "w+b" : "r+b";
  std::FILE* f = std::fopen(Utf16ToUtf8(path).c_str(), cmode);
#endif
  if (!f) {
    return Fail(std::string(mode == FileMode::kRead ? "cannot open " : "cannot write ") +
                Utf16ToUtf8(path));
  }
  return std::unique_ptr<FileStream>(new FileStream(f));
}

FileStream::~FileStream() { Close(); }

size_t FileStream::Read(void* buffer, size_t n) {
  // fread returns fewer than n at end of file or on error; a closed stream reads 0.
  return file_ ? std::fread(buffer, 1, n, file_) : 0;
}

bool FileStream::Write(const void* data, size_t n) {
  return file_ && std::fwrite(data, 1, n, file_) == n;
}

bool FileStream::Seek(int64_t offset, SeekFrom from) {
  if (!file_) return false;
  const int whence = from == SeekFrom::kBegin ? SEEK_SET : from == SeekFrom::kCurrent ? SEEK_CUR : SEEK_END;
#ifdef _WIN32
  return _fseeki64(file_, offset, whence) == 0;
#else
  return fseeko(file_, static_cast<off_t>(offset), whence) == 0;
#endif
}

int64_t FileStream::Tell() {
  if (!file_) return -1;
#ifdef _WIN32
  return _ftelli64(file_);
#else
  return static_cast<int64_t>(ftello(file_));
#endif
}

int64_t FileStream::Size() {
  // Measures by seeking to the end and reading the position there, then seeks back so later reads
  // continue where they were.
  const int64_t here = Tell();
  if (here < 0 || !Seek(0, SeekFrom::kEnd)) return -1;
  const int64_t size = Tell();
  Seek(here, SeekFrom::kBegin);
  return size;
}

bool FileStream::Flush() { return file_ && std::fflush(file_) == 0; }

bool FileStream::Close() {
  // Closing twice returns true the second time, so the destructor can call Close after an explicit
  // one.
  if (!file_) return true;
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

bool RemoveFile(std::u16string_view path) {
#ifdef _WIN32
  std::wstring wpath(path.begin(), path.end());
  return _wremove(wpath.c_str()) == 0;
#else
  return std::remove(Utf16ToUtf8(path).c_str()) == 0;
#endif
}

Result<std::vector<uint8_t>> ReadAll(Stream& in, size_t limit) {
  std::vector<uint8_t> out;
  try {
    const int64_t size = in.Size();
    const int64_t pos = in.Tell();
    // Known size: one allocation for the remaining bytes, trimmed to what Read actually returned.
    if (size >= 0 && pos >= 0 && size >= pos) {
      if (static_cast<uint64_t>(size - pos) > limit) return Fail("data too large");
      out.resize(static_cast<size_t>(size - pos));
      out.resize(in.Read(out.data(), out.size()));
      return out;
    }
    // Unknown size: 64 KiB chunks, with the limit checked before each append.
    uint8_t chunk[65536];
    for (;;) {
      const size_t got = in.Read(chunk, sizeof chunk);
      if (got == 0) break;
      if (out.size() + got > limit) return Fail("data too large");
      out.insert(out.end(), chunk, chunk + got);
    }
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
  return out;
}

}  // namespace cv
