/*
 * Two PdfByteSink targets: a memory sink that appends to a caller's vector, and a file sink that
 * writes to a uniquely named temporary file beside the target and renames it over the target only
 * in Commit(). A failed, discarded or destroyed file sink removes its temporary file.
 */
#include "core/pdf/byte_sink.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <random>
#include <system_error>

namespace cv {

Status MemoryByteSink::Write(const uint8_t* data, size_t size) {
  if (size == 0) return Status::Ok();
  // Checked before inserting, so the sum of the two sizes cannot overflow.
  if (size > bytes_.max_size() - bytes_.size()) return Fail("PDF does not fit in memory");
  try {
    bytes_.insert(bytes_.end(), data, data + size);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory while writing the PDF");
  }
  return Status::Ok();
}

namespace {

// "name.pdf" -> "name.pdf.~cv1a2b3c4d.tmp" beside it: same folder, so the final rename does not
// cross volumes.
std::filesystem::path TempPathBeside(const std::filesystem::path& path) {
  static std::atomic<uint32_t> counter{0};
  std::random_device random;
  // The counter term changes on every call, so two names made in one process differ even if the
  // random device repeats a value.
  const uint32_t token = random() ^ (counter.fetch_add(1) * 2654435761u);
  char hex[9];
  std::snprintf(hex, sizeof(hex), "%08x", static_cast<unsigned>(token));
  std::filesystem::path temp = path;
  temp += ".~cv";
  temp += hex;
  temp += ".tmp";
  return temp;
}

}  // namespace

Result<std::unique_ptr<FileByteSink>> FileByteSink::Create(const std::filesystem::path& path) {
  std::unique_ptr<FileByteSink> sink(new FileByteSink(path, TempPathBeside(path)));
  sink->out_.open(sink->temp_, std::ios::binary | std::ios::out | std::ios::trunc);
  // The sink is dropped here; its destructor calls Discard(), whose removal of a file never
  // created fails quietly.
  if (!sink->out_.is_open()) return Fail("cannot create the file");
  sink->open_ = true;
  return sink;
}

FileByteSink::~FileByteSink() {
  if (!committed_) Discard();
}

Status FileByteSink::Write(const uint8_t* data, size_t size) {
  if (!open_ || failed_) return Fail("the file is not open for writing");
  out_.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out_) {
    // Once a write fails, every later Write() fails too and Commit() refuses the file.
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
  std::error_code ignored;
  // A close that could not write the last buffered bytes shows up only as fail() after close(), so
  // both checks are needed.
  if (!good || out_.fail()) {
    std::filesystem::remove(temp_, ignored);
    return Fail("writing the file failed");
  }
  std::error_code moved;
  std::filesystem::rename(temp_, path_, moved);
  if (moved) {
    std::filesystem::remove(temp_, ignored);
    return Fail("the new file could not take the old one's place");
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
  std::filesystem::remove(temp_, ignored);
}

}  // namespace cv
