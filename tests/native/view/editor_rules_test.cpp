/*
 * Checks the editor's decision rules: which save question to ask, which files open and what a drop
 * does, keeping and stepping the recent-files list, default and saved window placement, what
 * closing stores, and toolbar thresholds by monitor width and DPI. The functions take plain facts,
 * and file existence comes in as a callback, here a lambda over a set, so no disk is touched. Each
 * test is a table of cases compared with the expected decision.
 */
#include "core/view/editor_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace cv::view {
namespace {

TEST(SavePrompts, DecisionTable) {
  using M = SaveMoment;
  using P = SavePrompt;
  // PageFacts is built from undo, layer, named and empty in that order, and remind is the
  // RemindSave setting. With remind off nothing is asked. Closing asks only when there is
  // something to undo. A new image asks on undo or layer. Opening asks the same way, and also asks
  // for a never-saved, non-empty capture. A page step asks on undo.
  struct Case {
    M moment;
    bool undo, layer, named, empty, remind;
    P prompt;
  } cases[] = {
      {M::kCloseEditor, true, false, true, false, true, P::kChangedBeforeClose},
      {M::kCloseEditor, false, true, true, false, true, P::kNone},  // a layer alone does not ask on close
      {M::kCloseEditor, false, false, false, false, true, P::kNone},  // an unsaved, unedited capture
      {M::kCloseEditor, true, false, true, false, false, P::kNone},   // RemindSave off
      {M::kNewImage, false, true, false, false, true, P::kChangedBeforeNewImage},
      {M::kNewImage, true, false, false, false, true, P::kChangedBeforeNewImage},
      {M::kNewImage, false, false, false, false, true, P::kNone},
      {M::kOpenOtherFile, true, false, true, false, true, P::kChangedBeforeOpen},
      {M::kOpenOtherFile, false, true, true, false, true, P::kChangedBeforeOpen},
      {M::kOpenOtherFile, false, false, true, false, true, P::kNone},
      {M::kOpenOtherFile, false, false, false, false, true, P::kUnsavedBeforeOpen},  // never-saved capture
      {M::kOpenOtherFile, false, false, false, true, true, P::kNone},                // empty view
      {M::kOpenOtherFile, false, false, false, false, false, P::kNone},
      {M::kStepPage, true, false, true, false, true, P::kChangedBeforePageStep},
      {M::kStepPage, false, false, true, false, true, P::kNone},
      {M::kStepPage, true, false, true, false, false, P::kNone},
  };
  for (const auto& c : cases) {
    PageFacts f{c.undo, c.layer, c.named, c.empty};
    EXPECT_EQ(c.prompt, DecideSavePrompt(c.moment, f, c.remind))
        << static_cast<int>(c.moment) << " undo " << c.undo << " layer " << c.layer << " named " << c.named;
  }
  // A save that a question asked for never closes the editor by itself: before a new capture
  // the capture would be loaded and then closed away.
  for (P p : {P::kChangedBeforeClose, P::kChangedBeforeNewImage, P::kChangedBeforeOpen, P::kUnsavedBeforeOpen,
              P::kChangedBeforePageStep}) {
    EXPECT_TRUE(SaveSuppressesAutoClose(p)) << static_cast<int>(p);
  }
  EXPECT_FALSE(SaveSuppressesAutoClose(P::kNone));
}

TEST(EditorFiles, ExtensionsAndDrops) {
  // Extensions match regardless of case, and only the final name's extension counts, so a dotted
  // folder is ignored while x.png\name and d.png.txt fail.
  for (auto p : {u"a.JPG", u"b.jpe", u"c.Jpeg", u"d.bmp", u"e.gif", u"f.TIF", u"g.tiff", u"h.png", u"i.pcx",
                 u"j.TGA", u"C:\\x.y\\k.png"}) {
    EXPECT_TRUE(HasReadableImageExtension(p)) << std::string(p, p + 1);
  }
  for (auto p : {u"a.pdf", u"b.wmv", u"c", u"C:\\x.png\\name", u"d.png.txt"}) EXPECT_FALSE(HasReadableImageExtension(p));
  EXPECT_TRUE(HasPdfExtension(u"X.PDF"));

  // Only the first file decides: an existing readable image opens in the editor, a PDF goes to the
  // shell, and anything else, including a missing file or an empty list, is refused.
  const std::set<std::u16string> on_disk = {u"a.png", u"b.pdf", u"c.txt"};
  const auto exists = [&](const std::u16string& p) { return on_disk.count(p) > 0; };
  struct Case {
    std::vector<std::u16string> files;
    DropAction action;
  } cases[] = {
      {{u"a.png"}, DropAction::kOpenInEditor},
      {{u"a.png", u"b.pdf"}, DropAction::kOpenInEditor},  // only the first counts
      {{u"b.pdf", u"a.png"}, DropAction::kOpenWithShell},
      {{u"c.txt"}, DropAction::kRefuse},
      {{u"gone.png"}, DropAction::kRefuse},
      {{}, DropAction::kRefuse},
  };
  for (const auto& c : cases) EXPECT_EQ(c.action, DecideDrop(c.files, exists));
}

TEST(RecentFiles, InsertKeepPlaceAndLimit) {
  std::vector<std::u16string> list;
  // Names f1..f9 then f0 are inserted at the front, and the list holds 9, so f1 falls off.
  for (int i = 1; i <= 10; ++i) NoteRecentFile(list, u"C:\\f" + std::u16string(1, u'0' + i % 10) + u".png", true);
  ASSERT_EQ(9u, list.size());
  EXPECT_EQ(u"C:\\f0.png", list.front());  // the newest on top
  EXPECT_EQ(u"C:\\f2.png", list.back());   // the oldest (f1) dropped
  // An existing entry matched without case keeps its position: f0, f9, f8, f7, f6 put F5 at index
  // 5.
  NoteRecentFile(list, u"c:\\F5.PNG", true);  // already listed, ignoring case: keeps its place
  EXPECT_EQ(9u, list.size());
  EXPECT_EQ(u"C:\\f0.png", list.front());
  EXPECT_EQ(5u, *FindRecentFile(list, u"C:\\F5.png"));
  // Passing false empties the list.
  NoteRecentFile(list, u"C:\\new.png", false);
  EXPECT_TRUE(list.empty());
  // The caption is the index plus one, a colon, two spaces and the name without its folder.
  EXPECT_EQ(u"3:  a.png", RecentFileCaption(2, u"C:\\dir\\a.png"));
}

TEST(RecentFiles, PreviousAndNextSkipPdfAndMissingFiles) {
  // Previous moves toward the front and next toward the end, skipping PDFs and files the callback
  // reports missing. The current file is matched without case, and a file not in the list cannot
  // step.
  const std::vector<std::u16string> list = {u"1.png", u"2.pdf", u"3.png", u"4.png", u"5.png"};
  const std::set<std::u16string> missing = {u"4.png"};
  const auto exists = [&](const std::u16string& p) { return missing.count(p) == 0; };
  struct Case {
    const char16_t* current;
    RecentStep step;
    bool enabled;
    std::optional<std::u16string> opens;
  } cases[] = {
      {u"1.png", RecentStep::kPrevious, false, std::nullopt},
      {u"1.png", RecentStep::kNext, true, u"3.png"},  // skips the PDF
      {u"3.png", RecentStep::kNext, true, u"5.png"},  // skips the missing file
      {u"3.png", RecentStep::kPrevious, true, u"1.png"},
      {u"5.png", RecentStep::kNext, false, std::nullopt},
      {u"5.PNG", RecentStep::kPrevious, true, u"3.png"},
      {u"other.png", RecentStep::kNext, false, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.enabled, CanStepRecent(list, c.current, c.step)) << std::string(c.current, c.current + 5);
    EXPECT_EQ(c.opens, StepRecent(list, c.current, c.step, exists)) << std::string(c.current, c.current + 5);
  }
  std::vector<std::u16string> pruned = list;
  // It returns true only when something was removed, so a second pass returns false.
  EXPECT_TRUE(RemoveMissingRecentFiles(pruned, exists));
  EXPECT_EQ(4u, pruned.size());
  EXPECT_FALSE(RemoveMissingRecentFiles(pruned, exists));
}

TEST(EditorGeometry, DefaultSizeFromThePanelsMonitor) {
  struct Case {
    // Both dimensions count: 1600 x 1200 or more gives 1200 x 800, 1599 x 1199 down to 1280 x 768
    // gives 1050 x 500, 1024 x 767 gives 990 x 480, and a width of 1023 gives 770 x 480.
    int mw, mh, w, h;
  } cases[] = {
      {1600, 1200, 1200, 800}, {1599, 1199, 1050, 500}, {1280, 768, 1050, 500},
      {1024, 767, 990, 480},   {1023, 600, 770, 480},   {3840, 2160, 1200, 800},
  };
  for (const auto& c : cases) EXPECT_EQ((Size2{c.w, c.h}), DefaultEditorSize(c.mw, c.mh)) << c.mw << "x" << c.mh;
}

TEST(EditorGeometry, SavedPlacementIsUsedOnlyWhenItStillFits) {
  // The saved fields are x, y, width, height and the desktop width and height it was saved on.
  const IntRect desktop{0, 0, 2304, 800};
  const IntRect monitors[] = {{0, 0, 1280, 800}, {1280, 0, 2304, 600}};
  const IntRect work{0, 0, 1280, 770};
  struct Case {
    SavedEditorGeometry saved;
    size_t panel_monitor;
    bool from_saved;
    IntRect normal;
  } cases[] = {
      {{100, 50, 900, 600, 2304, 800}, 0, true, {100, 50, 1000, 650}},
      {{100, 50, 300, 200, 2304, 800}, 0, true, {100, 50, 500, 450}},      // at least 400
      {{-100, -100, 900, 600, 2304, 800}, 0, true, {-100, -100, 800, 500}},
      {{-101, 50, 900, 600, 2304, 800}, 0, false, {}},                     // too far left
      {{2204, 50, 900, 600, 2304, 800}, 0, false, {}},                     // left at right - 100
      {{100, 50, 900, 600, 1920, 1080}, 0, false, {}},                     // the desktop changed size
      {{1400, 50, 800, 500, 2304, 800}, 0, false, {}},                     // on the other monitor
      {{1400, 50, 800, 500, 2304, 800}, 1, true, {1400, 50, 2200, 550}},
      {{10, 10, 5000, 5000, 2304, 800}, 0, true, {10, 10, 2314, 810}},     // limited to the desktop
  };
  for (const auto& c : cases) {
    const EditorPlacement p = PlaceEditor(c.saved, desktop, monitors, c.panel_monitor, work, 1280);
    EXPECT_EQ(c.from_saved, p.from_saved) << c.saved.x << "," << c.saved.y;
    if (c.from_saved) {
      EXPECT_EQ(c.normal, p.normal) << c.saved.x << "," << c.saved.y;
    } else {
      EXPECT_EQ((IntRect{115, 135, 1165, 635}), p.normal);  // 1050 x 500 centred in the work area
    }
  }
  SavedEditorGeometry maximized;
  maximized.maximized = true;
  // A saved maximized flag is kept, and with nothing saved a last argument of 1000, below 1024,
  // also maximizes.
  EXPECT_TRUE(PlaceEditor(maximized, desktop, monitors, 0, work, 1280).maximized);
  EXPECT_TRUE(PlaceEditor(SavedEditorGeometry{}, desktop, monitors, 0, work, 1000).maximized);
  EXPECT_FALSE(PlaceEditor(SavedEditorGeometry{}, desktop, monitors, 0, work, 1024).maximized);
}

TEST(EditorGeometry, WhatClosingStores) {
  const IntRect desktop{0, 0, 1920, 1080};
  struct Case {
    IntRect normal;
    bool stored;
  } cases[] = {
      {{10, 20, 810, 620}, true},   {{-100, -100, 500, 500}, true}, {{-101, 0, 500, 500}, false},
      {{0, -101, 500, 500}, false}, {{0, 0, 100, 500}, false},      {{0, 0, 500, 100}, false},
  };
  for (const auto& c : cases) {
    // Maximized is always passed through. The rect is stored only when left and top are at least
    // -100 and the size is not as small as 100, and it records the desktop size.
    const StoredEditorGeometry s = GeometryToStore(c.normal, true, desktop);
    EXPECT_TRUE(s.maximized);
    EXPECT_EQ(c.stored, s.rect.has_value()) << c.normal.left << "," << c.normal.top;
    if (s.rect) {
      EXPECT_EQ(c.normal.width(), s.rect->width);
      EXPECT_EQ(1920, s.rect->screen_width);
      EXPECT_EQ(1080, s.rect->screen_height);
    }
  }
}

TEST(EditorToolbar, AdaptsToMonitorAndDpi) {
  // At 96 DPI Resize needs a width of at least 1024, but at 120 DPI it needs more than 1024. The
  // caption and office buttons need 1024.
  EXPECT_TRUE(ShowResizeButton(1024, 96));
  EXPECT_FALSE(ShowResizeButton(1024, 120));  // a 1024-pixel monitor at 120 DPI hides Resize and E-mail
  EXPECT_TRUE(ShowResizeButton(1025, 120));
  EXPECT_FALSE(ShowResizeButton(800, 96));
  EXPECT_FALSE(ShowCaptionAndOfficeButtons(1023));
  EXPECT_TRUE(ShowCaptionAndOfficeButtons(1024));
  struct Case {
    int dpi;
    bool vista;
    int spotlight, blur;
  } cases[] = {
      {96, true, 1120, 1060},  {96, false, 1090, 1040},  {120, true, 1200, 1120}, {143, false, 1160, 1100},
      {144, true, 1320, 1230}, {500, false, 1260, 1180}, {72, true, 1090, 1040},  {501, true, 1090, 1040},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.spotlight, SpotlightThreshold(c.dpi, c.vista)) << c.dpi;
    EXPECT_EQ(c.blur, BlurThreshold(c.dpi, c.vista)) << c.dpi;
  }
}

}  // namespace
}  // namespace cv::view
