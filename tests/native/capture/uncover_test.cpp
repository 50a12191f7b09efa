#include "core/capture/uncover.h"

#include <gtest/gtest.h>

#include <vector>

namespace cv {
namespace {

using Px = std::vector<uint32_t>;

TEST(Uncover, TheAreaIsBackWhenItNoLongerShowsThePanelAndHoldsStill) {
  const Px panel(8, 0x336699);
  Px desktop(8, 0x224466);
  Px half = panel;  // one window beneath has painted, another not yet
  for (size_t i = 0; i < 4; ++i) half[i] = 0x224466;
  Px mostly_panel = panel;  // a sliver of difference: the panel's pixels are still there
  mostly_panel[0] = 0x224466;
  Px alpha_only = panel;  // the top byte is no colour
  for (auto& p : alpha_only) p |= 0xFF000000;
  struct Case {
    const char* what;
    Px oldest, middle, newest;
    bool settled;
  };
  const Case cases[] = {
      {"still the panel", panel, panel, panel, false},
      {"repainted and still", desktop, desktop, desktop, true},
      {"still changing", panel, desktop, desktop, false},
      {"half repainted and still", half, half, half, true},
      {"a sliver is not enough", mostly_panel, mostly_panel, mostly_panel, false},
      {"alpha is not colour", alpha_only, alpha_only, alpha_only, false},
      {"a sample of another size", desktop, desktop, Px(7, 0x224466), false},
  };
  for (const Case& c : cases) EXPECT_EQ(UncoveredAreaSettled(panel, c.oldest, c.middle, c.newest), c.settled) << c.what;
  EXPECT_FALSE(UncoveredAreaSettled({}, {}, {}, {}));
}

}  // namespace
}  // namespace cv
