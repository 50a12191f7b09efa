#include "common/os_version.h"

#include <windows.h>

namespace cv::win {

namespace {
OSVERSIONINFOW QueryVersion() {
  OSVERSIONINFOW vi{};
  vi.dwOSVersionInfoSize = sizeof(vi);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&vi)) vi.dwPlatformId = 0xFFFFFFFF;
#pragma GCC diagnostic pop
  return vi;
}
}  // namespace

int OsMajorVersion() {
  static const int major = static_cast<int>(QueryVersion().dwMajorVersion);
  return major;
}

int OsGeneration() {
  static const int generation = [] {
    const OSVERSIONINFOW vi = QueryVersion();
    if (vi.dwPlatformId == VER_PLATFORM_WIN32_NT) {
      if (vi.dwMajorVersion <= 4) return 4;
      if (vi.dwMajorVersion == 5) return vi.dwMinorVersion == 0 ? 5 : 6;
      return 7;
    }
    if (vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && vi.dwMajorVersion == 4) {
      if (vi.dwMinorVersion == 0) return 0;
      if (vi.dwMinorVersion == 10) return (vi.dwBuildNumber & 0xFFFF) >= 2222 ? 2 : 1;
      if (vi.dwMinorVersion == 90) return 3;
    }
    return -1;
  }();
  return generation;
}

}  // namespace cv::win
