// The caption prompt, the caption options and the edge effects dialog driven through their
// controls, and the finishing steps a capture goes through (GDI text included).
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "common/ui_text.h"
#include "core/image/transform.h"
#include "editor/caption_input_dialog.h"
#include "editor/caption_options_dialog.h"
#include "editor/capture_finishing.h"
#include "editor/edge_effects_dialog.h"
#include "output/gdi_caption_text.h"
#include "resources/dialog_ids.h"

namespace cv::editor {
namespace {

// Returns the text of a dialog control, cut off at 511 characters.
std::wstring TextOf(HWND dialog, int id) {
  wchar_t text[512] = L"";
  GetDlgItemTextW(dialog, id, text, 512);
  return text;
}
void Press(HWND dialog, int id) {
  // Sends the same WM_COMMAND that a real click would, with the control's handle in lParam.
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// Flips the check state first, because a BN_CLICKED sent by hand does not change a check box. The
// dialog then reacts to the new state.
void Toggle(HWND dialog, int id) {
  const bool on = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
  CheckDlgButton(dialog, id, on ? BST_UNCHECKED : BST_CHECKED);
  Press(dialog, id);
}
bool Shown(HWND dialog, int id) { return (GetWindowLongW(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0; }

Image Solid(int w, int h, Bgra c) {
  Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  Fill(img.view(), img.view().bounds(), c);
  return img;
}

TEST(CaptionInputDialog, AddOrUpdateAndTheKeptText) {
  // Runs once as an add and once as an update; only the OK button's label differs between the two.
  for (bool update : {false, true}) {
    AppSettings settings;
    // Keep is off in the settings, so checking the box in the dialog is what stores the flag and
    // the text on OK.
    settings.program.Set(prog::CaptionKeepIt, false);
    CaptionInputDialog d(settings);
    d.update = update;
    d.text = u"old";
    ASSERT_TRUE(d.Open(nullptr));
    EXPECT_EQ(TextOf(d.hwnd(), IDOK), win::UiText(update ? TextId::kCaptionUpdate : TextId::kAdd));
    EXPECT_EQ(TextOf(d.hwnd(), IDC_CAPIN_TEXT), L"old");
    SetDlgItemTextW(d.hwnd(), IDC_CAPIN_TEXT, L"new caption");
    CheckDlgButton(d.hwnd(), IDC_CAPIN_KEEP, BST_CHECKED);
    Press(d.hwnd(), IDOK);
    ASSERT_TRUE(d.ended());
    EXPECT_EQ(d.text, u"new caption");
    EXPECT_TRUE(settings.program.Get(prog::CaptionKeepIt));
    EXPECT_EQ(settings.program.Get(prog::CaptionText), u"new caption");
    // Open returns while the dialog is still there, so each run destroys it before the next one.
    d.Destroy();
  }
}

TEST(CaptionInputDialog, CtrlKeysSelectAllAndRemoveTheSelection) {
  AppSettings settings;
  CaptionInputDialog d(settings);
  d.text = u"some words";
  ASSERT_TRUE(d.Open(nullptr));
  HWND edit = GetDlgItem(d.hwnd(), IDC_CAPIN_TEXT);
  SendMessageW(edit, EM_SETSEL, 0, 0);
  // Marks Control as held in this thread's keyboard state so the edit control sees Ctrl+A and
  // Ctrl+D. The state is cleared again afterwards so later keys are not affected.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  SendMessageW(edit, WM_KEYDOWN, 'A', 0);
  SendMessageW(edit, WM_KEYDOWN, 'D', 0);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  // Ctrl+A selects the whole text and Ctrl+D removes the selection, which leaves the box empty.
  EXPECT_EQ(TextOf(d.hwnd(), IDC_CAPIN_TEXT), L"");
  // Cancel keeps nothing when the box is off.
  CheckDlgButton(d.hwnd(), IDC_CAPIN_KEEP, BST_UNCHECKED);
  // Cancel with the keep box off stores neither the flag nor the text.
  Press(d.hwnd(), IDCANCEL);
  EXPECT_FALSE(settings.program.Get(prog::CaptionKeepIt));
  EXPECT_EQ(settings.program.Get(prog::CaptionText), u"");
  d.Destroy();
}

TEST(CaptionOptionsDialog, ModesResetAndStore) {
  AppSettings settings;
  auto& s = settings.program;
  // The stored values start off the defaults: caption off, border 7, alignment 2.
  s.Set(prog::UseCaption, false);
  s.Set(prog::CaptionBorderSize, 7);
  s.Set(prog::CaptionAlign, 2);
  {
    CaptionOptionsDialog d(settings, CaptionOptionsDialog::Mode::kSettings);
    ASSERT_TRUE(d.Open(nullptr));
    HWND h = d.hwnd();
    EXPECT_TRUE(Shown(h, IDC_CAPOPT_USE));
    EXPECT_FALSE(Shown(h, IDC_CAPOPT_GROUP));  // the options only while the automatic caption is on
    EXPECT_FALSE(Shown(h, IDC_CAPOPT_NO_ASK));
    // Turning the caption on shows the option group and Reset, loaded from the stored values:
    // border 7, and alignment 2 checks the right-aligned button.
    Toggle(h, IDC_CAPOPT_USE);
    EXPECT_TRUE(Shown(h, IDC_CAPOPT_GROUP));
    EXPECT_TRUE(Shown(h, IDC_CAPOPT_RESET));
    EXPECT_EQ(TextOf(h, IDC_CAPOPT_BORDER), L"7");
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_CAPOPT_ALIGN_RIGHT), BST_CHECKED);
    // Without a prompt there is no text to style.
    Toggle(h, IDC_CAPOPT_NO_ASK);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_CAPOPT_FONT)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_CAPOPT_ALIGN_LEFT)));
    // Reset restores border 3, left alignment, the prompt box unchecked and Arial 14 bold.
    Press(h, IDC_CAPOPT_RESET);
    EXPECT_EQ(TextOf(h, IDC_CAPOPT_BORDER), L"3");
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_CAPOPT_ALIGN_LEFT), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(h, IDC_CAPOPT_NO_ASK), BST_UNCHECKED);
    EXPECT_EQ(TextOf(h, IDC_CAPOPT_FONT_LABEL), L"Arial , 14" + std::wstring(win::UiText(TextId::kFontBold)));
    // A gap of 250 is typed in, and OK stores 100 for it.
    SetDlgItemTextW(h, IDC_CAPOPT_GAP, L"250");
    Press(h, IDOK);
    ASSERT_TRUE(d.ended());
    d.Destroy();
  }
  // OK stores what the dialog showed after Reset, and the caption switched on.
  EXPECT_TRUE(s.Get(prog::UseCaption));
  EXPECT_EQ(s.Get(prog::CaptionBorderSize), 3);
  EXPECT_EQ(s.Get(prog::CaptionSp), 100);  // limited
  EXPECT_EQ(s.Get(prog::CaptionAlign), 0);
  // Editor mode: no automatic boxes, the options always there, moved up into their place.
  CaptionOptionsDialog d(settings, CaptionOptionsDialog::Mode::kEditor);
  ASSERT_TRUE(d.Open(nullptr));
  EXPECT_FALSE(Shown(d.hwnd(), IDC_CAPOPT_USE));
  EXPECT_TRUE(Shown(d.hwnd(), IDC_CAPOPT_GROUP));
  RECT group;
  GetWindowRect(GetDlgItem(d.hwnd(), IDC_CAPOPT_GROUP), &group);
  MapWindowPoints(nullptr, d.hwnd(), reinterpret_cast<POINT*>(&group), 2);
  // In editor mode the option group moves up to within 20 pixels of the top of the client area.
  EXPECT_LT(group.top, 20);
  Press(d.hwnd(), IDCANCEL);
  d.Destroy();
}

TEST(EdgeEffectsDialog, SettingsModeResetAnchorAndStore) {
  AppSettings settings;
  auto& s = settings.program;
  s.Set(prog::UseEffects, true);
  s.Set(prog::UseFrame, true);
  s.Set(prog::UseTornEdge, false);
  s.Set(prog::FrameWidth, 99);  // out of range: 3 when the dialog opens
  s.Set(prog::WatermarkX, 12);
  s.Set(prog::WatermarkY, 7);
  EdgeEffectsDialog d(settings, EdgeEffectsDialog::Mode::kSettings);
  ASSERT_TRUE(d.Open(nullptr));
  HWND h = d.hwnd();
  EXPECT_EQ(TextOf(h, IDOK), L"确定");
  EXPECT_TRUE(Shown(h, IDC_EDGE_AUTO));
  EXPECT_TRUE(Shown(h, IDC_EDGE_FRAME_WIDTH));
  EXPECT_FALSE(Shown(h, IDC_EDGE_TORN_SIZE));  // a group shows only while its box is checked
  EXPECT_EQ(TextOf(h, IDC_EDGE_FRAME_WIDTH), L"3");
  // The watermark shifts show the stored 12 and 7 in this label format.
  EXPECT_EQ(TextOf(h, IDC_EDGE_MARK_SHIFTS), L"(X, Y= 12, 7)");
  Toggle(h, IDC_EDGE_TORN);
  EXPECT_TRUE(Shown(h, IDC_EDGE_TORN_SIZE));
  // A new anchor starts without shifts; Reset brings -35, -35 and leaves the boxes alone.
  HWND pos = GetDlgItem(h, IDC_EDGE_MARK_POS);
  // Choosing another anchor position clears the shifts to 0, 0.
  SendMessageW(pos, CB_SETCURSEL, 3, 0);
  SendMessageW(h, WM_COMMAND, MAKEWPARAM(IDC_EDGE_MARK_POS, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pos));
  EXPECT_EQ(TextOf(h, IDC_EDGE_MARK_SHIFTS), L"(X, Y= 0, 0)");
  // Reset also overwrites a typed frame width of 9 with 3.
  SetDlgItemTextW(h, IDC_EDGE_FRAME_WIDTH, L"9");
  Press(h, IDC_EDGE_RESET);
  EXPECT_EQ(TextOf(h, IDC_EDGE_FRAME_WIDTH), L"3");
  EXPECT_EQ(TextOf(h, IDC_EDGE_MARK_SHIFTS), L"(X, Y= -35, -35)");
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_EDGE_TORN), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_EDGE_TORN_RIGHT), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(h, IDC_EDGE_TORN_TOP), BST_UNCHECKED);
  // Without the automatic box only that box is left.
  Toggle(h, IDC_EDGE_AUTO);
  EXPECT_FALSE(Shown(h, IDC_EDGE_GROUP));
  EXPECT_FALSE(Shown(h, IDC_EDGE_RESET));
  Press(h, IDOK);
  ASSERT_TRUE(d.ended());
  d.Destroy();
  // OK stores the box states and the values Reset set: frame 3, watermark position 6 and shift
  // -35.
  EXPECT_FALSE(s.Get(prog::UseEffects));
  EXPECT_TRUE(s.Get(prog::UseTornEdge));
  EXPECT_EQ(s.Get(prog::FrameWidth), 3);
  EXPECT_EQ(s.Get(prog::WatermarkPos), 6);  // reset too
  EXPECT_EQ(s.Get(prog::WatermarkX), -35);
}

TEST(EdgeEffectsDialog, EditorModeAppliesAndReportsWhetherAnythingIsOn) {
  AppSettings settings;
  auto& s = settings.program;
  // Only the drop shadow differs between the two runs, with every other effect off. any_on() after
  // OK is true only for the run with the shadow.
  for (bool shadow : {false, true}) {
    s.Set(prog::UseDropShadow, shadow);
    s.Set(prog::UseFrame, false);
    s.Set(prog::UseTornEdge, false);
    s.Set(prog::UseFadeEdge, false);
    s.Set(prog::UseWatermark, false);
    EdgeEffectsDialog d(settings, EdgeEffectsDialog::Mode::kEditor);
    ASSERT_TRUE(d.Open(nullptr));
    EXPECT_EQ(TextOf(d.hwnd(), IDOK), win::UiText(TextId::kApply));
    EXPECT_FALSE(Shown(d.hwnd(), IDC_EDGE_AUTO));
    EXPECT_TRUE(Shown(d.hwnd(), IDC_EDGE_GROUP));
    Press(d.hwnd(), IDOK);
    EXPECT_EQ(d.any_on(), shadow);
    d.Destroy();
  }
}

TEST(CaptureFinishing, AutomaticEffectsOnlyWhenAskedFor) {
  AppSettings settings;
  auto& s = settings.program;
  s.Set(prog::UseDropShadow, false);
  s.Set(prog::UseFrame, true);
  s.Set(prog::FrameWidth, 2);
  struct Case {
    bool use_effects, force;
    int want_width;
  } cases[] = {{false, false, 50}, {true, false, 54}, {false, true, 54}};
  for (const Case& c : cases) {
    s.Set(prog::UseEffects, c.use_effects);
    Image img = Solid(50, 40, Rgb(0, 200, 0));
    ApplyAutoEffects(img, s, 0xFFFFFF, 0xB14D11, c.force, nullptr);
    EXPECT_EQ(img.width(), c.want_width);
    EXPECT_EQ(img.format(), PixelFormat::kBgr24);
  }
}

TEST(CaptureFinishing, AutomaticCaptionAndItsRecord) {
  AppSettings settings;
  auto& s = settings.program;
  s.Set(prog::CaptionDateTime, true);
  s.Set(prog::CaptionBottom, true);
  struct Case {
    bool use_caption;
    std::u16string pending;
    bool want_band;
  } cases[] = {{false, u"text", false}, {true, u"", false}, {true, u"~", true}, {true, u"text", true}};
  for (const Case& c : cases) {
    s.Set(prog::UseCaption, c.use_caption);
    Image img = Solid(100, 40, Rgb(240, 240, 240));
    effects::CaptionBand band;
    band.height_after = 999;  // cleared whatever happens
    EXPECT_EQ(DrawAutoCaption(img, s, c.pending, false, band), c.want_band);
    if (!c.want_band) {
      EXPECT_EQ(img.height(), 40);
      continue;
    }
    // With the band the image is 250 wide and taller than 60. The band records the heights before
    // and after, the new width and that it sits at the bottom.
    EXPECT_EQ(img.width(), 250);
    EXPECT_GT(img.height(), 60);
    EXPECT_EQ(band.height_before, 40);
    EXPECT_EQ(band.height_after, img.height());
    EXPECT_EQ(band.width_after, 250);
    EXPECT_TRUE(band.bottom);
    EXPECT_EQ(band.user_text, c.pending == u"~" ? u"" : c.pending);
    // The 100-pixel picture is centred in the 250-pixel width, so its left edge is at (250 - 100)
    // / 2 = 75 on the top row.
    EXPECT_EQ(PixelAt(img.view(), 75, 0), Rgb(240, 240, 240));  // the picture on top, centred
  }
}

TEST(GdiCaptionText, WrapsLongTextAndDrawsIt) {
  output::GdiCaptionText text;
  const effects::CaptionFont font{u"Arial", 14, true};
  const geo::Size one = text.MeasureLine(u"Hello", font);
  EXPECT_GT(one.width, 20);
  EXPECT_GT(one.height, 10);
  // At 300 pixels "Hello" fits on one line and measures one line high. The long text at 200 pixels
  // needs at least two lines.
  const int single = text.MeasureWrapped(u"Hello", font, 300, effects::CaptionAlign::kLeft);
  const int wrapped = text.MeasureWrapped(u"Hello world, this caption is much too long for one line of the band",
                                          font, 200, effects::CaptionAlign::kLeft);
  EXPECT_EQ(single, one.height);
  EXPECT_GE(wrapped, 2 * single);
  Image img = Solid(200, 40, Rgb(255, 255, 255));
  // Draws "Hello" in blue on white. More than 30 pixels must change for the text to count as
  // drawn.
  text.Draw(img.view(), {0, 0, 200, 40}, u"Hello", font, Rgb(0, 0, 255), effects::CaptionAlign::kLeft);
  int ink = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 200; ++x) ink += PixelAt(img.view(), x, y) != Rgb(255, 255, 255);
  }
  EXPECT_GT(ink, 30);
}

}  // namespace
}  // namespace cv::editor
