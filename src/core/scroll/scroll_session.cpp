/*
 * Runs one capture through the target. It resets the view, starts a column of the page with the
 * first grab, then repeats: grab, send the next scroll, find the shift and add a band. The shift
 * comes from the scroll-bar position once more than four steps have succeeded and every position
 * delta so far equalled its shift; until then it is measured by MeasureShift, and later columns
 * replay `report.shifts` instead. Failed steps are analysed again and may switch scroll-bar
 * messages to the wheel. Failures in a row up to kFailuresToEnd finish the column and may open the
 * next one through HorizontalStep; every column is Started before its steps and Finished once.
 */
#include "core/scroll/scroll_session.h"

#include <algorithm>
#include <utility>

#include "core/scroll/matchers.h"

namespace cv::scroll {

namespace {

// Grab columns a later column leaves out at its left: the seam falls inside shared content.
constexpr int kColumnMargin = 3;

}  // namespace

SessionReport ScrollSession::Run() {
  SessionReport report;
  ScrollMethod method = options_.method;
  const bool clicks = method == ScrollMethod::kArrowClicks;
  const int d = options_.settle_delay_ms;

  // The arrow method keeps the view where the user left it; the other methods start from the top,
  // and from the left edge when there is a sideways bar.
  if (method != ScrollMethod::kArrowClicks) {
    target_.ScrollToTop();
    if (target_.HasHorizontalBar()) target_.ScrollToLeft();
  }
  target_.Wait(300);
  PixelGrid prev, cur, last_good;
  if (!target_.Grab(last_good) || last_good.empty()) {
    report.end = SessionEnd::kNoScreen;
    return report;
  }
  const int w = last_good.width, h = last_good.height;
  // `stitcher` points into page_ and is replaced when a later column starts; the first column sits
  // at x 0 with no margin.
  PageStitcher* stitcher = &page_.AddColumn(0, 0, w, h, options_.spill_threshold, options_.spill_opener);
  if (!stitcher->Start(last_good)) {
    report.end = SessionEnd::kOutOfMemory;
    return report;
  }
  const bool has_bar = !clicks && target_.VerticalPosition() >= 0;
  // Without a bar `vertical_max` is -1, so the clamp to M below can never apply (cur_pos < -1 is
  // false).
  const int vertical_max = has_bar ? target_.VerticalMaximum() : -1;
  const int wheel_after = FailuresBeforeWheel(d, has_bar);

  bool first_step = true;
  int failures = 0;
  int largest = 0;        // M
  int largest_delta = 0;  // the position delta of the step that raised M
  int last_shift = 0;
  // Cleared for good by the first analysed step whose delta differs from its shift, or moves one
  // row or less.
  bool trust_position = has_bar;
  int prev_pos = -1, cur_pos = -1;
  int arrow_clicks = 1;
  bool arrow_clicks_fixed = false;
  // Later columns replay the first column's shifts; -1 in the first column.
  int replay = -1;
  int column_x = 0;
  // Arrow clicks and replayed columns read no position, so `delta` stays 0 for them.
  auto position = [&] { return clicks || replay >= 0 ? -1 : target_.VerticalPosition(); };
  // Only the arrow method passes a count; the other methods always send a single unit.
  auto scroll = [&](int n) { target_.ScrollDown(method, clicks ? n : 1); };

  while (true) {
    if (target_.StopRequested()) {
      report.end = SessionEnd::kStopped;
      break;
    }
    target_.BeforeStep();
    // On the first and second failure no new grab is taken: the same pair is measured again after
    // a wait, with the failure count in the context.
    const bool reanalyse = failures == 1 || failures == 2;
    int shift = -1;
    int64_t analysis_start = 0;
    if (replay >= 0) {
      // A later column: scroll, wait, grab, and take the first column's shift for this step.
      if (reanalyse) {
        target_.Wait(d);
      } else {
        scroll(1);
        target_.Wait(100);
        target_.Wait(d);
        if (!target_.Grab(cur)) {
          report.end = SessionEnd::kNoScreen;
          break;
        }
      }
      analysis_start = target_.NowMs();
      // Past the end of the first column's record the shift is -1 and the step fails. The index
      // only advances on success, so a failed step retries the same shift. Example: with shifts
      // {48, 48, 30} and replay 2 the step adds 30; at 3 every step fails until the column ends.
      shift = replay < static_cast<int>(report.shifts.size()) ? report.shifts[static_cast<size_t>(replay)] : -1;
      if (shift > 0) ++replay;
    } else {
      if (reanalyse) {
        target_.Wait(clicks ? std::max(100, d) : d);
      } else {
        if (first_step) {
          if (!target_.Grab(prev)) {
            report.end = SessionEnd::kNoScreen;
            break;
          }
          prev_pos = position();
          scroll(1);
          target_.Wait(clicks ? 200 : report.steps == 0 ? 100 : 25);
        } else if (failures != 3) {
          // The last grab becomes the previous one; right after a third failure the old previous
          // grab stays, so the next grab is measured against content from before the trouble.
          std::swap(prev, cur);
          prev_pos = cur_pos;
        }
        target_.Wait(clicks ? std::max(100, d) : d);
        cur_pos = position();
        if (!target_.Grab(cur)) {
          report.end = SessionEnd::kNoScreen;
          break;
        }
        // The next step's scroll goes out now; a retry after a failure clicks once.
        scroll(failures > 0 ? 1 : arrow_clicks);
      }
      analysis_start = target_.NowMs();
      // 0 when either position is unknown, which also keeps `trust_position` off below.
      const int delta = prev_pos >= 0 && cur_pos >= 0 ? cur_pos - prev_pos : 0;
      if (report.steps > 4 && trust_position) {
        shift = delta;
      } else {
        MatchContext c;
        c.failures = failures;
        c.successes = report.steps;
        c.largest_shift = largest;
        c.search_start = delta > 0 && report.steps == 0 ? 1 : 0;
        shift = MeasureShift(prev, cur, c);
        // A failed measure while the bar moved repeats the last good shift; for example, last 48
        // and delta 48 give 48.
        if (shift <= 0 && delta > 0 && last_shift > 0) shift = last_shift;
      }
      if (!has_bar || delta != shift || delta <= 1) trust_position = false;
      // A short measure where the position moved by exactly the step that set M is M again.
      if (largest > 0 && shift < largest && cur_pos > 0 && cur_pos < vertical_max && delta == largest_delta) {
        shift = largest;
      }
      // Keeps the delta of the step that raises M so the rule above can recognise it. Example: M
      // 48 set with delta 48; a later measure of 30 with delta 48 and the position inside the
      // range becomes 48.
      if (shift > largest) largest_delta = delta;
    }

    if (shift > 0) {
      if (replay < 0) {
        // Only the first column records shifts, so only it can fill the record.
        if (static_cast<int>(report.shifts.size()) >= options_.max_shift_record) {
          report.end = SessionEnd::kRecordFull;
          break;
        }
        report.shifts.push_back(shift);
      }
      if (!stitcher->AddStep(cur, shift)) {
        report.end = SessionEnd::kOutOfMemory;
        break;
      }
      last_shift = shift;
      report.scrolled = true;
      largest = std::max(largest, shift);
      // `last_good` follows the newest successful grab; Finish takes its rows from it.
      last_good.width = cur.width;
      last_good.height = cur.height;
      last_good.px = cur.px;
      failures = 0;
      ++report.steps;
      // The click count is set once, after two successes, from the largest shift and the view
      // height.
      if (clicks && !arrow_clicks_fixed && report.steps >= 2) {
        arrow_clicks = ArrowClicks(largest, h);
        arrow_clicks_fixed = true;
      }
    } else {
      ++failures;
      ++report.failed_steps;
      // Only before anything scrolled, and only for scroll-bar messages.
      if (!report.scrolled && method == ScrollMethod::kMessages && options_.wheel_fallback && failures >= wheel_after) {
        // The target ignores scroll-bar messages: start over with the wheel.
        method = ScrollMethod::kWheel;
        report.switched_to_wheel = true;
        // A fresh previous grab is taken, since the old pair was never moved by the wheel.
        first_step = true;
        failures = 0;
        continue;
      }
      if (failures >= kFailuresToEnd) {
        // The column is done: its last screen, then a step sideways for the next one.
        stitcher->Finish(last_good);
        const int moved = clicks || !target_.HasHorizontalBar() ? 0 : HorizontalStep(w);
        // Returns straight away because Finish has already run for this column; the end stays
        // kFinished.
        if (moved <= 0) return report;
        column_x += moved;
        report.column_shifts.push_back(moved);
        // Only back to the top: the new column keeps the sideways position just reached.
        target_.ScrollToTop();
        target_.Wait(150);
        if (!target_.Grab(last_good)) {
          report.end = SessionEnd::kNoScreen;
          return report;
        }
        stitcher = &page_.AddColumn(column_x, kColumnMargin, w, h, options_.spill_threshold, options_.spill_opener);
        if (!stitcher->Start(last_good)) {
          report.end = SessionEnd::kOutOfMemory;
          return report;
        }
        // Replay starts again at the first recorded shift.
        replay = 0;
        failures = 0;
        continue;
      }
    }
    first_step = false;
    // 25 to 100 ms (75 to 300 for clicks), growing with failures up to four; analysis time counts
    // toward it. Example: wheel, 2 failures, 20 ms spent: 50 − 20 = 30 ms of waiting.
    const int pause = std::min(4, std::max(1, failures)) * (clicks ? 75 : 25);
    const int64_t spent = target_.NowMs() - analysis_start;
    if (spent < pause) target_.Wait(static_cast<int>(pause - spent));
  }
  // Reached by a break on a stop, full record, failed growth or failed grab: the column still gets
  // the rest of its last good screen.
  stitcher->Finish(last_good);
  return report;
}

int ScrollSession::HorizontalStep(int w) {
  // The settle wait is never shorter than 150 ms.
  const int settle = std::max(options_.settle_delay_ms, 150);
  PixelGrid prev, cur;
  if (!target_.Grab(prev)) return 0;
  target_.ScrollRight();
  target_.Wait(settle);
  if (!target_.Grab(cur)) return 0;
  int total = 0, first = 0, last = 0, failures = 0, successes = 0, largest = 0;
  int prev_pos = target_.HorizontalPosition();
  while (true) {
    if (target_.StopRequested()) return 0;
    const int pos = target_.HorizontalPosition();
    MatchContext c;
    // For the first three successes the context carries no history.
    c.successes = successes < 3 ? 0 : successes;
    c.largest_shift = successes < 3 ? 0 : largest;
    int f = MeasureHorizontalShift(prev, cur, c);
    // A failed measure while the bar moved right reuses the last good distance.
    if (f <= 0 && prev_pos >= 0 && pos > prev_pos && last > 0) f = last;
    if (f > 0) {
      total += f;
      if (first == 0) first = f;
      last = f;
      largest = std::max(largest, f);
      ++successes;
      failures = 0;
      // Example: w 800, first 40 gives max(400, 680), so scrolling goes on until 680 columns; a
      // first step of 200 gives max(400, 200) = 400.
      if (total >= std::max(w / 2, w - 3 * first)) return total;
      std::swap(prev, cur);
      prev_pos = pos;
      target_.ScrollRight();
    } else if (++failures >= 3) {
      return total;
    } else if (failures == 2) {
      target_.ScrollRight();
    }
    target_.Wait(settle);
    if (!target_.Grab(cur)) return total;
  }
}

}  // namespace cv::scroll
