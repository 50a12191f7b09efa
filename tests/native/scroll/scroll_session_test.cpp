// The scrolling capture against simulated pages: the stitched page must equal the source, pixel for
// pixel, whatever the step amounts, and a capture that ends early must still be one consecutive
// piece of it.
#include <gtest/gtest.h>

#include <string>

#include "core/scroll/matchers.h"
#include "core/scroll/scroll_session.h"
#include "core/scroll/scroll_simulator.h"

namespace cv::scroll {
namespace {

// The stitched page is read back row by row as 3 bytes per pixel, with byte 0 in the low bits.
// This gives values directly comparable with the simulator's PixelGrid.
PixelGrid PageOf(const ScrollPage& p) {
  PixelGrid page;
  page.Resize(p.width(), p.height());
  std::vector<uint8_t> row(static_cast<size_t>(p.width()) * 3);
  for (int y = 0; y < p.height(); ++y) {
    EXPECT_TRUE(p.ReadRow(y, row.data()));
    for (int x = 0; x < p.width(); ++x)
      page.at(x, y) = row[3 * x] | (uint32_t{row[3 * x + 1]} << 8) | (uint32_t{row[3 * x + 2]} << 16);
  }
  return page;
}

// The first row where two pages differ, or -1 when they are the same (sizes included).
int FirstDifferentRow(const PixelGrid& a, const PixelGrid& b) {
  // Different widths count as a difference at row 0. Pages whose common rows match but whose
  // heights differ return the shorter height: 600 and 650 give 600.
  if (a.width != b.width) return 0;
  for (int y = 0; y < std::min(a.height, b.height); ++y)
    if (!std::equal(a.row(y), a.row(y) + a.width, b.row(y))) return y;
  return a.height == b.height ? -1 : std::min(a.height, b.height);
}

struct Case {
  const char* name;
  int width = 500;
  int content = 3000;
  // Defaults are a 500-wide, 3000-row page scrolled by scroll-bar messages.
  SimulatorOptions sim;
  bool repeated = false;
  ScrollMethod method = ScrollMethod::kMessages;
};

SimulatorOptions Sim(int view, int step, int jitter, bool position) {
  SimulatorOptions o;
  o.view_height = view;
  // The wheel step equals the message step, so a session that switches to the wheel still meets
  // the same step size.
  o.step = o.wheel_step = step;
  o.jitter = jitter;
  o.reports_position = position;
  return o;
}

TEST(ScrollSession, StitchesTheWholePageExactly) {
  // The cases vary whether the position is reported, the jitter in each step, repeated rows in the
  // content, the width, the view height and the step size. Each case must produce the same exact
  // page.
  std::vector<Case> cases = {
      {"known steps", 500, 3000, Sim(600, 48, 0, true)},
      {"unknown steps", 500, 3000, Sim(600, 48, 0, false)},
      {"jittered known steps", 640, 2500, Sim(700, 60, 25, true)},
      {"jittered unknown steps", 640, 2500, Sim(700, 60, 25, false)},
      {"repeated rows, known steps", 500, 3000, Sim(600, 40, 0, true), true},
      {"repeated rows, jittered unknown steps", 500, 3000, Sim(600, 40, 12, false), true},
      {"a wide target", 1280, 2000, Sim(900, 120, 0, true)},
      {"a view 560 high", 400, 2000, Sim(560, 40, 5, false)},
      {"a view 400 high", 400, 1500, Sim(400, 30, 0, true)},
      {"a view 200 high", 300, 800, Sim(200, 12, 0, false)},
      {"a step as large as the search allows", 500, 3000, Sim(700, 200, 0, false)},
  };
  Case ignores{"scroll-bar messages ignored: the wheel takes over", 500, 2000, Sim(600, 48, 0, true)};
  // The page ignores scroll-bar messages, so the session must move to the wheel; switched_to_wheel
  // must be true only in this case.
  ignores.sim.ignores_messages = true;
  cases.push_back(ignores);
  Case arrow{"arrow clicks", 500, 2000, Sim(600, 48, 0, false)};
  arrow.method = ScrollMethod::kArrowClicks;
  // Arrow-click scrolling runs with no header or footer rows.
  arrow.sim.header = arrow.sim.footer = 0;
  cases.push_back(arrow);
  // Low views keep their headers above the first band (30 rows below 150).
  Case low{"a view 120 high", 200, 500, Sim(120, 8, 0, true)};
  low.sim.header = 20;
  low.sim.footer = 10;
  cases.push_back(low);
  Case bare{"no header or footer", 500, 2000, Sim(600, 48, 7, false)};
  bare.sim.header = bare.sim.footer = 0;
  cases.push_back(bare);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollSimulator sim(MakeDocumentContent(c.width, c.content, 7, c.repeated), c.sim);
    SessionOptions options;
    options.method = c.method;
    ScrollSession session(sim, options);
    const SessionReport report = session.Run();
    // Every case must finish normally, and the stitched page must match ExpectedPage in height and
    // in every row.
    EXPECT_EQ(report.end, SessionEnd::kFinished);
    EXPECT_EQ(report.switched_to_wheel, c.sim.ignores_messages);
    const PixelGrid page = PageOf(session.page());
    const PixelGrid expected = sim.ExpectedPage();
    EXPECT_EQ(page.height, expected.height);
    EXPECT_EQ(FirstDifferentRow(page, expected), -1);
  }
}

TEST(ScrollSession, AnEarlyEndKeepsAConsecutivePartOfThePage) {
  struct Early {
    const char* name;
    int stop_after_grabs;
    int max_record;
    SessionEnd end;
  };
  // Jittered steps with unknown positions. Each case ends early: a stop after 12 grabs, a stop
  // after a single grab, or a record limited to 9 shifts.
  const Early cases[] = {
      {"a stop request part-way", 12, kMaxShiftRecord, SessionEnd::kStopped},
      {"a stop request before anything moved", 1, kMaxShiftRecord, SessionEnd::kStopped},
      {"the shift record full", -1, 9, SessionEnd::kRecordFull},
  };
  for (const Early& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatorOptions o = Sim(600, 48, 9, false);
    o.stop_after_grabs = c.stop_after_grabs;
    ScrollSimulator sim(MakeDocumentContent(500, 4000, 3, false), o);
    SessionOptions options;
    options.max_shift_record = c.max_record;
    ScrollSession session(sim, options);
    const SessionReport report = session.Run();
    EXPECT_EQ(report.end, c.end);
    PageStitcher& stitcher = session.page().column(0);
    // The capture must stop short of the last position.
    EXPECT_LT(stitcher.total_shift(), sim.max_position());
    // Only the limited record is expected to end holding exactly its limit of shifts.
    if (c.max_record < kMaxShiftRecord) {
      EXPECT_EQ(static_cast<int>(report.shifts.size()), c.max_record);
    }
    // Whatever was kept must be exactly the source cut at the total shift reached, with no gap or
    // repeat.
    EXPECT_EQ(FirstDifferentRow(PageOf(session.page()), sim.ExpectedPage(stitcher.total_shift())), -1);
  }
}

TEST(ScrollSession, AWindowThatNeverScrollsGivesItsFirstScreen) {
  SimulatorOptions o = Sim(600, 48, 0, true);
  o.ignores_messages = true;
  // Messages are ignored and the wheel step is 0, so nothing moves. The 520-row content fits the
  // 600-row view.
  o.wheel_step = 0;  // the wheel moves nothing either (a step is at least one row: use a page that fits)
  ScrollSimulator sim(MakeDocumentContent(400, 520, 5, false), o);
  ScrollSession session(sim, {});
  const SessionReport report = session.Run();
  EXPECT_FALSE(report.scrolled);
  // With no movement, the page stays a single 600-row screen equal to ExpectedPage(0).
  EXPECT_EQ(session.page().height(), 600);
  EXPECT_EQ(FirstDifferentRow(PageOf(session.page()), sim.ExpectedPage(0)), -1);
}

TEST(ScrollSession, SpilledStripsComeBackIntact) {
  ScrollSimulator sim(MakeDocumentContent(300, 6000, 11, false), Sim(600, 48, 0, true));
  SessionOptions options;
  // At 3 bytes a pixel, the 300 x 6000 page needs 5.4 million bytes, so a 1 MiB threshold forces
  // strips to spill.
  options.spill_threshold = 1024 * 1024;
  ScrollSession session(sim, options);
  session.Run();
  StripStore& store = session.page().column(0).store();
  EXPECT_GT(store.bytes_spilled(), 0u);
  // Memory may exceed the threshold by at most one strip of 300-pixel rows, and spilled strips
  // must read back unchanged.
  EXPECT_LE(store.peak_bytes_in_memory(), options.spill_threshold + 300 * 3 * StripStore::kStripRows);
  EXPECT_EQ(FirstDifferentRow(PageOf(session.page()), sim.ExpectedPage()), -1);
}

TEST(ScrollSession, ASecondColumnAfterAStepSideways) {
  struct Wide {
    const char* name;
    int page_width, view_width, side_step, header;
  };
  // These pages are wider than the 500-wide view and are moved sideways by 40 or 50 pixels. The
  // stitched width must equal the page width, with at least one column shift recorded.
  const Wide cases[] = {
      {"two columns", 900, 500, 40, 40},
      {"three columns, no header", 1300, 500, 50, 0},
  };
  for (const Wide& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatorOptions o = Sim(600, 48, 0, true);
    o.view_width = c.view_width;
    o.side_step = c.side_step;
    o.header = o.footer = c.header;
    ScrollSimulator sim(MakeDocumentContent(c.page_width, 2000, 21, false), o);
    ScrollSession session(sim, {});
    const SessionReport report = session.Run();
    EXPECT_EQ(report.end, SessionEnd::kFinished);
    EXPECT_GE(report.column_shifts.size(), 1u);
    EXPECT_EQ(session.page().width(), c.page_width);
    EXPECT_EQ(FirstDifferentRow(PageOf(session.page()), sim.ExpectedPage()), -1);
  }
}

TEST(Matchers, FindTheShiftOrNothing) {
  // The test grabs, scrolls once by 37 rows, then grabs again, so every matcher must find 37.
  ScrollSimulator sim(MakeDocumentContent(500, 2000, 9, false), Sim(600, 37, 0, true));
  PixelGrid a, b;
  sim.Grab(a);
  sim.ScrollDown(ScrollMethod::kMessages, 1);
  sim.Grab(b);
  MatchContext c;
  EXPECT_EQ(MiddleMatch(a, b, c), 37);
  EXPECT_EQ(LowerMatch(a, b, c), 37);
  EXPECT_EQ(TenProbeMatch(TenProbe::kA, a, b, c), 37);
  EXPECT_EQ(TenProbeMatch(TenProbe::kB, a, b, c), 37);
  EXPECT_EQ(MeasureShift(a, b, c), 37);
  // Two identical frames give -1, not 0.
  EXPECT_EQ(MeasureShift(a, a, c), -1) << "nothing moved";
  // The context claims 5 successes with a largest shift of 20, and 37 must still be measured.
  c.successes = 5;
  c.largest_shift = 20;
  EXPECT_EQ(MeasureShift(a, b, c), 37) << "a step beyond M is still found";
  // Rows in bands of 4 (each band one colour): sampling every second row must not take 36 for 37.
  PixelGrid bands;
  bands.Resize(300, 3000);
  for (int y = 0; y < bands.height; ++y)
    for (int x = 0; x < bands.width; ++x) bands.at(x, y) = 0x800000u + static_cast<uint32_t>(y / 4);
  for (int step : {37, 38, 60, 61}) {
    SimulatorOptions plain = Sim(200, step, 0, false);
    plain.header = plain.footer = 0;
    ScrollSimulator striped(bands, plain);
    striped.Grab(a);
    striped.ScrollDown(ScrollMethod::kMessages, 1);
    striped.Grab(b);
    EXPECT_EQ(LowerMatch(a, b, {}), step);
    MatchContext steady;
    steady.successes = 6;
    steady.largest_shift = 30;
    EXPECT_EQ(MeasureShift(a, b, steady), step) << "beyond M, where the lower matcher decides";
  }

  PixelGrid small;
  // A 40 x 40 frame yields -1 from MeasureShift.
  small.Resize(40, 40);
  EXPECT_EQ(MeasureShift(small, small, {}), -1);

  // A 400-wide view moves 53 pixels right over 800-wide content; the horizontal measure must
  // return 53, and -1 for identical frames.
  SimulatorOptions wide = Sim(600, 37, 0, true);
  wide.view_width = 400;
  wide.side_step = 53;
  ScrollSimulator side(MakeDocumentContent(800, 2000, 9, false), wide);
  side.Grab(a);
  side.ScrollRight();
  side.Grab(b);
  EXPECT_EQ(MeasureHorizontalShift(a, b, {}), 53);
  EXPECT_EQ(MeasureHorizontalShift(a, a, {}), -1);
}

}  // namespace
}  // namespace cv::scroll
