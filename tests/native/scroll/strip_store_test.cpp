/*
 * StripStore keeps a page at 3 bytes a pixel in strips of kStripRows rows. Grow allocates whole
 * strips, WriteRow clips each row to the store's width and height, and Seal marks rows below a
 * given row as final so their strips may spill once memory passes the threshold. ReadRow returns
 * spilled and resident rows alike. TakeImage hands everything over and empties the store, unless
 * the height exceeds kMaxImageDimension; then it keeps the rows and returns an error naming the
 * limit.
 */
#include <gtest/gtest.h>

#include "core/scroll/strip_store.h"

namespace cv::scroll {
namespace {

TEST(StripStore, GrowsInStripsAndHandsOverAnImage) {
  StripStore store(5, 0);
  ASSERT_TRUE(store.Grow(300));
  // A width of 5 gives 15 bytes a row, and 300 rows occupy 3 whole strips.
  EXPECT_EQ(store.bytes_in_memory(), 3u * 15 * StripStore::kStripRows);
  const uint32_t row[5] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F};
  store.WriteRow(299, 0, row, 5);
  store.WriteRow(0, 3, row, 5);  // clipped at the right
  store.WriteRow(1, -2, row, 5);  // clipped at the left
  store.WriteRow(300, 0, row, 5);  // outside: ignored
  auto image = store.TakeImage();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->height(), 300);
  EXPECT_EQ(PixelAt(*image, 0, 299), Rgb(1, 2, 3));
  EXPECT_EQ(PixelAt(*image, 4, 299), Rgb(13, 14, 15));
  // Written at x 3, only source pixels 0 and 1 fit in the width of 5.
  EXPECT_EQ(PixelAt(*image, 3, 0), Rgb(1, 2, 3));
  EXPECT_EQ(PixelAt(*image, 4, 0), Rgb(4, 5, 6));
  // Written at x -2, source pixel 2 lands at x 0.
  EXPECT_EQ(PixelAt(*image, 0, 1), Rgb(7, 8, 9));
  EXPECT_EQ(store.height(), 0);
  EXPECT_EQ(store.bytes_in_memory(), 0u);
}

TEST(StripStore, SpillsOnlyFinalStrips) {
  // The threshold is two strips' worth of 100-pixel rows, and the peak allowed is three.
  StripStore store(100, 100 * 3 * StripStore::kStripRows * 2);
  std::vector<uint32_t> row(100);
  for (int y = 0; y < 2000; ++y) {
    ASSERT_TRUE(store.Grow(y + 1));
    for (int x = 0; x < 100; ++x) row[x] = static_cast<uint32_t>(y * 100 + x) & 0xFFFFFF;
    store.WriteRow(y, 0, row.data(), 100);
    // For the first 200 rows the sealed row is negative, so nothing is final yet.
    store.Seal(y - 200);  // the last 200 rows may still change
  }
  EXPECT_GT(store.bytes_spilled(), 0u);
  EXPECT_LE(store.peak_bytes_in_memory(), 3u * 100 * 3 * StripStore::kStripRows);
  std::vector<uint8_t> out(300);
  for (int y : {0, 127, 128, 1000, 1999}) {
    ASSERT_TRUE(store.ReadRow(y, out.data()));
    const uint32_t v = static_cast<uint32_t>(y * 100 + 42) & 0xFFFFFF;
    // Bytes 0 and 2 of pixel 42 must hold the low and high bytes of the written value.
    EXPECT_EQ(out[42 * 3], v & 0xFF) << y;
    EXPECT_EQ(out[42 * 3 + 2], (v >> 16) & 0xFF) << y;
  }
}

TEST(StripStore, APageTallerThanAnImageIsKeptAndTheLimitNamed) {
  StripStore store(10, 0);
  ASSERT_TRUE(store.Grow(kMaxImageDimension + 1));
  auto image = store.TakeImage();
  ASSERT_FALSE(image);
  EXPECT_NE(image.error().find("32768"), std::string::npos) << image.error();
  EXPECT_EQ(store.height(), kMaxImageDimension + 1);
}

}  // namespace
}  // namespace cv::scroll
