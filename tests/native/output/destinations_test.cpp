/*
 * Checks the table of capture destinations and the output menu derived from settings. It covers
 * the code-to-destination mapping, captions and hints, preconditions, how a stored destination
 * code is read back, which menu items are shown or checked, delay captions, heading colours, and
 * the office window-class and send-to lookups. Most tests write a few values into a fresh
 * TProgramSettings, call one function and compare its result. For the two refresh functions they
 * also compare the value written back into the setting.
 */
#include "core/output/destinations.h"

#include <gtest/gtest.h>

#include "core/base/utf.h"
#include "core/output/office_targets.h"

namespace cv {
namespace {

// Converts to UTF-8 so expected captions can be written as narrow literals and shown readably when
// a check fails.
std::string U8(std::u16string_view s) { return Utf16ToUtf8(s); }

TEST(Destinations, CodesCaptionsAndImages) {
  // There are 11 destinations, numbered 0 through 10. DestinationFromCode accepts exactly that
  // range, and each destination's image index is its code plus 10.
  ASSERT_EQ(Destinations().size(), 11u);
  for (int32_t code = 0; code < kDestinationCount; ++code) {
    const auto d = DestinationFromCode(code);
    ASSERT_TRUE(d);
    EXPECT_EQ(static_cast<int32_t>(DestinationDetails(*d).code), code);
    EXPECT_EQ(DestinationImage(*d), 10 + code);
  }
  EXPECT_FALSE(DestinationFromCode(-1));
  EXPECT_FALSE(DestinationFromCode(11));

  // The tray words two captions differently.
  EXPECT_EQ(U8(DestinationDetails(Destination::kAutoSave).toolbarCaption), "到文件（自动保存）");
  // The tray caption uses ASCII brackets with a leading space, where the toolbar caption uses
  // full-width ones.
  EXPECT_EQ(U8(DestinationDetails(Destination::kAutoSave).trayCaption), "到文件 (自动保存)");
  EXPECT_EQ(U8(DestinationDetails(Destination::kDraw).trayCaption), "到绘画（跳过编辑器）");
  // A destination without a separate tray wording gives the same text in both places.
  EXPECT_EQ(DestinationDetails(Destination::kFtp).toolbarCaption, DestinationDetails(Destination::kFtp).trayCaption);
  EXPECT_EQ(U8(OutputButtonHint(Destination::kFtp)), "输出 -> 到网络 (FTP)");

  EXPECT_EQ(PreconditionOf(Destination::kAutoSave), DestinationPrecondition::kAutoSaveFolder);
  EXPECT_EQ(PreconditionOf(Destination::kFtp), DestinationPrecondition::kFtpServer);
  EXPECT_EQ(PreconditionOf(Destination::kWord), DestinationPrecondition::kNone);
}

TEST(Destinations, StoredCodeAsTheMenusShowIt) {
  struct Case {
    int32_t stored;
    std::u16string server;
    Destination refreshed;
    Destination atStart;
  };
  // Code 8 holds only when the FTP server is non-blank after trimming, so blank and
  // whitespace-only servers give the editor. Code 9 survives a refresh but becomes the editor at
  // start. Codes outside 0..10 become the editor.
  const Case cases[] = {
      {8, u"", Destination::kEditor, Destination::kEditor},
      {8, u"  \t", Destination::kEditor, Destination::kEditor},
      {8, u" ftp.example.org ", Destination::kFtp, Destination::kFtp},
      {9, u"", Destination::kDraw, Destination::kEditor},
      {3, u"", Destination::kAutoSave, Destination::kAutoSave},
      {11, u"x", Destination::kEditor, Destination::kEditor},
      {-1, u"x", Destination::kEditor, Destination::kEditor},
  };
  for (const Case& c : cases) {
    TProgramSettings s;
    s.Set(prog::FTPServer, c.server);
    s.Set(prog::CaptureDestination, c.stored);
    EXPECT_EQ(RefreshDestination(s), c.refreshed) << c.stored;
    // Both functions write the destination they settle on back into the setting, which is why it
    // is reset before the second call.
    EXPECT_EQ(s.Get(prog::CaptureDestination), static_cast<int32_t>(c.refreshed));
    s.Set(prog::CaptureDestination, c.stored);
    EXPECT_EQ(DestinationAtStart(s), c.atStart) << c.stored;
    EXPECT_EQ(s.Get(prog::CaptureDestination), static_cast<int32_t>(c.atStart));
  }
}

TEST(OutputMenu, ItemsHiddenAndCheckedByDestination) {
  struct Case {
    int32_t destination;
    bool copyVisible;
    bool previewVisible;
  };
  // In these cases the copy item is hidden only for code 1, and the preview item only for codes 0
  // and 9. The check marks follow their settings whether or not the item is shown.
  const Case cases[] = {{0, true, false}, {1, false, true}, {3, true, true}, {9, true, false}, {10, true, true}};
  for (const Case& c : cases) {
    TProgramSettings s;
    s.Set(prog::CaptureDestination, c.destination);
    s.Set(prog::AutoCopyToClipboard, true);
    s.Set(prog::PreviewInEditor, true);
    s.Set(prog::DisplayMouseCursor, true);
    const OutputMenuState m = ComputeOutputMenuState(s);
    EXPECT_EQ(static_cast<int32_t>(m.destination), c.destination);
    EXPECT_EQ(m.copyToClipboardVisible, c.copyVisible) << c.destination;
    EXPECT_EQ(m.previewVisible, c.previewVisible) << c.destination;
    EXPECT_TRUE(m.copyToClipboardChecked);
    EXPECT_TRUE(m.previewChecked);
    EXPECT_TRUE(m.includeMouseChecked);
    // The draw item stays hidden for every destination tried here.
    EXPECT_FALSE(m.drawItemVisible);
  }
}

TEST(OutputMenu, EffectsCheckedOnlyWithAnEffectChosen) {
  struct Case {
    bool useEffects, shadow, frame, watermark;
    bool checked;
  };
  // effectsChecked needs UseEffects on and at least one effect chosen. With UseEffects off, all
  // effects on still leave it unchecked.
  const Case cases[] = {
      {false, true, true, true, false},
      {true, false, false, false, false},
      {true, true, false, false, true},
      {true, false, true, false, true},
      {true, false, false, true, true},
  };
  for (const Case& c : cases) {
    TProgramSettings s;
    s.Set(prog::UseEffects, c.useEffects);
    s.Set(prog::UseDropShadow, c.shadow);
    s.Set(prog::UseFrame, c.frame);
    // Torn and fade edges are held off, so only the three varied effects decide the result.
    s.Set(prog::UseTornEdge, false);
    s.Set(prog::UseFadeEdge, false);
    s.Set(prog::UseWatermark, c.watermark);
    EXPECT_EQ(ComputeOutputMenuState(s).effectsChecked, c.checked);
  }
  TProgramSettings s;
  s.Set(prog::UseCaption, true);
  EXPECT_TRUE(ComputeOutputMenuState(s).captionChecked);
}

TEST(OutputMenu, DelayCaptionsAndHeadings) {
  // Zero seconds has its own caption. Other counts are the number followed by a unit.
  EXPECT_EQ(U8(DelayItemCaption(0)), "无延迟");
  EXPECT_EQ(U8(DelayItemCaption(1)), "1 秒钟");
  EXPECT_EQ(U8(DelayItemCaption(10)), "10 秒钟");
  EXPECT_EQ(U8(DelaySubmenuCaption(0)), "捕捉前延迟");
  // The submenu heading adds the delay in brackets only when it is above zero.
  EXPECT_EQ(U8(DelaySubmenuCaption(1)), "捕捉前延迟 ( 1 秒钟 )");
  EXPECT_EQ(U8(DelaySubmenuCaption(7)), "捕捉前延迟 ( 7 秒钟 )");

  TProgramSettings s;
  s.Set(prog::DelayBeforeCapture, 3);
  OutputMenuState m = ComputeOutputMenuState(s);
  EXPECT_EQ(m.delaySeconds, 3);
  // Any non-zero delay checks the submenu.
  EXPECT_TRUE(m.delaySubmenuChecked);
  s.Set(prog::DelayBeforeCapture, 0);
  m = ComputeOutputMenuState(s);
  EXPECT_FALSE(m.delaySubmenuChecked);
  EXPECT_EQ(U8(m.delaySubmenuCaption), "捕捉前延迟");

  // Skins 2, 4 and 5 share one heading colour, and 0, 1 and 3 share the other.
  for (int32_t skin : {2, 4, 5}) EXPECT_EQ(OutputMenuHeadingColour(skin), 0xC56A31);
  for (int32_t skin : {1, 3, 0}) EXPECT_EQ(OutputMenuHeadingColour(skin), 0x646464);
}

TEST(Office, WindowClassesAndSendToTargets) {
  EXPECT_EQ(OfficeWindowClasses(OfficeApp::kWord), std::vector<std::u16string>{u"OpusApp"});
  EXPECT_EQ(OfficeWindowClasses(OfficeApp::kExcel), std::vector<std::u16string>{u"XLMAIN"});
  const auto pp = OfficeWindowClasses(OfficeApp::kPowerPoint);
  // The kPowerPoint list holds nine class names in a fixed order, and the test pins the first and
  // the last three.
  ASSERT_EQ(pp.size(), 9u);
  EXPECT_EQ(pp.front(), u"PP9FrameClass");
  EXPECT_EQ(pp[6], u"PP15FrameClass");
  EXPECT_EQ(pp[7], u"PPTFrameClass");
  EXPECT_EQ(pp[8], u"PP97FrameClass");
  EXPECT_EQ(OfficeAppDetails(OfficeApp::kExcel).progId, u"Excel.Application");
  EXPECT_FALSE(OfficeAppDetails(OfficeApp::kExcel).activates);
  // Setting values 1 and 3 map to targets, while 4 maps to none.
  EXPECT_EQ(SendToTargetFromSetting(1), SendToTarget::kPowerPoint);
  EXPECT_EQ(SendToTargetFromSetting(3), SendToTarget::kExcel);
  EXPECT_FALSE(SendToTargetFromSetting(4));
}

}  // namespace
}  // namespace cv
