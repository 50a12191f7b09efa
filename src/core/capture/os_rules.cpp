/*
 * Reduces OsVersion facts to the generation code and the version tests, and derives the grab
 * choices from the generation and SystemFacts; each function is a pure test.
 */
#include "core/capture/os_rules.h"

namespace cv {

int OsGenerationOf(const OsVersion& v) {
  if (v.platform == OsVersion::Platform::kNt) {
    if (v.major <= 4) return 4;
    if (v.major == 5) return v.minor == 0 ? 5 : 6;
    return 7;
  }
  if (v.platform == OsVersion::Platform::kWin9x && v.major == 4) {
    if (v.minor == 0) return 0;
    // 98 SE is told from 98 only by the service text's second character being 'A'.
    if (v.minor == 10) return (v.service.size() >= 2 && v.service[1] == 'A') ? 2 : 1;
    if (v.minor == 90) return 3;
  }
  return -1;
}

bool IsXPOrLater(const OsVersion& v) {
  return v.platform == OsVersion::Platform::kNt && ((v.major == 5 && v.minor > 0) || v.major > 5);
}

bool IsVistaOrLater(const OsVersion& v) {
  return v.platform == OsVersion::Platform::kNt && v.major >= 6;
}

bool IsWin8OrLater(const OsVersion& v) {
  return v.platform == OsVersion::Platform::kNt && ((v.major == 6 && v.minor > 1) || v.major > 6);
}

bool IsVistaOr7(const OsVersion& v) {
  return v.platform == OsVersion::Platform::kNt && v.major == 6 && (v.minor == 0 || v.minor == 1);
}

// An unrecognised system (-1) is treated like a modern one and gets the flag.
bool GrabIncludesLayeredWindows(int generation) { return generation < 0 || generation > 4; }

bool UseDibSections(int generation, int desktop_width, int desktop_height) {
  const int64_t pixels = int64_t{desktop_width} * desktop_height;
  // The product is taken in 64 bits; 1920 x 1000 (1,920,000 pixels) is the first full-HD size to
  // qualify, and generations 6, 7 and -1 are the ones that qualify.
  return (generation > 5 || generation == -1) && pixels > 1'919'999;
}

bool UsesPhysicalPoints(const SystemFacts& facts) {
  // Needs both a scaled screen above 96 dpi and the late-bound entry points.
  return facts.screen_dpi > 96 && facts.physical_point_api;
}

}  // namespace cv
