#include "core/batch/image_list.h"

#include <gtest/gtest.h>

namespace cv {
namespace {

TEST(ImageList, TakesTheFilterExtensionsInAnyCaseSortedByName) {
  const std::vector<std::u16string> added =
      FilesToAdd({u"C:\\b\\Zeta.PNG", u"C:\\b\\notes.txt", u"C:\\b\\alpha.jpe", u"C:\\b\\Beta.tiff", u"C:\\b\\x.jp",
                  u"C:\\b\\noext", u"C:\\b\\m.Tga"});
  EXPECT_EQ(added, (std::vector<std::u16string>{u"C:\\b\\alpha.jpe", u"C:\\b\\Beta.tiff", u"C:\\b\\m.Tga",
                                                u"C:\\b\\Zeta.PNG"}));
}

TEST(ImageList, DragGapAndMove) {
  // Left half of item 2 marks the gap before it, right half after it, behind the last the end.
  EXPECT_EQ(InsertionGap(2, 5, 10, 170), 2);
  EXPECT_EQ(InsertionGap(2, 5, 100, 170), 3);
  EXPECT_EQ(InsertionGap(5, 5, 0, 170), 5);

  struct Case {
    std::vector<bool> selected;
    int gap;
    std::vector<int> order;
  };
  const Case cases[] = {
      {{false, true, false, true, false}, 0, {1, 3, 0, 2, 4}},   // to the front, keeping their order
      {{true, false, true, false, false}, 5, {1, 3, 4, 0, 2}},   // to the end
      {{false, true, false, false, false}, 4, {0, 2, 3, 1, 4}},  // before item 4
      {{false, true, true, false, false}, 2, {0, 1, 2, 3, 4}},   // into their own gap: nothing moves
      {{false, false, false}, 1, {0, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveSelectedTo(c.selected, c.gap), c.order) << c.gap;
}

TEST(ImageList, CaptionWidthAndPdfProposal) {
  EXPECT_EQ(ImageCountCaption(0), u"0 个图");
  EXPECT_EQ(ImageCountCaption(1), u"1 个图");
  EXPECT_EQ(ImageCountCaption(12), u"12 个图像");

  EXPECT_EQ(BatchWindowWidth(1024, 850), 824);
  EXPECT_EQ(BatchWindowWidth(800, 850), 750);
  EXPECT_EQ(BatchWindowWidth(1280, 850), 853);
  EXPECT_EQ(BatchWindowWidth(1280, 800), 853);
  EXPECT_EQ(BatchWindowWidth(1100, 850), 850);
  EXPECT_EQ(BatchWindowWidth(1920, 850), 1024);

  EXPECT_TRUE(ProposesLastPdf(u"D:\\out\\last.PDF"));
  EXPECT_FALSE(ProposesLastPdf(u""));
  EXPECT_FALSE(ProposesLastPdf(u"D:\\out\\last.pdf.bak"));
}

}  // namespace
}  // namespace cv
