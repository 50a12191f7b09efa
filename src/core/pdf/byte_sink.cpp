#include "core/pdf/byte_sink.h"

#include <new>
#include <system_error>

namespace cv {

Status MemoryByteSink::Write(const uint8_t* data, size_t size) {
  if (size == 0) return Status::Ok();
  if (size > bytes_.max_size() - bytes_.size()) return Fail("PDF does not fit in memory");
  try {
    bytes_.insert(bytes_.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while writing the PDF");
  }
  return Status::Ok();
}

Result<std::unique_ptr<FileByteSink>> FileByteSink::Create(const std::filesystem::path& path) {
  std::unique_ptr<FileByteSink> sink(new FileByteSink(path));
  sink->out_.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
  if (!sink->out_.is_open()) return Fail("cannot create the file");
  sink->open_ = true;
  return sink;
}

FileByteSink::~FileByteSink() {
  if (open_) Discard();
}

Status FileByteSink::Write(const uint8_t* data, size_t size) {
  if (!open_ || failed_) return Fail("the file is not open for writing");
  out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out_) {
    failed_ = true;
    return Fail("writing the file failed");
  }
  return Status::Ok();
}

Status FileByteSink::Commit() {
  if (!open_) return Fail("the file is not open");
  out_.flush();
  const bool good = !failed_ && static_cast<bool>(out_);
  out_.close();
  open_ = false;
  if (!good || out_.fail()) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    return Fail("writing the file failed");
  }
  committed_ = true;
  return Status::Ok();
}

void FileByteSink::Discard() {
  if (committed_) return;
  if (open_) {
    out_.close();
    open_ = false;
  }
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace cv
