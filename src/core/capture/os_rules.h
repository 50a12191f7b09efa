#pragma once
// Version decisions of screen capture: the generation code, the version tests and the grab modes
// that depend on them.
#include <cstdint>

#include "core/capture/platform.h"

namespace cv {

// -1 unrecognised, 0 Windows 95, 1 Windows 98, 2 Windows 98 SE, 3 Windows ME, 4 NT 4 or older,
// 5 Windows 2000, 6 XP or Server 2003, 7 Vista and later.
int OsGenerationOf(const OsVersion& v);

bool IsXPOrLater(const OsVersion& v);
bool IsVistaOrLater(const OsVersion& v);
bool IsWin8OrLater(const OsVersion& v);
// Windows Vista or 7 exactly: the only systems whose frames get rounded outlines.
bool IsVistaOr7(const OsVersion& v);

// Whether grabs add the flag that brings layered (translucent) windows into the copy; the 9x family
// and NT 4 do not know it.
bool GrabIncludesLayeredWindows(int generation);

// Bitmaps for screen pixels are device-independent sections on big desktops of XP and later, where
// device-dependent bitmaps of that size tend to fail.
bool UseDibSections(int generation, int desktop_width, int desktop_height);

// Pointer positions and hit tests use physical pixels on scaled screens when the system offers them.
bool UsesPhysicalPoints(const SystemFacts& facts);

}  // namespace cv
