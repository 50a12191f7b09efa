#pragma once
// The window map: which window lies under every 5 x 5 cell of the virtual desktop, sampled once
// when a window or scrolling capture starts, plus the objects built for those windows. Hovering
// then costs a grid lookup instead of a system call per mouse move.
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/capture/window_object.h"

namespace cv {

class WindowMap {
 public:
  static constexpr int kCellSize = 5;

  WindowMap() = default;
  WindowMap(const WindowMap&) = delete;
  WindowMap& operator=(const WindowMap&) = delete;
  WindowMap(WindowMap&&) = default;
  WindowMap& operator=(WindowMap&&) = default;

  // Samples the desktop. Half of the cells are asked of the system; the rest are inferred from
  // equal neighbours where possible. Objects join the list in the order their windows are first met.
  static WindowMap Build(const WindowContext& ctx);

  // The object under a desktop-relative point; none when the map has no window there. On a desktop
  // of several monitors a miss looks at the neighbouring cells, as the gaps between monitors hold
  // no window.
  WinObject* FindAt(geo::Point relative);
  const WinObject* FindAt(geo::Point relative) const;
  WinObject* Find(WindowHandle window);

  // Objects in list order (the order multiple selections are captured in).
  const std::vector<std::unique_ptr<WinObject>>& objects() const { return objects_; }
  std::vector<std::unique_ptr<WinObject>>& objects() { return objects_; }

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  WindowHandle CellHandle(int column, int row) const { return grid_[column + row * columns_]; }
  // The screen point sampled for a cell.
  static geo::Point SamplePoint(const DesktopLayout& d, int columns, int rows, int column, int row);

  // Drops every object and empties the grid.
  void Clear();

 private:
  const WinObject* Lookup(int x, int y) const;
  void AddObject(const WindowContext& ctx, WindowHandle window);

  int columns_ = 0;
  int rows_ = 0;
  int monitor_count_ = 0;
  std::vector<WindowHandle> grid_;  // row-major, 0 where no window was found
  std::vector<std::unique_ptr<WinObject>> objects_;
  std::unordered_map<WindowHandle, size_t> index_;
};

}  // namespace cv
