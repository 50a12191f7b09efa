#pragma once
// Stepping aside before a grab: the panel hides, and the windows it covered paint that area again,
// each in its own time. Instead of a fixed pause the panel samples its old rectangle on the screen
// until what lies beneath is back.
#include <cstdint>
#include <span>

namespace cv {

struct UncoverTiming {
  int first_look_ms = 20;  // no look before this
  int poll_ms = 15;        // between two samples
  int longest_ms = 300;    // the grab goes ahead by then whatever the samples say
};

// Decides from the samples of the rectangle (0x00RRGGBB pixels, all of one size): `panel` as the
// panel showed it, then the last three samples, oldest first. The area is back when the three
// samples agree with each other and at least a quarter of the pixels no longer show the panel.
bool UncoveredAreaSettled(std::span<const uint32_t> panel, std::span<const uint32_t> oldest,
                          std::span<const uint32_t> middle, std::span<const uint32_t> newest);

}  // namespace cv
