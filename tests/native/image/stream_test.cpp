/*
 * Checks the stream types: MemoryStream grows and zero-fills gaps, SpanStream only reads fixed
 * bytes, BufferStream writes into a fixed block without overrunning it, FileStream round-trips a
 * Unicode path, and ReadAll enforces a byte limit.
 */
#include "core/image/stream.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace cv {
namespace {

TEST(MemoryStream, WritesSeeksAndFillsGapsWithZeros) {
  MemoryStream m;
  ASSERT_TRUE(m.Write("abc", 3));
  // The position becomes 3 + 2 = 5, so writing "z" leaves zeros at offsets 3 and 4.
  ASSERT_TRUE(m.Seek(2, SeekFrom::kEnd));  // past the end, as files allow
  ASSERT_TRUE(m.Write("z", 1));
  EXPECT_EQ(m.bytes(), (std::vector<uint8_t>{'a', 'b', 'c', 0, 0, 'z'}));
  EXPECT_FALSE(m.Seek(-1, SeekFrom::kBegin));
  // From position 6 back to 4, leaving the two bytes 0 and 'z' to read, and then nothing.
  ASSERT_TRUE(m.Seek(-2, SeekFrom::kCurrent));
  char buf[8] = {};
  EXPECT_EQ(m.Read(buf, sizeof buf), 2u);
  EXPECT_EQ(m.Read(buf, sizeof buf), 0u);
}

TEST(SpanStream, ReadsButNeverWritesOrSeeksOutside) {
  const uint8_t data[] = {1, 2, 3, 4};
  SpanStream s(data);
  EXPECT_FALSE(s.Write(data, 1));
  EXPECT_FALSE(s.Seek(5, SeekFrom::kBegin));
  // One byte before the end is offset 3, which holds 4; a second read finds no data.
  EXPECT_TRUE(s.Seek(-1, SeekFrom::kEnd));
  uint8_t b = 0;
  EXPECT_TRUE(s.ReadExact(&b, 1));
  EXPECT_EQ(b, 4);
  EXPECT_FALSE(s.ReadExact(&b, 1));
}

TEST(BufferStream, FillsItsBlockAndRefusesToWritePastIt) {
  uint8_t block[4] = {};
  BufferStream s(block);
  ASSERT_TRUE(s.Write("ab", 2));
  // Only 2 of the 4 bytes remain, so a 3-byte write is refused whole, while "cd" then fills the
  // block exactly.
  EXPECT_FALSE(s.Write("cde", 3));  // would overrun: nothing of it is written
  ASSERT_TRUE(s.Write("cd", 2));
  EXPECT_FALSE(s.Write("e", 1));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 4), "abcd");
  EXPECT_FALSE(s.Seek(5, SeekFrom::kBegin));
}

TEST(FileStream, RoundTripsUnderAUnicodeName) {
  test::TempDir dir;
  const std::u16string path = dir.File16("截图 1.bin");
  {
    // The inner scope ends this stream before the file is reopened for reading.
    auto f = FileStream::Open(path, FileMode::kCreate);
    ASSERT_TRUE(f.ok()) << f.error();
    ASSERT_TRUE((*f)->Write("hello", 5));
    EXPECT_EQ((*f)->Size(), 5);
  }
  auto f = FileStream::Open(path, FileMode::kRead);
  ASSERT_TRUE(f.ok());
  auto all = ReadAll(**f, 100);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(std::string(all->begin(), all->end()), "hello");
  // A file opened for reading refuses writes.
  EXPECT_FALSE((*f)->Write("x", 1));
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(FileStream::Open(path, FileMode::kRead).ok());
}

TEST(ReadAll, RefusesMoreThanTheLimit) {
  MemoryStream m(std::vector<uint8_t>(100, 7));
  EXPECT_FALSE(ReadAll(m, 99).ok());
  m.Seek(10, SeekFrom::kBegin);
  // ReadAll reads from the current position: after seeking to 10, exactly 90 bytes remain, which
  // the limit of 90 allows.
  auto rest = ReadAll(m, 90);
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(rest->size(), 90u);
}

}  // namespace
}  // namespace cv
