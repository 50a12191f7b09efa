/*
 * Build fills a row-major grid with one window handle per 5 x 5 cell. It first asks the system
 * about every even-even cell, then fills the others from matching neighbours or a further sample.
 * A WinObject is built the first time a sampled handle is met. index_ maps each handle to its
 * position in objects_, which owns the objects. FindAt clamps a desktop-relative point into the
 * grid and reads the handle's object, trying nearby cells on multi-monitor desktops. Clear empties
 * the map; Build always starts from a new one.
 */
#include "core/capture/window_map.h"

#include <algorithm>
#include <utility>

#include "core/capture/os_rules.h"

namespace cv {

geo::Point WindowMap::SamplePoint(const DesktopLayout& d, int columns, int rows, int column, int row) {
  const geo::Rect& v = d.virtual_desktop;
  // Interior cells are sampled at their centre; the outer cells at the desktop's very edge, so that
  // windows touching the edge are still found.
  int x = column * kCellSize + v.left + 2;
  if (column == 0) {
    x = v.left;
  } else if (column == columns - 1) {
    // The last column samples the desktop's final pixel column, even when a partial cell lies
    // beyond it.
    x = v.left + v.Width() - 1;
  }
  int y = row * kCellSize + v.top + 2;
  if (row == 0) {
    y = v.top;
  } else if (row == rows - 1) {
    y = v.top + v.Height() - 1;
  }
  return {x, y};
}

void WindowMap::AddObject(const WindowContext& ctx, WindowHandle window) {
  // Duplicate handles are skipped. A handle whose object cannot be built gets no index entry, so
  // it is tried again when next met.
  if (index_.count(window) != 0) return;
  auto object = CreateWinObject(ctx, window);
  if (!object) return;
  index_.emplace(window, objects_.size());
  objects_.push_back(std::make_unique<WinObject>(std::move(*object)));
}

WinObject* WindowMap::Find(WindowHandle window) {
  auto it = index_.find(window);
  return it == index_.end() ? nullptr : objects_[it->second].get();
}

WindowMap WindowMap::Build(const WindowContext& ctx) {
  WindowMap map;
  const DesktopLayout& d = ctx.desktop;
  // Partial cells at the right and bottom are dropped: a width of 1927 gives 385 columns.
  map.columns_ = std::max(0, d.width() / kCellSize);
  map.rows_ = std::max(0, d.height() / kCellSize);
  map.monitor_count_ = static_cast<int>(d.monitors.size());
  map.grid_.assign(static_cast<size_t>(map.columns_) * map.rows_, 0);
  const int cols = map.columns_;
  const int rows = map.rows_;
  // A desktop smaller than one cell yields an empty map, on which FindAt finds nothing.
  if (cols == 0 || rows == 0) return map;

  // DPI correction is done only on Vista or later and above 96 DPI.
  const bool correct_dpi = IsVistaOrLater(ctx.facts.version) && ctx.facts.screen_dpi > 96;
  WindowHandle previous = 0;
  geo::Point previous_point{-1, -1};
  auto cell = [&](int i, int j) -> WindowHandle& { return map.grid_[i + j * cols]; };

  // Objects are built when the sampling moves onto a new window; the DPI check runs for both the
  // window left behind and the new one, each with a point known to be on it.
  auto stored = [&](WindowHandle handle, geo::Point point, bool sampled) {
    if (handle != 0 && handle != previous) {
      // Inferred cells never build a new object and leave the tracking untouched.
      if (!sampled) return;
      map.AddObject(ctx, handle);
      if (correct_dpi) {
        // previous_point is the last point where the window being left was seen, so each check
        // gets a point known to lie on its window.
        if (WinObject* old = map.Find(previous)) CorrectWinObjectDpi(ctx, *old, previous_point);
        if (WinObject* now = map.Find(handle)) CorrectWinObjectDpi(ctx, *now, point);
      }
      previous = handle;
      previous_point = point;
    } else if (handle == previous) {
      previous_point = point;
    }
  };
  auto sample = [&](int i, int j) {
    const geo::Point p = SamplePoint(d, cols, rows, i, j);
    const WindowHandle h = ctx.windows.WindowFromPoint(p);
    cell(i, j) = h;
    stored(h, p, true);
  };
  // A zero handle never matches, so cells between windows are sampled rather than inferred.
  auto same = [&](WindowHandle a, WindowHandle b) { return a != 0 && a == b; };

  for (int i = 0; i < cols; i += 2) {
    for (int j = 0; j < rows; j += 2) sample(i, j);
  }
  for (int i = 0; i < cols; ++i) {
    for (int j = 0; j < rows; ++j) {
      // Visiting column by column means each pair compared below has at least one cell already
      // set. Cells not yet visited still hold 0 and cannot match.
      if (i % 2 == 0 && j % 2 == 0) continue;
      const bool edge_col = i == 0 || i == cols - 1;
      const bool edge_row = j == 0 || j == rows - 1;
      WindowHandle inferred = 0;
      // Corner cells of the desktop fall through every branch and are always sampled.
      if (!edge_col && !edge_row) {
        if (same(cell(i - 1, j), cell(i + 1, j))) {
          inferred = cell(i - 1, j);
        } else if (same(cell(i, j - 1), cell(i, j + 1))) {
          inferred = cell(i, j - 1);
        } else if (same(cell(i - 1, j - 1), cell(i + 1, j + 1))) {
          inferred = cell(i - 1, j - 1);
        }
      } else if (edge_row && !edge_col) {
        if (same(cell(i - 1, j), cell(i + 1, j))) inferred = cell(i - 1, j);
      } else if (edge_col && !edge_row) {
        if (same(cell(i, j - 1), cell(i, j + 1))) inferred = cell(i, j - 1);
      }
      if (inferred != 0) {
        cell(i, j) = inferred;
        stored(inferred, SamplePoint(d, cols, rows, i, j), false);
      } else {
        sample(i, j);
      }
    }
  }
  return map;
}

const WinObject* WindowMap::Lookup(int x, int y) const {
  // x = 12, y = 7 reads index 2 + 1 * columns_. The min keeps any index inside the grid.
  const size_t index = std::min(static_cast<size_t>(x / kCellSize + (y / kCellSize) * columns_), grid_.size() - 1);
  auto it = index_.find(grid_[index]);
  return it == index_.end() ? nullptr : objects_[it->second].get();
}

const WinObject* WindowMap::FindAt(geo::Point relative) const {
  if (grid_.empty()) return nullptr;
  const int c = kCellSize;
  const int max_x = c * columns_ - 1;
  const int max_y = c * rows_ - 1;
  // The strip right of or below the last whole cell belongs to the last cell.
  const int x = std::clamp(relative.x, 0, max_x);
  const int y = std::clamp(relative.y, 0, max_y);
  if (const WinObject* hit = Lookup(x, y)) return hit;
  if (monitor_count_ < 2) return nullptr;
  const WinObject* hit = nullptr;
  // Away from the right end, the miss tries one cell right, then up, then down. Near it, only up
  // (clamped at row 0) and down are tried.
  if (x < max_x - c) {
    hit = Lookup(x + c, y);
    if (!hit && y > c) hit = Lookup(x, y - c);
    if (!hit && y < max_y - c) hit = Lookup(x, y + c);
  } else {
    hit = Lookup(x, std::max(0, y - c));
    if (!hit && y < max_y - c) hit = Lookup(x, y + c);
  }
  return hit;
}

WinObject* WindowMap::FindAt(geo::Point relative) {
  // The mutable overload reuses the const search; the objects themselves are owned non-const by
  // objects_.
  return const_cast<WinObject*>(std::as_const(*this).FindAt(relative));
}

void WindowMap::Clear() {
  objects_.clear();
  index_.clear();
  grid_.clear();
  columns_ = rows_ = 0;
}

}  // namespace cv
