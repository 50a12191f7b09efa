// Selections on the editor page, driven through its commands on a hidden window: crop to a shape
// with the keep-selection undo, copy and paste of our own copy against a foreign bitmap of the
// same size, a paste larger than the image, delete, and a damaged clipboard bitmap.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "common/app_settings.h"
#include "core/selection/selection.h"
#include "editor/editor_window.h"
#include "message_box_answerer.h"
#include "output/dispatch.h"

namespace cv::editor {
namespace {

// Unlike the page tests' Flat, every byte is v, so the whole image is one grey and any pasted or
// white pixel stands out.
Image Flat(int w, int h, uint8_t v) {
  Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  for (int y = 0; y < h; ++y) std::memset(img.row(y), v, static_cast<size_t>(w) * 3);
  return img;
}

// Puts raw bytes on the clipboard as CF_DIB without any check, so a test can offer a malformed
// bitmap. Once SetClipboardData succeeds, the system owns the memory block.
void PutBytesOnClipboard(const std::vector<uint8_t>& bytes) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_DIB, memory);
  CloseClipboard();
}

class EditorSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.program.Set(prog::RemindSave, false);
    settings_.program.Set(prog::ConvertTo256, false);
    window_ = std::make_unique<EditorWindow>(host_);
    ASSERT_TRUE(window_->Create());
  }
  EditorPage& page() { return window_->page(); }
  // The whole image rectangle is the limit the selection makers clip their shapes to.
  Rect Whole() const { return Rect{0, 0, window_->page().image().width(), window_->page().image().height()}; }
  // The selection makers return a Result of an optional selection. An error and an empty optional
  // both fail the test, and only a real selection is moved into the page.
  void Select(Result<std::optional<sel::Selection>> made) {
    ASSERT_TRUE(made.ok() && made->has_value());
    page().SetSelection(std::move(**made));
  }

  AppSettings settings_;
  SimpleEditorHost host_{nullptr, settings_};
  std::unique_ptr<EditorWindow> window_;
};

TEST_F(EditorSelectTest, CropToAnEllipseIsWhiteOutsideAndUndoBringsTheSelectionBack) {
  page().LoadCapture(Flat(100, 60, 40));
  // An ellipse in a 40 x 30 box at 10,10 of a 100 x 60 grey image.
  Select(sel::MakeEllipse({10, 10, 40, 30}, Whole()));
  page().HandleCommand(kEdCrop, 0);
  ASSERT_EQ(40, page().image().width());
  ASSERT_EQ(30, page().image().height());
  // After the crop the image is the box. Pixel 0,0 is a box corner outside the ellipse and turns
  // white, while the centre 20,15 keeps the grey 40.
  EXPECT_EQ(Rgb(255, 255, 255), PixelAt(page().image(), 0, 0));
  EXPECT_EQ(Rgb(40, 40, 40), PixelAt(page().image(), 20, 15));
  // The caption joins the crop marker and the keep-selection marker. That second part lets the
  // undo bring the selection back.
  EXPECT_EQ("CVC_Crop_SelCVC_Keep_Sel", *page().undo_stack().top_undo_caption());
  EXPECT_FALSE(page().selection().has_value());

  // Undo restores the full 100-pixel image and the same non-rectangular selection, bounds
  // 10,10,40,30.
  page().HandleCommand(kEdUndo, 0);
  EXPECT_EQ(100, page().image().width());
  ASSERT_TRUE(page().selection().has_value());
  EXPECT_EQ((Rect{10, 10, 40, 30}), page().selection()->bounds);
  EXPECT_FALSE(page().selection()->rectangular());
  page().HandleCommand(kEdRedo, 0);
  EXPECT_FALSE(page().selection().has_value());

  // After a further step the crop's undo does not bring the selection back.
  page().HandleCommand(kEdRotateRight, 0);
  page().HandleCommand(kEdUndo, 0);
  page().HandleCommand(kEdUndo, 0);
  EXPECT_EQ(100, page().image().width());
  EXPECT_FALSE(page().selection().has_value());
}

TEST_F(EditorSelectTest, OwnCopyPastesBackTransparentAForeignBitmapPlain) {
  page().LoadCapture(Flat(200, 120, 40));
  Select(sel::MakeEllipse({50, 30, 60, 40}, Whole()));
  // The copy comes from the page itself, so pasting it back is recognised as the page's own copy.
  page().HandleCommand(kEdCopy, 0);
  page().HandleCommand(kEdPaste, 0);
  ASSERT_TRUE(page().has_floating_layer());
  EXPECT_EQ((Rect{50, 30, 60, 40}), *page().floating_layer_place());  // back where it came from
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page().hwnd(), kEdUndo)));
  page().MergeLayer();
  EXPECT_FALSE(page().has_floating_layer());
  EXPECT_EQ("CVC_Paste_Sel", *page().undo_stack().top_undo_caption());
  // 50,30 is the corner of the ellipse's box, outside the shape. The pasted copy is transparent
  // there, so the image's 40 shows through.
  EXPECT_EQ(Rgb(40, 40, 40), PixelAt(page().image(), 50, 30));  // the corner let the image through

  // The same size from another program: its checksum differs, so it is pasted as it is.
  Image foreign = Flat(60, 40, 255);
  // Row 20, byte 90 is the blue of pixel 30. One byte is enough to change the checksum of a bitmap
  // that otherwise matches in size.
  foreign.row(20)[90] = 7;
  ASSERT_TRUE(output::CopyImageToClipboard(nullptr, foreign));
  page().HandleCommand(kEdPaste, 0);
  ASSERT_TRUE(page().has_floating_layer());
  page().MergeLayer();
  // The foreign bitmap is pasted opaque, so the same corner becomes white.
  EXPECT_EQ(Rgb(255, 255, 255), PixelAt(page().image(), 50, 30));
}

TEST_F(EditorSelectTest, ALargerPasteReplacesTheImage) {
  page().LoadCapture(Flat(50, 40, 10));
  // An 80-pixel-wide paste is wider than the 50-pixel image, so it replaces the image instead of
  // floating. It is still one undo step under the paste caption.
  ASSERT_TRUE(output::CopyImageToClipboard(nullptr, Flat(80, 40, 200)));
  page().HandleCommand(kEdPaste, 0);
  EXPECT_FALSE(page().has_floating_layer());
  EXPECT_EQ(80, page().image().width());
  EXPECT_EQ(Rgb(200, 200, 200), PixelAt(page().image(), 0, 0));
  EXPECT_EQ("CVC_Paste_Sel", *page().undo_stack().top_undo_caption());
}

TEST_F(EditorSelectTest, DeleteFillsTheShapeWithWhite) {
  page().LoadCapture(Flat(60, 40, 10));
  Select(sel::MakeEllipse({0, 0, 20, 20}, Whole()));
  page().HandleCommand(kEdDelete, 0);
  // The centre 10,10 of the 20 x 20 ellipse turns white. Corner 0,0 lies outside the shape and
  // keeps 10.
  EXPECT_EQ(Rgb(255, 255, 255), PixelAt(page().image(), 10, 10));
  EXPECT_EQ(Rgb(10, 10, 10), PixelAt(page().image(), 0, 0));
  EXPECT_EQ("CVC_Del_SelCVC_Keep_Sel", *page().undo_stack().top_undo_caption());
  // The delete caption carries the keep-selection marker too, so undo restores both the pixels and
  // the selection.
  page().HandleCommand(kEdUndo, 0);
  EXPECT_EQ(Rgb(10, 10, 10), PixelAt(page().image(), 10, 10));
  EXPECT_TRUE(page().selection().has_value());
}

TEST_F(EditorSelectTest, SelectAllInvertAndNone) {
  page().LoadCapture(Flat(60, 40, 10));
  page().HandleCommand(kEdSelectAll, 0);
  ASSERT_TRUE(page().selection().has_value());
  EXPECT_EQ((Rect{0, 0, 60, 40}), page().selection()->bounds);
  page().HandleCommand(kEdInvertSelection, 0);
  // Inverting a selection of the whole image leaves nothing, so no selection remains.
  EXPECT_FALSE(page().selection().has_value());
  Select(sel::MakeRectangle({0, 0, 60, 10}, Whole()));
  // Inverting the top 10 rows of a 40-row image gives rows 10 to 39, bounds 0,10,60,30.
  page().HandleCommand(kEdInvertSelection, 0);
  ASSERT_TRUE(page().selection().has_value());
  EXPECT_EQ((Rect{0, 10, 60, 30}), page().selection()->bounds);
  page().HandleCommand(kEdSelectNone, 0);
  EXPECT_FALSE(page().selection().has_value());
}

TEST_F(EditorSelectTest, ADamagedClipboardBitmapIsRefusedWithAMessage) {
  page().LoadCapture(Flat(60, 40, 10));
  // A header that promises 100 x 100 pixels of 24 bits, followed by none.
  std::vector<uint8_t> dib(40, 0);
  // The bytes follow the BITMAPINFOHEADER layout: size 40 at offset 0, width at 4, height at 8,
  // planes at 12, bit count at 14. The 100 x 100 x 24 bits promise 30000 pixel bytes, and none
  // follow the header.
  dib[0] = 40, dib[4] = 100, dib[8] = 100, dib[12] = 1, dib[14] = 24;
  PutBytesOnClipboard(dib);
  test::MessageBoxAnswerer answerer;
  page().HandleCommand(kEdPaste, 0);
  EXPECT_EQ(1, answerer.answered());
  EXPECT_NE(std::wstring::npos, answerer.text().find(L"剪贴板中的图像已损坏"));
  EXPECT_FALSE(page().has_floating_layer());
  // The refused paste leaves no layer, no undo step and the image unchanged.
  EXPECT_FALSE(page().undo_stack().can_undo());
  EXPECT_EQ(60, page().image().width());
}

TEST_F(EditorSelectTest, ArrowKeysMoveAndSizeTheSelectionAndCropNeedsOne) {
  page().LoadCapture(Flat(60, 40, 10));
  // Crop stays disabled until there is a selection.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page().hwnd(), kEdCrop)));
  Select(sel::MakeRectangle({0, 0, 10, 10}, Whole()));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page().hwnd(), kEdCrop)));
  page().OnViewKeyDown(VK_LEFT);  // already at the left edge: stays inside the image
  EXPECT_EQ((Rect{0, 0, 10, 10}), page().selection()->bounds);
  // Each arrow key moves the selection by one pixel without changing its size.
  page().OnViewKeyDown(VK_RIGHT);
  page().OnViewKeyDown(VK_DOWN);
  EXPECT_EQ((Rect{1, 1, 10, 10}), page().selection()->bounds);
  // Zoom to selection fills the view with it.
  const double before = page().zoom();
  // Zoom to selection fills the view with the 10 x 10 selection, which means zooming in from the
  // current zoom.
  page().HandleCommand(kEdZoomSelection, 0);
  EXPECT_GT(page().zoom(), before);
}

TEST_F(EditorSelectTest, AMetafileIsDrawnAtItsPhysicalSize) {
  page().LoadCapture(Flat(200, 150, 10));
  // One inch by half an inch (hundredths of a millimetre): 96 x 48 pixels.
  const RECT frame{0, 0, 2540, 1270};
  // The frame gives the metafile its size in hundredths of a millimetre. The rectangle drawn into
  // it is only content and does not decide the pasted size.
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(nullptr, dc);
  Rectangle(dc, 0, 0, 20, 10);
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // After SetClipboardData succeeds, the system owns the metafile handle, so it is not deleted
  // here.
  SetClipboardData(CF_ENHMETAFILE, metafile);
  CloseClipboard();
  page().HandleCommand(kEdPaste, 0);
  ASSERT_TRUE(page().has_floating_layer());
  EXPECT_EQ(96, page().floating_layer_place()->width);
  EXPECT_EQ(48, page().floating_layer_place()->height);
}

TEST_F(EditorSelectTest, AFloatingLayerCountsAsAChangeAndUndoRemovesIt) {
  page().LoadCapture(Flat(60, 40, 10));
  ASSERT_TRUE(output::CopyImageToClipboard(nullptr, Flat(10, 10, 90)));
  page().HandleCommand(kEdPaste, 0);
  ASSERT_TRUE(page().has_floating_layer());
  // A floating layer is not on the undo stack, yet the Undo button is enabled because the layer
  // counts as a change.
  EXPECT_FALSE(page().undo_stack().can_undo());
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page().hwnd(), kEdUndo)));
  // Undo first drops the floating layer. The pixel at 25,15 keeps its original 10 and the stack
  // stays empty.
  page().HandleCommand(kEdUndo, 0);
  EXPECT_FALSE(page().has_floating_layer());
  EXPECT_EQ(Rgb(10, 10, 10), PixelAt(page().image(), 25, 15));
  EXPECT_FALSE(page().undo_stack().can_undo());
}

}  // namespace
}  // namespace cv::editor
