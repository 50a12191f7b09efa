/*
 * Compares the panel's own pixels with the last three screen samples of its rectangle, to tell
 * when the windows beneath have repainted and stopped changing.
 */
#include "core/capture/uncover.h"

#include <algorithm>

namespace cv {

bool UncoveredAreaSettled(std::span<const uint32_t> panel, std::span<const uint32_t> oldest,
                          std::span<const uint32_t> middle, std::span<const uint32_t> newest) {
  const size_t n = panel.size();
  // Empty or mismatched samples are never taken as settled.
  if (n == 0 || oldest.size() != n || middle.size() != n || newest.size() != n) return false;
  if (!std::equal(oldest.begin(), oldest.end(), middle.begin()) ||
      !std::equal(middle.begin(), middle.end(), newest.begin())) {
    return false;
  }
  size_t changed = 0;
  // The top byte is masked off, so only colour counts. With 100 pixels, at least 25 must differ
  // from the panel.
  for (size_t i = 0; i < n; ++i) changed += (newest[i] & 0xFFFFFF) != (panel[i] & 0xFFFFFF);
  return changed * 4 >= n;
}

}  // namespace cv
