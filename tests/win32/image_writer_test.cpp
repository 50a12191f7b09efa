// The one save path: what it writes for each request, and what a failed write leaves behind.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "common/text.h"
#include "core/image/codec.h"
#include "core/image/stream.h"
#include "core/image/tiff_codec.h"
#include "core/view/page_loader.h"
#include "output/image_writer.h"

namespace cv::output {
namespace {

// Each test gets its own empty folder under the temp path, and TearDown deletes it with everything
// in it. The tests can therefore count files to prove that the writer left nothing else behind.
class ImageWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    folder_ = std::filesystem::path(temp) / (L"cvc-writer-" + std::to_wstring(GetCurrentProcessId()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::u16string Path(const wchar_t* name) const { return win::ToU16((folder_ / name).wstring()); }
  // Every directory entry is counted, so a leftover temporary file of any name raises the count
  // above the one file a test expects.
  int FilesInFolder() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder_)) ++n;
    return n;
  }
  // Builds a solid kBgr24 image, writing each pixel as three bytes in blue, green, red order. For
  // example, pixel x = 2 takes bytes 6, 7 and 8 of its row.
  static Image Flat(int w, int h, Bgra colour) {
    // value() assumes that Create succeeds for these small positive sizes.
    Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        img.row(y)[x * 3] = colour.b;
        img.row(y)[x * 3 + 1] = colour.g;
        img.row(y)[x * 3 + 2] = colour.r;
      }
    return img;
  }
  std::filesystem::path folder_;
};

TEST_F(ImageWriterTest, PaletteAndGreyAreAppliedToACopy) {
  const Image red = Flat(20, 10, Rgb(200, 30, 30));
  ImageWriteRequest what;
  what.paletteColours = 256;
  what.grey = true;
  // Both a 256-colour palette and grey are requested for the same write.
  ASSERT_TRUE(WriteImageFile(red.view(), Path(L"grey.png"), what));
  auto back = LoadImageFile(Path(L"grey.png"));
  ASSERT_TRUE(back.ok());
  const Bgra p = PixelAt(back->view(), 5, 5);
  // A grey result means equal red, green and blue; pixel (5, 5) lies inside the 20 x 10 image.
  EXPECT_EQ(p.r, p.g);
  EXPECT_EQ(p.g, p.b);
  EXPECT_EQ(Rgb(200, 30, 30), PixelAt(red.view(), 5, 5));  // the caller's image keeps its colours
  EXPECT_EQ(1, FilesInFolder());
}

TEST_F(ImageWriterTest, OnePageOfAMultiPageTiffIsReplacedAndTheOthersKept) {
  const Image pages[] = {Flat(30, 20, Rgb(255, 0, 0)), Flat(40, 20, Rgb(0, 255, 0)), Flat(50, 20, Rgb(0, 0, 255))};
  const std::u16string file = Path(L"three.tif");
  {
    auto out = FileStream::Open(file, FileMode::kCreate);
    ASSERT_TRUE(out.ok());
    const ConstImageView views[] = {pages[0].view(), pages[1].view(), pages[2].view()};
    // Three pages with the default options, 30, 40 and 50 pixels wide, so each page can be told
    // apart by its width alone.
    ASSERT_TRUE(EncodeTiff(views, {}, **out));
    // Close is checked so the TIFF is complete on disk before the writer reads it as its source.
    ASSERT_TRUE((*out)->Close());
  }
  ImageWriteRequest replace;
  // The source is the destination file itself. tiffPage is zero-based, so 1 is the 40-wide page
  // that LoadPage(file, 1) later finds replaced.
  replace.tiffSource = file;
  replace.tiffPage = 1;
  const Image grey = Flat(60, 20, Rgb(128, 128, 128));
  ASSERT_TRUE(WriteImageFile(grey.view(), file, replace));
  const auto first = view::LoadPage(file, 0);
  const auto second = view::LoadPage(file, 1);
  const auto third = view::LoadPage(file, 2);
  ASSERT_TRUE(first.page && second.page && third.page);
  // The count is still 3, so the page was replaced rather than added.
  EXPECT_EQ(3, first.page->page_count);
  EXPECT_EQ(30, first.page->image.width());
  EXPECT_EQ(60, second.page->image.width());
  EXPECT_EQ(50, third.page->image.width());
  EXPECT_EQ(1, FilesInFolder());  // no temporary file stays
}

TEST_F(ImageWriterTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const std::u16string file = Path(L"kept.png");
  ASSERT_TRUE(SaveImageFile(Flat(8, 8, Rgb(1, 2, 3)).view(), file, {}, ImageFormat::kPng));
  const auto before = std::filesystem::file_size(folder_ / L"kept.png");
  // Held open without sharing by someone else: the new file cannot take its place.
  HANDLE held = CreateFileW(win::W(file.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // A share mode of 0 makes every other open of the file fail while the handle is held. The ASSERT
  // stops the test if the handle could not be taken.
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteImageFile(Flat(64, 64, Rgb(9, 9, 9)).view(), file, {}));
  // The handle is released before the checks, so TearDown's remove_all can delete the file.
  CloseHandle(held);
  // An unchanged size stands for the old contents staying in place.
  EXPECT_EQ(before, std::filesystem::file_size(folder_ / L"kept.png"));
  EXPECT_EQ(1, FilesInFolder());
  // An empty view is refused.
  EXPECT_FALSE(WriteImageFile(ConstImageView{}, Path(L"empty.png"), {}));
  // A path under folders that do not exist is refused as well.
  EXPECT_FALSE(WriteImageFile(Flat(8, 8, Rgb(1, 2, 3)).view(), Path(L"no\\such\\folder\\x.png"), {}));
}

}  // namespace
}  // namespace cv::output
