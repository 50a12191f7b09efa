/*
 * Works out the Windows generation once from GetVersionExW. QueryVersion turns the platform, the
 * major and minor numbers and the service-pack text into an OsVersion. OsGenerationOf maps that to
 * the code that OsGeneration caches.
 */
#include "common/os_version.h"

#include <windows.h>

#include "core/capture/os_rules.h"

namespace cv::win {

namespace {
OsVersion QueryVersion() {
  OSVERSIONINFOW vi{};
  vi.dwOSVersionInfoSize = sizeof(vi);
  OsVersion v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&vi)) {
    // When the version cannot be read, only the platform is set, to kOther.
    v.platform = OsVersion::Platform::kOther;
    return v;
  }
#pragma GCC diagnostic pop
  v.platform = vi.dwPlatformId == VER_PLATFORM_WIN32_NT        ? OsVersion::Platform::kNt
               : vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? OsVersion::Platform::kWin9x
                                                               : OsVersion::Platform::kOther;
  v.major = static_cast<int>(vi.dwMajorVersion);
  v.minor = static_cast<int>(vi.dwMinorVersion);
  // The service text is ASCII on every system that has one; " A" marks Windows 98 SE.
  for (const wchar_t* c = vi.szCSDVersion; *c; ++c) v.service.push_back(*c < 128 ? static_cast<char>(*c) : '?');
  return v;
}
}  // namespace

int OsGeneration() {
  // Static local: the version is computed on the first call only.
  static const int generation = OsGenerationOf(QueryVersion());
  return generation;
}

}  // namespace cv::win
