/*
 * Shared test helpers. Bytes turns spaced hex text into raw bytes for expected streams.
 * FakeProtector seals a value reversibly behind a "sealed:" marker, and can be told to fail.
 * MemoryFileSystem keeps files in a map keyed by full path; switches make reads, writes or moves
 * fail, so the store's recovery paths can be tested.
 */
#include "test_support.h"

namespace cv::test {

std::string Bytes(std::string_view hex) {
  std::string out;
  // -1 means no half-byte is waiting. Any character that is not hex is skipped, and a last lone
  // digit is dropped.
  int pending = -1;
  for (char c : hex) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else continue;
    if (pending < 0) {
      pending = d;
    } else {
      // Two digits make one byte: "4F" gives 4 * 16 + 15 = 79.
      out.push_back(static_cast<char>(pending * 16 + d));
      pending = -1;
    }
  }
  return out;
}

Result<std::string> FakeProtector::Protect(std::string_view plain) const {
  if (failProtect) return Fail("protector unavailable");
  std::string out = "sealed:";
  // XOR with the same value twice restores each byte, which Unprotect relies on.
  for (char c : plain) out.push_back(static_cast<char>(c ^ 0x5A));
  return out;
}

Result<std::string> FakeProtector::Unprotect(std::string_view sealed) const {
  // Text without the marker fails, standing in for a secret sealed elsewhere.
  if (!sealed.starts_with("sealed:")) return Fail("not sealed by this user");
  std::string out;
  // 7 is the length of "sealed:".
  for (char c : sealed.substr(7)) out.push_back(static_cast<char>(c ^ 0x5A));
  return out;
}

Result<std::string> MemoryFileSystem::ReadFile(const std::u16string& path, size_t maxBytes) const {
  auto it = files.find(path);
  // A path listed as unreadable fails even though its bytes are present.
  if (it == files.end() || unreadable.count(path)) return Fail("cannot open");
  if (it->second.size() > maxBytes) return Fail("too large");
  return it->second;
}

Status MemoryFileSystem::WriteFileDurably(const std::u16string& path, std::string_view bytes) {
  // Keeps the first half of the bytes at the path and reports failure, like a write cut short.
  if (!breakWritesTo.empty() && path.find(breakWritesTo) != std::u16string::npos) {
    files[path] = std::string(bytes.substr(0, bytes.size() / 2));
    return Fail("disk full");
  }
  files[path] = std::string(bytes);
  return {};
}

Status MemoryFileSystem::MoveReplacing(const std::u16string& from, const std::u16string& to) {
  // The move fails when it is switched off or the source is missing, and both files stay as they
  // were.
  if (failReplace || !files.count(from)) return Fail("cannot replace");
  files[to] = std::move(files[from]);
  files.erase(from);
  return {};
}

}  // namespace cv::test
