/*
 * Tests the name chosen for a new folder and the trimming of a chosen path. For a new folder, the
 * base name is tried first, then numbered copies from (2) upwards, against a supplied existence
 * check. A chosen path loses its closing backslash unless it is a drive root.
 */
#include "core/app/folder_browser.h"

#include <gtest/gtest.h>

#include <set>

namespace cv {
namespace {

TEST(FolderBrowser, NewFolderTakesTheFirstFreeName) {
  struct Case {
    std::u16string parent;
    std::set<std::u16string> existing;
    std::optional<std::u16string> made;
  };
  const Case cases[] = {
      {u"C:\\Shots", {}, u"C:\\Shots\\新建文件夹"},
      {u"C:\\Shots\\", {u"C:\\Shots\\新建文件夹", u"C:\\Shots\\新建文件夹 (2)"}, u"C:\\Shots\\新建文件夹 (3)"},
      {u"D:\\", {u"D:\\新建文件夹"}, u"D:\\新建文件夹 (2)"},
  };
  for (const auto& c : cases) {
    // A parent given with a closing backslash still gets exactly one separator before the name.
    EXPECT_EQ(NewFolderPath(c.parent, [&](const std::u16string& p) { return c.existing.count(p) > 0; }), c.made);
  }
  // All 201 names taken: nothing is made.
  EXPECT_EQ(NewFolderPath(u"C:\\Full", [](const std::u16string&) { return true; }), std::nullopt);
}

TEST(FolderBrowser, ChosenPathLosesItsClosingBackslashButADriveKeepsIt) {
  EXPECT_EQ(ChosenFolderPath(u"C:\\Shots\\"), u"C:\\Shots");
  EXPECT_EQ(ChosenFolderPath(u"C:\\Shots"), u"C:\\Shots");
  EXPECT_EQ(ChosenFolderPath(u"C:\\"), u"C:\\");
}

}  // namespace
}  // namespace cv
