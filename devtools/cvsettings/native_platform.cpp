/*
 * Gives the settings store POSIX file operations and an iconv-based ANSI codec. Every path goes
 * through NativePath, which converts UTF-16 to UTF-8 and turns each backslash into a slash.
 * WriteFileDurably syncs the file's data before closing it, and MoveReplacing syncs the target's
 * directory after renaming, so a rename that follows a write reaches the disk too. Decode and
 * Encode both run Convert, which keeps going past input iconv rejects by emitting a replacement
 * and skipping one unit.
 */
#include "native_platform.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/base/utf.h"

namespace cv {

namespace {

std::string ErrnoText(const char* what, const std::string& path) {
  // errno is read at the time of this call, so callers build the message before any later call
  // such as close can change it.
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Converts between encodings; unconvertible input is replaced by `replacement` and skipped.
std::string Convert(const std::string& from, const std::string& to, std::string_view in,
                    size_t unitSize, std::string_view replacement) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  // If iconv cannot open the pair, the whole result is the replacement, even for empty input.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(replacement);
  std::string out;
  std::string buf(in);
  char* src = buf.data();
  size_t srcLeft = buf.size();
  char chunk[1024];
  while (srcLeft > 0) {
    char* dst = chunk;
    size_t dstLeft = sizeof chunk;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(chunk, dst - chunk);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out.append(replacement);
      // Any failure other than a full chunk (E2BIG) costs one input unit, 1 byte when decoding and
      // one 2-byte UTF-16 unit when encoding, and the next call resumes after it; min stops the
      // skip at the end of the input.
      const size_t skip = std::min(unitSize, srcLeft);
      src += skip;
      srcLeft -= skip;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string NativePath(std::u16string_view path) {
  std::string p = Utf16ToUtf8(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

bool PosixSettingsFileSystem::FileExists(const std::u16string& path) const {
  struct stat st {};
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Result<std::string> PosixSettingsFileSystem::ReadFile(const std::u16string& path, size_t maxBytes) const {
  const std::string p = NativePath(path);
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(ErrnoText("cannot open", p));
  std::string data;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return Fail(ErrnoText("cannot read", p));
    }
    if (n == 0) break;
    // Checked before appending, and it cannot wrap because data never exceeds maxBytes. With
    // maxBytes 100000, a first read of 65536 passes and a second of 65536 fails, since only 34464
    // remain; a file of exactly maxBytes is accepted.
    if (static_cast<size_t>(n) > maxBytes - data.size()) {
      ::close(fd);
      return Fail("file too large: " + p);
    }
    data.append(chunk, n);
  }
  ::close(fd);
  return data;
}

Status PosixSettingsFileSystem::WriteFileDurably(const std::u16string& path, std::string_view bytes) {
  const std::string p = NativePath(path);
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(ErrnoText("cannot create", p));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The status is built before close so the message carries the write's errno.
      const Status failed = Fail(ErrnoText("cannot write", p));
      ::close(fd);
      return failed;
    }
    done += n;
  }
  if (::fsync(fd) != 0) {
    const Status failed = Fail(ErrnoText("cannot flush", p));
    ::close(fd);
    return failed;
  }
  if (::close(fd) != 0) return Fail(ErrnoText("cannot close", p));
  return {};
}

Status PosixSettingsFileSystem::MoveReplacing(const std::u16string& from, const std::u16string& to) {
  const std::string f = NativePath(from), t = NativePath(to);
  if (::rename(f.c_str(), t.c_str()) != 0) return Fail(ErrnoText("cannot rename onto", t));
  // Make the rename itself durable.
  const size_t slash = t.rfind('/');
  // The directory keeps its trailing slash: "a/b/c" gives "a/b/", "/c" gives "/", and a bare name
  // gives ".".
  const std::string dir = slash == std::string::npos ? "." : t.substr(0, slash + 1);
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // If the directory cannot be opened or synced, success is still returned.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

void PosixSettingsFileSystem::RemoveFile(const std::u16string& path) { ::unlink(NativePath(path).c_str()); }

std::u16string PosixSettingsFileSystem::TempNameToken() const {
  const std::string pid = std::to_string(::getpid());
  return std::u16string(pid.begin(), pid.end());
}

std::u16string IconvAnsiCodec::Decode(std::string_view ansi) const {
  const std::string utf8 = Convert(codePage_, "UTF-8", ansi, 1, "\xEF\xBF\xBD");
  return Utf8ToUtf16(utf8);
}

std::string IconvAnsiCodec::Encode(std::u16string_view text) const {
  // The code units are laid out as little-endian byte pairs to match the UTF-16LE name given to
  // iconv on any host; u'A' becomes 0x41, 0x00.
  std::string le;
  le.reserve(text.size() * 2);
  for (char16_t c : text) {
    le.push_back(static_cast<char>(c & 0xFF));
    le.push_back(static_cast<char>(c >> 8));
  }
  return Convert("UTF-16LE", codePage_, le, 2, "?");
}

}  // namespace cv
