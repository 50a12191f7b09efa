// The board's undo list: its index rules, earlier visits and parked steps, shared backgrounds and
// its memory budget.
#include <gtest/gtest.h>

#include <cstring>

#include "core/draw/undo_list.h"

namespace cv::draw {
namespace {

SharedObjects List(int n) {
  auto l = std::make_shared<ObjectList>(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) (*l)[i].x1 = i;
  return l;
}

SharedImage Background(int w, int h) {
  return std::make_shared<const Image>(std::move(Image::Create(w, h, PixelFormat::kBgr24).value()));
}

size_t Count(const UndoStep* s) { return s && s->objects ? s->objects->size() : 99; }

TEST(DrawUndoList, IndexRules) {
  UndoList u;
  EXPECT_FALSE(u.can_undo());
  EXPECT_EQ(u.index(), -1);
  ASSERT_TRUE(u.Save(List(0), nullptr, false));  // before adding object 1
  ASSERT_TRUE(u.Save(List(1), nullptr, false));  // before adding object 2
  EXPECT_EQ(u.index(), 2);
  EXPECT_TRUE(u.can_undo());
  EXPECT_FALSE(u.can_redo());
  // Undo from the end first keeps the state now (two objects), then steps back to one.
  EXPECT_EQ(Count(u.Undo(List(2), nullptr)), 1u);
  EXPECT_EQ(u.size(), 3u);
  EXPECT_EQ(u.index(), 1);
  EXPECT_TRUE(u.can_redo());
  EXPECT_EQ(Count(u.Undo(List(1), nullptr)), 0u);
  EXPECT_FALSE(u.can_undo());
  EXPECT_EQ(Count(u.Redo()), 1u);
  EXPECT_EQ(Count(u.Redo()), 2u);
  EXPECT_FALSE(u.can_redo());
  EXPECT_EQ(u.Redo(), nullptr);
  // A change after undo drops the redo steps.
  u.Undo(List(2), nullptr);
  ASSERT_TRUE(u.Save(List(1), nullptr, false));
  EXPECT_EQ(u.size(), 2u);
  EXPECT_EQ(u.index(), 2);
  EXPECT_FALSE(u.can_redo());
}

TEST(DrawUndoList, BackgroundsAreKeptOnceChangedAndShared) {
  UndoList u;
  const SharedImage before = Background(400, 300);
  ASSERT_TRUE(u.Save(List(0), before, false));
  EXPECT_EQ(u.step(0).background, nullptr);  // an object change leaves the background alone
  ASSERT_TRUE(u.Save(List(0), before, true));  // before a flood fill
  EXPECT_TRUE(u.step(1).changed_background);
  const SharedImage filled = Background(400, 300);
  // Every later step keeps the background too, but shares it rather than copying.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(u.Save(List(i), filled, false));
  EXPECT_TRUE(u.step(5).changed_background);
  EXPECT_EQ(u.step(5).background.get(), filled.get());
  EXPECT_LT(u.memory_bytes(), 2 * filled->size_bytes() + 100000);
  EXPECT_TRUE(u.any_changed_background_up_to_index());
  // Undo from the end keeps the background with the state now.
  const UndoStep* s = u.Undo(List(20), filled);
  ASSERT_NE(s, nullptr);
  EXPECT_NE(u.step(u.size() - 1).background, nullptr);
}

TEST(DrawUndoList, BudgetDropsTheOldestSteps) {
  UndoList u(UndoBudget{200, 3 * 400 * 300 * 3 + 50000});
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(u.Save(List(i), Background(400, 300), true));
  EXPECT_LE(u.size(), 3u);
  EXPECT_GE(u.size(), 1u);
  EXPECT_EQ(u.index(), static_cast<int>(u.size()));
  EXPECT_EQ(u.step(u.size() - 1).objects->size(), 9u);  // the newest is kept
  UndoList few(UndoBudget{4, size_t{1} << 30});
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(few.Save(List(i), nullptr, false));
  EXPECT_EQ(few.size(), 4u);
  EXPECT_EQ(few.step(0).objects->size(), 6u);
}

TEST(DrawUndoList, EarlierVisitStepsAreParkedAndComeBack) {
  // First visit: two steps; the board closes with OK at index 2.
  UndoList u;
  ASSERT_TRUE(u.Save(List(0), nullptr, false));
  ASSERT_TRUE(u.Save(List(1), nullptr, false));
  // Second visit starts with them.
  u.MarkEarlierVisit();
  EXPECT_TRUE(u.step(1).last_of_visit);
  EXPECT_FALSE(u.step(0).last_of_visit);
  const int start = u.index();
  // Undo twice (appending the state now), then change: steps of the earlier visit are parked.
  u.Undo(List(2), nullptr);
  u.Undo(List(1), nullptr);
  EXPECT_EQ(u.index(), 0);
  ASSERT_TRUE(u.Save(List(0), nullptr, false));
  EXPECT_EQ(u.size(), 1u);
  EXPECT_EQ(u.parked(), 2u);  // both steps of the earlier visit; the one appended on undo is freed
  // Cancel: no step marked last of the earlier visit remains: this visit's steps go, the parked
  // ones come back.
  u.RestoreEarlierVisit(start);
  EXPECT_EQ(u.parked(), 0u);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u.step(0).objects->size(), 0u);
  EXPECT_EQ(u.step(1).objects->size(), 1u);
  EXPECT_EQ(u.index(), 2);

  // When the last step of the earlier visit is still there, later steps go and the index returns.
  UndoList v;
  ASSERT_TRUE(v.Save(List(0), nullptr, false));
  v.MarkEarlierVisit();
  const int vstart = v.index();
  ASSERT_TRUE(v.Save(List(1), nullptr, false));
  ASSERT_TRUE(v.Save(List(2), nullptr, false));
  v.RestoreEarlierVisit(vstart);
  EXPECT_EQ(v.size(), 1u);
  EXPECT_EQ(v.index(), vstart);
  // An empty list comes back as -1.
  UndoList w;
  w.RestoreEarlierVisit(3);
  EXPECT_EQ(w.index(), -1);
}

}  // namespace
}  // namespace cv::draw
