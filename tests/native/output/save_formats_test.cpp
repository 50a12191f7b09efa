/*
 * Tests the tables and settings behind saving: the auto-save format list with and without BMP, the
 * options read for auto-save, and the two separate groups of PDF page settings. It also covers the
 * save-as helpers for extensions, the filter string, the start folder, presets and remembered
 * options. Stored format codes run 0 to 5 in the order BMP, GIF, JPEG, PNG, TIFF, PDF. When BMP is
 * not supported it drops out of the list, code 0 turns into PNG, and list positions shift down by
 * one. Out-of-range values fall back to a default rather than failing.
 */
#include "core/output/save_formats.h"

#include <gtest/gtest.h>

#include "core/base/utf.h"

namespace cv {
namespace {

std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }

TEST(AutoSaveFormats, StoredNumbersWithAndWithoutBmp) {
  struct Case {
    int32_t code;
    bool supportBmp;
    AutoSaveFormat format;
    int listIndex;
  };
  // Code 1 is list index 1 with BMP and 0 without, and code 5 goes from 5 to 4. Codes 6 and -1 are
  // invalid and give PNG, at list index 3 with BMP and 2 without.
  const Case cases[] = {
      {0, true, AutoSaveFormat::kBmp, 0},   {0, false, AutoSaveFormat::kPng, 2},
      {1, true, AutoSaveFormat::kGif, 1},   {1, false, AutoSaveFormat::kGif, 0},
      {2, false, AutoSaveFormat::kJpeg, 1}, {5, true, AutoSaveFormat::kPdf, 5},
      {5, false, AutoSaveFormat::kPdf, 4},  {6, true, AutoSaveFormat::kPng, 3},
      {-1, true, AutoSaveFormat::kPng, 3},  {-1, false, AutoSaveFormat::kPng, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AutoSaveFormatFromCode(c.code, c.supportBmp), c.format) << c.code << c.supportBmp;
    EXPECT_EQ(AutoSaveFormatListIndex(c.code, c.supportBmp), c.listIndex) << c.code << c.supportBmp;
    EXPECT_EQ(AutoSaveFormatFromListIndex(c.listIndex, c.supportBmp), c.format);
  }
  EXPECT_EQ(AutoSaveFormatList(true).size(), 6u);
  const auto withoutBmp = AutoSaveFormatList(false);
  ASSERT_EQ(withoutBmp.size(), 5u);
  EXPECT_EQ(U8(withoutBmp.front().name), "GIF");
  // List indexes outside the list also give PNG.
  EXPECT_EQ(AutoSaveFormatFromListIndex(5, false), AutoSaveFormat::kPng);  // past the end
  EXPECT_EQ(AutoSaveFormatFromListIndex(-1, true), AutoSaveFormat::kPng);

  const char* extensions[] = {".bmp", ".gif", ".jpg", ".png", ".tif", ".pdf"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(U8(AutoSaveFormats()[i].extension), extensions[i]);
}

TEST(AutoSaveFormats, OptionsFromTheSettings) {
  struct Case {
    int32_t format;
    int32_t jpegQuality, gifColour, subsampling;
    bool grey;
    int expectQuality, expectColours;
    JpegSubsampling expectSubsampling;
    bool expectJpegGrey, expectGreyFirst;
  };
  // JPEG quality 10 and 100 are kept, while 9 and 101 give 90. GIF colour indexes 0, 3 and 6 give
  // 4, 32 and 256 colours, and 7 and -1 give 256. Subsampling 1 and 2 pick medium and high, and
  // anything else picks none.
  const Case cases[] = {
      {2, 10, 0, 1, true, 10, 4, JpegSubsampling::kMedium, true, true},
      {2, 100, 6, 2, false, 100, 256, JpegSubsampling::kHigh, false, false},
      {2, 9, 7, 3, false, 90, 256, JpegSubsampling::kNone, false, false},
      {2, 101, -1, -1, false, 90, 256, JpegSubsampling::kNone, false, false},
      {1, 90, 3, 0, true, 90, 32, JpegSubsampling::kNone, false, true},
      {5, 90, 6, 0, true, 90, 256, JpegSubsampling::kNone, false, false},  // PDF stays in colour
  };
  for (const Case& c : cases) {
    TProgramSettings s;
    s.Set(prog::AutoOutputFormat, c.format);
    s.Set(prog::AutoJPEGQuality, c.jpegQuality);
    s.Set(prog::AutoGIFColor, c.gifColour);
    s.Set(prog::AutoSubSampling, c.subsampling);
    s.Set(prog::AutoGray, c.grey);
    const AutoSaveOptions o = ReadAutoSaveOptions(s, true);
    EXPECT_EQ(o.jpegQuality, c.expectQuality) << c.jpegQuality;
    EXPECT_EQ(o.gifColours, c.expectColours) << c.gifColour;
    EXPECT_EQ(o.jpegSubsampling, c.expectSubsampling) << c.subsampling;
    EXPECT_EQ(o.jpegGrey, c.expectJpegGrey);
    EXPECT_EQ(o.greyBeforeSave, c.expectGreyFirst);
    EXPECT_TRUE(o.tiffLzw);
  }
}

TEST(AutoSaveFormats, ColourDepthFollowsTheFormatsOwnSwitch) {
  struct Case {
    int32_t format;
    bool bmp16m, png16m, tiff16m;
    ColourDepth depth;
  };
  // BMP, PNG and TIFF each read only their own switch: on gives 24-bit and off gives 256 colours,
  // whatever the other two say.
  const Case cases[] = {
      {0, true, false, false, ColourDepth::k24Bit},  {0, false, true, true, ColourDepth::k256Colours},
      {3, false, true, false, ColourDepth::k24Bit},  {3, true, false, true, ColourDepth::k256Colours},
      {4, false, false, true, ColourDepth::k24Bit},  {4, true, true, false, ColourDepth::k256Colours},
  };
  for (const Case& c : cases) {
    TProgramSettings s;
    s.Set(prog::AutoOutputFormat, c.format);
    s.Set(prog::AutoBMP16M, c.bmp16m);
    s.Set(prog::AutoPNG16M, c.png16m);
    s.Set(prog::AutoTIFF16M, c.tiff16m);
    EXPECT_EQ(ReadAutoSaveOptions(s, true).depth, c.depth) << c.format;
  }
}

TEST(AutoSaveFormats, PdfPageOptionsAndBmpSwitch) {
  TProgramSettings s;
  s.Set(prog::AutoOutputFormat, 5);
  s.Set(prog::AutoPDF_PageSize, 1);
  s.Set(prog::AutoPDF_Quality, 2);
  s.Set(prog::AutoPDF_Gray, true);
  s.Set(prog::AutoPDF_PageCentered, false);
  s.Set(prog::AutoPDF_Top, 11);
  s.Set(prog::AutoPDF_Bottom, 12);
  s.Set(prog::AutoPDF_Left, 13);
  s.Set(prog::AutoPDF_Right, 14);
  s.Set(prog::AutoPDF_Landscape, false);
  s.Set(prog::AutoPDF_ShowPageN, true);
  s.Set(prog::AutoPDF_ShowDate, true);
  s.Set(prog::AutoPDF_ShowTime, true);
  const AutoSaveOptions o = ReadAutoSaveOptions(s, true);
  EXPECT_EQ(U8(o.extension), ".pdf");
  const PdfPageOptions& p = o.pdf;
  EXPECT_EQ(p.pageSize, 1);
  EXPECT_EQ(p.quality, 2);
  EXPECT_TRUE(p.grey);
  EXPECT_FALSE(p.centred);
  EXPECT_EQ(p.top, 11);
  EXPECT_EQ(p.bottom, 12);
  EXPECT_EQ(p.left, 13);
  EXPECT_EQ(p.right, 14);
  EXPECT_FALSE(p.landscape);
  EXPECT_TRUE(p.pageNumber && p.date && p.time);

  s.Set(prog::AutoOutputFormat, 0);
  // Without BMP support, a stored code 0 is read as PNG, with the matching extension.
  EXPECT_EQ(ReadAutoSaveOptions(s, false).format, AutoSaveFormat::kPng);
  EXPECT_EQ(U8(ReadAutoSaveOptions(s, false).extension), ".png");

  // The other group (save dialog, e-mail, conversion) is separate: still its defaults here, and
  // storing options there leaves the auto-save group alone.
  const PdfPageOptions pages = ReadPdfPageOptions(s, PdfSettingsGroup::kPages);
  EXPECT_EQ(pages.pageSize, 2);
  EXPECT_EQ(pages.top, 300);
  EXPECT_TRUE(pages.landscape);
  EXPECT_FALSE(pages.pageNumber);
  // Storing the auto-save values into the kPages group copies every field across, including the
  // uncentred page.
  StorePdfPageOptions(s, PdfSettingsGroup::kPages, p);
  EXPECT_EQ(s.Get(prog::PDF_Tavik_PageSize), 1);
  EXPECT_EQ(s.Get(prog::PDF_Tavik_Right), 14);
  EXPECT_TRUE(s.Get(prog::PDF_Tavik_ShowTime));
  EXPECT_FALSE(s.Get(prog::PDF_Tavik_PageCentered));
  PdfPageOptions changed = p;
  changed.top = 500;
  changed.grey = false;
  StorePdfPageOptions(s, PdfSettingsGroup::kPages, changed);
  EXPECT_EQ(ReadPdfPageOptions(s, PdfSettingsGroup::kPages).top, 500);
  EXPECT_FALSE(ReadPdfPageOptions(s, PdfSettingsGroup::kPages).grey);
  // Storing into kPages leaves the auto-save top margin of 11 and its grey option untouched.
  EXPECT_EQ(s.Get(prog::AutoPDF_Top), 11);
  EXPECT_TRUE(s.Get(prog::AutoPDF_Gray));
}

TEST(SaveAs, ExtensionsAndFilter) {
  struct Case {
    std::u16string newImageSaveFormat;
    bool supportBmp;
    std::u16string proposed;
  };
  const Case cases[] = {
      {u".png", true, u".png"},   {u".JPEG", true, u".JPEG"}, {u".jpe", true, u".jpe"},
      {u".Tiff", true, u".Tiff"}, {u".pcx", true, u".pcx"},   {u".TGA", true, u".TGA"},
      {u".pdf", true, u".pdf"},   {u".BMP", true, u".BMP"},   {u".BMP", false, u".png"},
      {u".bmp", false, u".png"},  {u".webp", true, u".jpg"},  {u"", true, u".jpg"},
      {u"png", true, u".jpg"},
  };
  // Known extensions are kept in the letter case given. BMP is kept only when supported and
  // becomes .png otherwise. An unknown extension, an empty string or one without a leading dot
  // gives .jpg.
  for (const Case& c : cases)
    EXPECT_EQ(U8(ProposedSaveAsExtension(c.newImageSaveFormat, c.supportBmp)), U8(c.proposed))
        << U8(c.newImageSaveFormat);

  // Only the extension of the last path part counts, so dots in folder names are ignored and a
  // file without an extension has no type.
  EXPECT_EQ(SaveAsTypeFromExtension(u"C:\\a.b\\shot.JPE"), SaveAsType::kJpeg);
  EXPECT_FALSE(SaveAsTypeFromExtension(u"C:\\a.png\\shot"));
  // A known extension is kept with its case, and an unknown one falls back to .jpg.
  EXPECT_EQ(U8(NewImageSaveFormatAfterSave(u"C:\\x\\y.Gif")), ".Gif");
  EXPECT_EQ(U8(NewImageSaveFormatAfterSave(u"C:\\x\\y.raw")), ".jpg");
  // The temporary path appends .tmp to the full target name.
  EXPECT_EQ(U8(SaveTemporaryPath(u"C:\\x\\pages.tif")), "C:\\x\\pages.tif.tmp");

  // caption NUL patterns NUL for each type, then one more NUL.
  const std::u16string filter = SaveAsFilterString();
  size_t nuls = 0;
  for (char16_t ch : filter) nuls += ch == u'\0';
  EXPECT_EQ(nuls, SaveAsTypes().size() * 2 + 1);
  // The string ends in two NULs: the last pattern's terminator followed by the closing one.
  EXPECT_EQ(filter.substr(filter.size() - 2), std::u16string(2, u'\0'));
  for (const auto& t : SaveAsTypes()) {
    // Filter indexes start at 1. Each type round-trips through its index and its extension, no
    // type gives index 1, and indexes 0 and 9 give no type.
    EXPECT_EQ(SaveAsTypeFromFilterIndex(SaveAsFilterIndex(t.type)), t.type);
    EXPECT_EQ(SaveAsTypeFromExtension(t.extension), t.type);
  }
  EXPECT_EQ(SaveAsFilterIndex(std::nullopt), 1);
  EXPECT_FALSE(SaveAsTypeFromFilterIndex(0));
  EXPECT_FALSE(SaveAsTypeFromFilterIndex(9));
}

TEST(SaveAs, StartFolder) {
  EXPECT_EQ(SaveAsStartFolder(u"D:\\last\\", true, u"C:\\Desk", 6), u"D:\\last\\");
  EXPECT_EQ(SaveAsStartFolder(u"D:\\gone\\", false, u"C:\\Desk", 7), u"C:\\Desk");
  EXPECT_EQ(SaveAsStartFolder(u"D:\\gone\\", false, u"C:\\Desk", 5), u"c:\\");
}

TEST(SaveAs, PresetsAndRememberedOptions) {
  TProgramSettings s;
  s.Set(prog::JPEGQuality, 75);
  s.Set(prog::GIFQuality, 6);
  // TIFF16M 0 reads as 16 colours, and BMP16M 7, which matches no known value, reads as 24-bit.
  s.Set(prog::TIFF16M, 0);
  s.Set(prog::BMP16M, 7);
  s.Set(prog::PNG16M, false);
  SaveAsOptions o = SaveAsPresets(s, std::nullopt);
  EXPECT_EQ(o.jpegQuality, 75);
  EXPECT_EQ(o.gifColourIndex, 6);
  EXPECT_EQ(o.tiffDepth, ColourDepth::k16Colours);
  EXPECT_EQ(o.bmpDepth, ColourDepth::k24Bit);  // out of range: true colour
  EXPECT_FALSE(o.png24Bit);
  EXPECT_TRUE(o.tiffLzw);
  s.Set(prog::GIFQuality, 2);
  EXPECT_EQ(SaveAsPresets(s, std::nullopt).gifColourIndex, 2);
  // Index 2 gives 16 colours, in line with the doubling per step seen in the auto-save cases.
  EXPECT_EQ(GifColoursForIndex(2), 16);

  // The quality estimated from the page's JPEG is offered in 1..100 only.
  EXPECT_EQ(SaveAsPresets(s, 42).jpegQuality, 42);
  EXPECT_EQ(SaveAsPresets(s, 0).jpegQuality, 75);
  EXPECT_EQ(SaveAsPresets(s, 101).jpegQuality, 75);

  // Kept only when it is not the estimated quality left as it was.
  o.jpegQuality = 42;
  o.gifColourIndex = 9;
  o.bmpDepth = ColourDepth::k256Colours;
  // With an estimate of 42 and the quality left at 42, the quality is not stored. GIF index 9 is
  // not stored either, and a 256-colour BMP is stored as 1.
  RememberSaveAsOptions(s, o, 42);
  EXPECT_EQ(s.Get(prog::JPEGQuality), 75);
  EXPECT_EQ(s.Get(prog::GIFQuality), 6);
  EXPECT_EQ(s.Get(prog::BMP16M), 1);
  o.jpegQuality = 60;
  // A quality changed away from the estimate is stored.
  RememberSaveAsOptions(s, o, 42);
  EXPECT_EQ(s.Get(prog::JPEGQuality), 60);
  o.jpegQuality = 42;
  // With no estimate, any quality is stored, even 42.
  RememberSaveAsOptions(s, o, std::nullopt);
  EXPECT_EQ(s.Get(prog::JPEGQuality), 42);
}

TEST(SaveAs, Messages) {
  // The message puts two CRLF pairs before the path and wraps the path in quotes.
  EXPECT_EQ(U8(SavedMessage(u"C:\\a b\\x.png")), "图像已被成功保存为：\r\n\r\n\"C:\\a b\\x.png\"");
}

}  // namespace
}  // namespace cv
