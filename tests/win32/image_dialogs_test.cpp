// The editor's resize, canvas and rotation dialogs, driven through their controls with messages.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "common/ui_text.h"
#include "core/image/transform.h"
#include "editor/canvas_dialog.h"
#include "editor/resize_dialog.h"
#include "editor/rotate_dialog.h"
#include "message_box_answerer.h"

namespace cv::editor {
namespace {

// Reads at most 255 characters of the control's text.
std::wstring TextOf(HWND dialog, int id) {
  wchar_t text[256] = L"";
  GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

void Type(HWND dialog, int id, const wchar_t* text) { SetDlgItemTextW(dialog, id, text); }  // sends EN_CHANGE

// Sends BN_CLICKED with the control's own handle in lParam, as a real click does.
void Press(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Tests WS_VISIBLE in the control's own style, so a control counts as shown even while its dialog
// is not on screen.
bool Shown(HWND dialog, int id) { return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

TEST(ResizeDialog, TypedSidesKeepTheRatioAndTheListFitsTheImage) {
  ResizeDialog d({1000, 500});
  ASSERT_TRUE(d.Open(nullptr));
  HWND h = d.hwnd();
  EXPECT_EQ(TextOf(h, ResizeDialog::kWidthId), L"1000");
  EXPECT_EQ(TextOf(h, ResizeDialog::kHeightId), L"500");
  // At the 1000 x 500 ratio, a width of 100 gives a height of 100 × 500 / 1000 = 50. A height of
  // 300 then gives a width of 300 × 1000 / 500 = 600.
  Type(h, ResizeDialog::kWidthId, L"100");
  EXPECT_EQ(TextOf(h, ResizeDialog::kHeightId), L"50");
  Type(h, ResizeDialog::kHeightId, L"300");
  EXPECT_EQ(TextOf(h, ResizeDialog::kWidthId), L"600");

  struct Pick {
    const wchar_t* entry;
    const wchar_t* width;
    const wchar_t* height;
  };
  // Picks use the original sides, not the typed ones: 800 x 600 fits 1000 x 500 into a width of
  // 800, so the height is 400. 25% of 1000 x 500 is 250 x 125.
  for (const Pick p : {Pick{L"800 x 600", L"800", L"400"}, Pick{L"25%", L"250", L"125"}, Pick{L"200%", L"2000", L"1000"}}) {
    HWND list = GetDlgItem(h, ResizeDialog::kStandardId);
    // Index 0 is the line the list goes back to after each pick, so a real entry must come after
    // it.
    const LRESULT index = SendMessageW(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(p.entry));
    ASSERT_GT(index, 0);
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent here by hand.
    SendMessageW(h, WM_COMMAND, MAKEWPARAM(ResizeDialog::kStandardId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(TextOf(h, ResizeDialog::kWidthId), p.width);
    EXPECT_EQ(TextOf(h, ResizeDialog::kHeightId), p.height);
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 0);  // back to its first line
  }
  // OK takes the last pick, 200%, which is 2000 x 1000.
  Press(h, IDOK);
  ASSERT_TRUE(d.ended());
  EXPECT_EQ(d.result(), (PixelSize{2000, 1000}));
  d.Destroy();
}

TEST(ResizeDialog, InvalidSidesAreRefusedWithTheirMessage) {
  struct Case {
    const wchar_t* width;
    const wchar_t* height;
    TextId message;
  };
  // An empty width, a zero width and a width of 30000 are all refused with the same width message.
  for (const Case c : {Case{L"", L"10", TextId::kWidthInvalid}, Case{L"0", L"10", TextId::kWidthInvalid},
                       Case{L"30000", L"10", TextId::kWidthInvalid}}) {
    ResizeDialog d({1000, 500});
    ASSERT_TRUE(d.Open(nullptr));
    Type(d.hwnd(), ResizeDialog::kWidthId, c.width);
    // Typing a height of 10 makes the width follow it at the 2:1 ratio, to 20.
    Type(d.hwnd(), ResizeDialog::kHeightId, c.height);
    Type(d.hwnd(), ResizeDialog::kWidthId, c.width);  // the height followed the width: set it back
    {
      // The answerer only lives for the press, and it records the text of the message box raised
      // during it.
      test::MessageBoxAnswerer answerer;
      Press(d.hwnd(), IDOK);
      EXPECT_EQ(answerer.text(), win::UiText(c.message));
    }
    // A refused OK leaves the dialog open, so ended stays false.
    EXPECT_FALSE(d.ended());
    d.Destroy();
  }
}

TEST(CanvasDialog, ExpandModeShowsTheNewSizeAndTheAnchor) {
  // In expand mode the fields are amounts added to the image, and anchor 4 starts checked.
  CanvasDialog d(CanvasDialog::Mode::kExpand, {1000, 500}, CanvasDialog::Choice{{0, 0}, 4, 0x123456, false});
  ASSERT_TRUE(d.Open(nullptr));
  HWND h = d.hwnd();
  EXPECT_EQ(TextOf(h, IDC_CANVAS_FIELDS_LABEL), win::UiText(TextId::kExpandBy));
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_CANVAS_ANCHOR4), BST_CHECKED);
  EXPECT_TRUE(Shown(h, IDC_CANVAS_EDGE));
  Type(h, CanvasDialog::kWidthId, L"20");
  // Adding 20 to the width and nothing to the height gives 1000 + 20 = 1020 by 500 + 0 = 500.
  EXPECT_EQ(TextOf(h, IDC_CANVAS_SIZE_LABEL), std::wstring(win::UiText(TextId::kNewCanvasSize)) + L"1020 x 500");
  // CheckRadioButton changes the check without telling the dialog, so the click is sent
  // afterwards.
  CheckRadioButton(h, IDC_CANVAS_ANCHOR1, IDC_CANVAS_ANCHOR9, IDC_CANVAS_ANCHOR9);
  Press(h, IDC_CANVAS_ANCHOR9);
  Type(h, CanvasDialog::kHeightId, L"");  // empty counts as 0
  Press(h, IDOK);
  ASSERT_TRUE(d.ended());
  EXPECT_EQ(d.choice().fields, (PixelSize{20, 0}));
  EXPECT_EQ(d.choice().anchor, 9);
  EXPECT_EQ(d.choice().colour, 0x123456u);
  // The canvas grows by 20 pixels, which counts as a change.
  EXPECT_TRUE(d.changes());
  ASSERT_TRUE(d.canvas().ok());
  EXPECT_EQ(*d.canvas(), (PixelSize{1020, 500}));
  d.Destroy();
}

TEST(CanvasDialog, CanvasSizeModeIsShorterAndChangesNothingAtTheSameSize) {
  CanvasDialog expand(CanvasDialog::Mode::kExpand, {1000, 500}, {});
  // In canvas-size mode the fields hold the whole new size, which here equals the image.
  CanvasDialog size(CanvasDialog::Mode::kCanvasSize, {1000, 500}, CanvasDialog::Choice{{1000, 500}});
  ASSERT_TRUE(expand.Open(nullptr));
  ASSERT_TRUE(size.Open(nullptr));
  RECT a, b;
  GetWindowRect(expand.hwnd(), &a);
  GetWindowRect(size.hwnd(), &b);
  // Canvas-size mode hides the edge control, so its dialog is shorter.
  EXPECT_LT(b.bottom - b.top, a.bottom - a.top);
  HWND h = size.hwnd();
  EXPECT_FALSE(Shown(h, IDC_CANVAS_EDGE));
  EXPECT_EQ(TextOf(h, IDC_CANVAS_FIELDS_LABEL), win::UiText(TextId::kNewSize));
  EXPECT_EQ(TextOf(h, IDC_CANVAS_SIZE_LABEL), std::wstring(win::UiText(TextId::kOriginalSize)) + L"1000 x 500");
  Press(h, IDOK);
  // The same size in canvas-size mode, and zero fields in expand mode, both report no change.
  EXPECT_FALSE(size.changes());
  EXPECT_FALSE(expand.changes());  // nothing to add, no edge effects
  expand.Destroy();
  size.Destroy();
}

// Builds a red image with a blue top-left quarter; value() assumes Create succeeds.
Image Picture(int w, int h) {
  Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  EXPECT_TRUE(Fill(img, Rect{0, 0, w, h}, Rgb(200, 30, 30)).ok());
  EXPECT_TRUE(Fill(img, Rect{0, 0, w / 2, h / 2}, Rgb(30, 30, 200)).ok());
  return img;
}

TEST(RotateDialog, AngleControlsStayInStep) {
  const Image img = Picture(400, 300);
  RotateDialog d(img, RotateDialog::Choice{0xFFFFFF, false, true}, 0xC8C8C8);
  ASSERT_TRUE(d.Open(nullptr));
  HWND h = d.hwnd();
  // The angle is held in tenths of a degree and shown with one decimal.
  EXPECT_EQ(TextOf(h, RotateDialog::kAngleId), L"0.0");
  Type(h, RotateDialog::kAngleId, L"-12.3");
  EXPECT_EQ(d.tenths(), -123);
  // Slider position 0 means -180 degrees, so the position is 180 plus the angle in whole degrees:
  // -12.3 gives 168 and 7.5 gives 188.
  EXPECT_EQ(SendDlgItemMessageW(h, RotateDialog::kSliderId, TBM_GETPOS, 0, 0), 180 - 12);  // 0 is -180 degrees
  d.SetTenths(75);
  EXPECT_EQ(TextOf(h, RotateDialog::kAngleId), L"7.5");
  EXPECT_EQ(SendDlgItemMessageW(h, RotateDialog::kSliderId, TBM_GETPOS, 0, 0), 180 + 8);
  // Moving the slider sets the angle in whole degrees.
  SendDlgItemMessageW(h, RotateDialog::kSliderId, TBM_SETPOS, TRUE, 180 + 45);
  // Sends what the trackbar sends when the thumb is let go: position 225 becomes 45 degrees, which
  // is 450 tenths.
  SendMessageW(h, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 180 + 45), reinterpret_cast<LPARAM>(GetDlgItem(h, RotateDialog::kSliderId)));
  EXPECT_EQ(d.tenths(), 450);
  EXPECT_EQ(TextOf(h, RotateDialog::kAngleId), L"45.0");
  // An angle past 180 degrees is limited to 1800 tenths.
  d.SetTenths(5000);
  EXPECT_EQ(d.tenths(), 1800);
  Press(h, RotateDialog::kResetId);
  EXPECT_EQ(d.tenths(), 0);
  d.Destroy();
}

TEST(RotateDialog, CropControlsShowWhenTheyMatter) {
  const Image img = Picture(400, 300);
  RotateDialog d(img, RotateDialog::Choice{0xFFFFFF, false, true}, 0xC8C8C8);
  ASSERT_TRUE(d.Open(nullptr));
  HWND h = d.hwnd();
  d.SetTenths(100);
  // At 10 degrees without crop, the aspect control is hidden and the fill colour is shown for the
  // corners.
  EXPECT_FALSE(Shown(h, RotateDialog::kAspectId));
  EXPECT_TRUE(Shown(h, RotateDialog::kColourId));
  CheckDlgButton(h, RotateDialog::kCropId, BST_CHECKED);
  Press(h, RotateDialog::kCropId);
  EXPECT_TRUE(Shown(h, RotateDialog::kAspectId));
  EXPECT_FALSE(Shown(h, RotateDialog::kColourId));  // the crop leaves no corners to fill
  d.SetTenths(900);
  EXPECT_TRUE(Shown(h, RotateDialog::kColourId));   // a quarter turn is never cropped
  d.Destroy();
}

TEST(RotateDialog, OkRotatesTheWholeImage) {
  const Image img = Picture(400, 300);
  struct Case {
    int tenths;
    bool crop;
  };
  // 7.5 degrees with and without crop, a quarter turn back with crop, and no turn at all.
  for (const Case c : {Case{75, false}, Case{75, true}, Case{-900, true}, Case{0, false}}) {
    SCOPED_TRACE(c.tenths);
    RotateDialog d(img, RotateDialog::Choice{0xFFFFFF, c.crop, true}, 0xC8C8C8);
    ASSERT_TRUE(d.Open(nullptr));
    d.SetTenths(c.tenths);
    Press(d.hwnd(), IDOK);
    ASSERT_TRUE(d.ended());
    // With no turn there is no outcome, so the caller has nothing to apply.
    if (c.tenths == 0) {
      EXPECT_FALSE(d.outcome().has_value());
    } else {
      ASSERT_TRUE(d.outcome().has_value());
      ASSERT_TRUE(d.outcome()->ok());
      // The expected size comes from the same options the dialog uses, with bicubic interpolation.
      const PixelSize expected = RotatedImageSize({400, 300}, d.Options(Interpolation::kBicubic));
      EXPECT_EQ((PixelSize{(*d.outcome())->width(), (*d.outcome())->height()}), expected);
    }
    d.Destroy();
  }
}

}  // namespace
}  // namespace cv::editor
