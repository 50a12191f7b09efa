#include "common/dpi.h"

namespace cv::win {

int ScreenDpi() {
  static int dpi = [] {
    HDC dc = GetDC(nullptr);
    const int v = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return v > 0 ? v : 96;
  }();
  return dpi;
}

int Scale(int value) { return MulDiv(value, ScreenDpi(), 96); }

void MakeProcessDpiAware() {
  OSVERSIONINFOW vi{sizeof(vi)};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!GetVersionExW(&vi) || vi.dwMajorVersion <= 5) return;
#pragma GCC diagnostic pop
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return;
  using SetAwareFn = BOOL(WINAPI*)();
  auto fn = reinterpret_cast<SetAwareFn>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")));
  if (fn) fn();
}

}  // namespace cv::win
