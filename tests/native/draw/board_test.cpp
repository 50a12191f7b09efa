// The board document against a stand-in image page: writing back on OK, coming back to the same
// objects, Cancel leaving a stored record as it was, and the commands' undo steps.
#include <gtest/gtest.h>

#include <cstring>

#include "core/draw/board.h"
#include "core/draw/record.h"
#include "core/undo/undo_stack.h"

namespace cv::draw {
namespace {

Image White(int w, int h) {
  Image im = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  std::memset(im.pixels(), 255, im.size_bytes());
  return im;
}

Bgra At(const Image& im, int x, int y) { return PixelAt(im, x, y); }

// The image page as the board sees it: its picture and its undo stack.
class FakePage final : public PageSide {
 public:
  explicit FakePage(Image im) : image_(std::move(im)) {}
  Image& image() override { return image_; }
  Status SaveUndoStep(const std::string& caption) override { return undo.SaveStep(caption, image_.view()); }
  std::vector<std::string> undo_captions() const override { return undo.undo_captions(); }
  void SetUndoCaption(size_t i, std::string c) override { undo.SetUndoCaption(i, std::move(c)); }
  void ClearRedo() override { undo.ClearRedo(); }
  Result<Image> TopUndoImage() const override { return undo.TopUndoImage(image_.view()); }
  void DropTopUndoStep() override { undo.DropTopUndo(); }
  undo::UndoStack undo;

 private:
  Image image_;
};

Object RedRect(int x, int y) {
  Object o;
  o.shape = Shape::kBox;
  o.x1 = x, o.y1 = y, o.x2 = x + 150, o.y2 = y + 50;
  o.pen_colour = 0x0000FF;
  o.pen_width = 3;
  o.shadow = Shadow{true, {2, 2, 3, 100}};
  return o;
}

bool IsWhite(Bgra p) { return p.r == 255 && p.g == 255 && p.b == 255; }

TEST(DrawBoard, OkWritesOnceAndReEditingReplacesTheTopStep) {
  FakePage page(White(400, 300));
  RecordList records;
  {
    Board board;
    ASSERT_TRUE(board.Open(page, records));
    board.Shown();
    // OK without a change writes nothing and adds no step.
    EXPECT_FALSE(board.WriteBack(page, records, 1, false).value());
    EXPECT_EQ(page.undo.undo_count(), 0u);
    ASSERT_TRUE(board.AddObject(RedRect(100, 100)).ok());
    EXPECT_TRUE(board.WriteBack(page, records, 1000, false).value());
  }
  ASSERT_EQ(page.undo.undo_count(), 1u);
  EXPECT_EQ(*page.undo.top_undo_caption(), "17688_1000");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].key, "17688_1000");
  EXPECT_EQ(records[0].record->base, nullptr);  // the background did not change
  // The rectangle is in the image: its outline red, its shadow grey below right, white elsewhere.
  const Bgra edge = At(page.image(), 100, 125);
  EXPECT_EQ(edge.r, 255);
  EXPECT_LT(edge.g, 10);
  EXPECT_TRUE(IsWhite(At(page.image(), 175, 125)));   // inside the outline
  EXPECT_FALSE(IsWhite(At(page.image(), 252, 153)));  // the shadow beyond the lower right
  EXPECT_TRUE(IsWhite(At(page.image(), 50, 50)));

  // D again: the same object is editable, the background is the image without it.
  {
    Board board;
    ASSERT_TRUE(board.Open(page, records));
    EXPECT_TRUE(board.re_editing());
    board.Shown();
    ASSERT_TRUE(board.LoadRecordObjects());
    ASSERT_EQ(board.objects().size(), 1u);
    EXPECT_EQ(board.objects()[0].x1, 100);
    EXPECT_FALSE(board.changed());
    EXPECT_TRUE(IsWhite(At(board.background(), 100, 125)));
    board.SelectAll();
    ASSERT_TRUE(board.DeleteSelected());
    EXPECT_TRUE(board.WriteBack(page, records, 2000, false).value());
  }
  // The top step was renamed, not added to; the image is white again.
  ASSERT_EQ(page.undo.undo_count(), 1u);
  EXPECT_EQ(*page.undo.top_undo_caption(), "17688_2000");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].key, "17688_2000");
  for (int y = 0; y < 300; y += 7)
    for (int x = 0; x < 400; x += 7) ASSERT_TRUE(IsWhite(At(page.image(), x, y))) << x << "," << y;
}

TEST(DrawBoard, ScrollPlaceIsSharedWithThePage) {
  // The board at its zoom opens on the area the page's view shows.
  struct Open {
    ViewPlace page;
    double board_zoom;
    Point board;
  };
  for (const Open& c : {Open{{1, 120, 340}, 1, {120, 340}}, Open{{2, 120, 340}, 1, {60, 170}},
                        Open{{0.5, 30, 50}, 1, {60, 100}}, Open{{2, 120, 340}, 4, {240, 680}},
                        Open{{1, 0, 0}, 1, {0, 0}}}) {
    const Point p = BoardScrollFor(c.page, c.board_zoom);
    EXPECT_EQ(p.x, c.board.x) << c.page.zoom << " " << c.board_zoom;
    EXPECT_EQ(p.y, c.board.y) << c.page.zoom << " " << c.board_zoom;
  }
  // After OK the page's view, at 100 %, goes where the board is; not from a board below 100 %.
  struct Ok {
    Point board;
    double board_zoom;
    std::optional<Point> page;
  };
  for (const Ok& c : {Ok{{120, 340}, 1, Point{120, 340}}, Ok{{400, 800}, 4, Point{100, 200}},
                      Ok{{300, 30}, 2, Point{150, 15}}, Ok{{100, 100}, 0.5, std::nullopt}}) {
    const auto p = SourceScrollAfterOk(c.board, c.board_zoom);
    ASSERT_EQ(p.has_value(), c.page.has_value()) << c.board_zoom;
    if (p) {
      EXPECT_EQ(p->x, c.page->x) << c.board_zoom;
      EXPECT_EQ(p->y, c.page->y) << c.board_zoom;
    }
  }
}

TEST(DrawBoard, CancelLeavesTheRecordAsItWas) {
  FakePage page(White(200, 100));
  RecordList records;
  {
    Board board;
    ASSERT_TRUE(board.Open(page, records));
    board.Shown();
    ASSERT_TRUE(board.AddObject(RedRect(10, 10)).ok());
    ASSERT_TRUE(board.AddObject(RedRect(20, 20)).ok());
    ASSERT_TRUE(board.WriteBack(page, records, 5, false).value());
  }
  Record& rec = *records[0].record;
  const std::vector<uint8_t> objects_before = rec.objects;
  const size_t steps_before = rec.undo->size();
  const int index_before = rec.undo_index;
  ASSERT_EQ(steps_before, 2u);
  {
    Board board;
    ASSERT_TRUE(board.Open(page, records));
    board.Shown();
    ASSERT_TRUE(board.LoadRecordObjects());
    EXPECT_EQ(rec.undo, nullptr);  // the board holds the history while it is open
    // Undo into the earlier visit, then a change: earlier steps get parked.
    ASSERT_TRUE(board.Undo());
    ASSERT_TRUE(board.Undo());
    EXPECT_TRUE(board.objects().empty());
    ASSERT_TRUE(board.AddObject(RedRect(50, 50)).ok());
    board.Cancel();
  }
  ASSERT_NE(rec.undo, nullptr);
  EXPECT_EQ(rec.undo->size(), steps_before);
  EXPECT_EQ(rec.undo_index, index_before);
  EXPECT_EQ(rec.objects, objects_before);
  // And a later visit finds the same two objects and can undo to the first.
  Board again;
  ASSERT_TRUE(again.Open(page, records));
  again.Shown();
  ASSERT_TRUE(again.LoadRecordObjects());
  EXPECT_EQ(again.objects().size(), 2u);
  ASSERT_TRUE(again.Undo());
  EXPECT_EQ(again.objects().size(), 1u);
}

TEST(DrawBoard, BackgroundChangeIsStoredAsBase) {
  FakePage page(White(50, 40));
  ASSERT_TRUE(page.SaveUndoStep("Resize"));  // an earlier operation of the editor
  RecordList records;
  Board board;
  ASSERT_TRUE(board.Open(page, records));
  EXPECT_FALSE(board.re_editing());
  board.Shown();
  ASSERT_TRUE(board.FloodFill(3, 3, 0x00FF00));
  ASSERT_TRUE(board.WriteBack(page, records, 9, false).value());
  ASSERT_NE(records[0].record->base, nullptr);
  EXPECT_EQ(At(*records[0].record->base, 49, 39).g, 255);
  EXPECT_EQ(At(*records[0].record->base, 49, 39).r, 0);
  EXPECT_EQ(At(page.image(), 10, 10).r, 0);
  // The step below the new one is marked with the key.
  const auto captions = page.undo.undo_captions();
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_EQ(captions[0], "Resize*17688_9");
  EXPECT_EQ(captions[1], "17688_9");
}

TEST(DrawBoard, CommandsAndStampNumbers) {
  Board board;
  Image bg = White(100, 100);
  ASSERT_TRUE(board.SetBackground(bg.view()));
  EXPECT_EQ(board.NextStampNumber(), 1);
  Object stamp;
  stamp.shape = Shape::kImage;
  stamp.number = true;
  for (int v : {1, 2, 3}) {
    stamp.number_value = v;
    ASSERT_TRUE(board.AddObject(stamp).ok());
  }
  EXPECT_EQ(board.NextStampNumber(), 4);
  board.Select(2, false);
  ASSERT_TRUE(board.DeleteSelected());
  EXPECT_EQ(board.NextStampNumber(), 3);  // highest remaining 2, plus 1
  ASSERT_TRUE(board.Undo());
  EXPECT_EQ(board.objects().size(), 3u);
  ASSERT_TRUE(board.Redo());
  EXPECT_EQ(board.objects().size(), 2u);

  // Z-order and flattening.
  ASSERT_TRUE(board.BringToFront(0));
  EXPECT_EQ(board.objects().back().number_value, 1);
  ASSERT_TRUE(board.SendToBack(1));
  EXPECT_EQ(board.objects().front().number_value, 1);
  Object box = RedRect(10, 10);
  box.shadow.enabled = false;
  ASSERT_TRUE(board.AddObject(box).ok());
  ASSERT_TRUE(board.Flatten({2}));
  EXPECT_EQ(board.objects().size(), 2u);
  EXPECT_TRUE(board.background_changed());
  EXPECT_EQ(At(board.background(), 10, 30).r, 255);
  EXPECT_EQ(At(board.background(), 10, 30).g, 0);
  ASSERT_TRUE(board.Undo());
  EXPECT_EQ(board.objects().size(), 3u);
  EXPECT_EQ(At(board.background(), 10, 30).g, 255);

  // Moves and resizes by key.
  board.Select(2, false);
  ASSERT_TRUE(board.MoveSelected(1, 0));
  EXPECT_EQ(board.objects()[2].x1, 11);
  ASSERT_TRUE(board.ResizeSelected(1, 0));
  EXPECT_EQ(board.objects()[2].width(), 151);
}

}  // namespace
}  // namespace cv::draw
