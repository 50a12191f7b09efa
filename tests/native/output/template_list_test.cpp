/*
 * Checks how a stored template-list setting becomes the list the dialog shows, and how the generic
 * editable list keeps its selection through edits. The first test feeds each stored string both to
 * PrepareTemplateList on a settings object and to ParseTemplateList on the value read back from
 * those settings, and expects the same list from both. The second test runs one list through a
 * fixed sequence of edits, where each step relies on the selection the previous step left.
 */
#include "core/output/template_list.h"

#include <gtest/gtest.h>

#include "core/base/utf.h"
#include "core/output/editable_list.h"

namespace cv {
namespace {

using Lines = std::vector<std::u16string>;

TEST(TemplateList, DefaultsAndUserNameEntryWhenTheDialogFills) {
  struct Case {
    const char* what;
    std::u16string stored;
    Lines prepared;
  };
  // Empty or whitespace-only input yields the four defaults. Otherwise the lines are kept, and the
  // %USERNAME% entry is appended only when no line already contains %USERNAME% anywhere.
  const Case cases[] = {
      {"empty gets the four defaults", u"",
       {u"$Y-$M-$D_$H$N$S", u"ScreenShot#####", u"$Y-$M-$D_#####", u"%USERNAME%_$Y-$M-$D_$H$N$S"}},
      {"blank lines only count as empty", u"\r\n  \r\n",
       {u"$Y-$M-$D_$H$N$S", u"ScreenShot#####", u"$Y-$M-$D_#####", u"%USERNAME%_$Y-$M-$D_$H$N$S"}},
      {"no user name: appended", u"a#\r\nb", {u"a#", u"b", u"%USERNAME%_$Y-$M-$D_$H$N$S"}},
      {"user name anywhere: left alone", u"x_%USERNAME%_#\r\ny", {u"x_%USERNAME%_#", u"y"}},
  };
  for (const Case& c : cases) {
    TProgramSettings s;
    s.Set(prog::TemplateList, c.stored);
    EXPECT_EQ(PrepareTemplateList(s), c.prepared) << c.what;
    // The same list must come out whether it is prepared from the settings or parsed from the
    // stored string read back from them.
    EXPECT_EQ(ParseTemplateList(s.Get(prog::TemplateList)), c.prepared) << c.what;
  }
  EXPECT_EQ(FormatTemplateList(Lines{u"a", u"b"}), u"a\r\nb");
  // Surrounding spaces are trimmed, and a template that trims to nothing tests false.
  EXPECT_EQ(AcceptedTemplate(u"  Shot_##  "), u"Shot_##");
  EXPECT_FALSE(AcceptedTemplate(u" \t "));
}

TEST(EditableList, SelectionFollowsEveryEdit) {
  EditableList<std::u16string> list(Lines{u"a", u"b", u"c"});
  // A non-empty list starts with its first item selected and counts as unchanged.
  EXPECT_EQ(list.selected(), 0);
  EXPECT_FALSE(list.CanMoveUp());
  EXPECT_TRUE(list.CanMoveDown());
  EXPECT_FALSE(list.changed());

  // MoveDown swaps the selected item with the next one, and the selection follows the item to
  // index 1, so the list is now changed.
  EXPECT_TRUE(list.MoveDown());
  EXPECT_EQ(list.items(), (Lines{u"b", u"a", u"c"}));
  EXPECT_EQ(list.selected(), 1);
  EXPECT_TRUE(list.changed());

  list.Select(2);
  // At the last index MoveDown refuses and leaves the items as they are.
  EXPECT_FALSE(list.MoveDown());
  EXPECT_TRUE(list.RemoveSelected());  // the last one: the previous takes the selection
  EXPECT_EQ(list.items(), (Lines{u"b", u"a"}));
  EXPECT_EQ(list.selected(), 1);

  list.Select(0);
  EXPECT_TRUE(list.RemoveSelected());  // otherwise the next one
  EXPECT_EQ(list.items(), (Lines{u"a"}));
  EXPECT_EQ(list.selected(), 0);
  EXPECT_TRUE(list.ReplaceSelected(u"z"));
  EXPECT_TRUE(list.RemoveSelected());
  // Removing the only item leaves no selection (-1). From then on CanEdit and CanRemove are false,
  // and Replace and Remove report failure.
  EXPECT_EQ(list.selected(), -1);
  EXPECT_FALSE(list.CanEdit());
  EXPECT_FALSE(list.CanRemove());
  EXPECT_FALSE(list.ReplaceSelected(u"y"));
  EXPECT_FALSE(list.RemoveSelected());

  // Add selects the item it adds, here index 0 of the emptied list.
  list.Add(u"n");
  EXPECT_EQ(list.items(), (Lines{u"n"}));
  EXPECT_EQ(list.selected(), 0);

  EditableList<std::u16string> empty(Lines{});
  EXPECT_EQ(empty.selected(), -1);
  // Selecting an index beyond the end of an empty list keeps the selection at -1.
  empty.Select(3);
  EXPECT_EQ(empty.selected(), -1);
  EXPECT_FALSE(empty.MoveUp());
}

}  // namespace
}  // namespace cv
