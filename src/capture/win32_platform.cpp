/*
 * Implements the core's monitor and window queries with Win32 calls, turning handles and RECTs
 * into the core's types. Failures come back as empty optionals, empty strings or false rather than
 * errors. DWM's attribute function is loaded from dwmapi.dll at run time on first use and kept,
 * and the system facts are gathered once on the first call and cached for the process.
 */
#include "capture/win32_platform.h"

#include <dwmapi.h>

#include <vector>

#include "common/dpi.h"
#include "common/os_version.h"
#include "common/text.h"
#include "core/capture/os_rules.h"

namespace cv::capture {

namespace {

// Appends each monitor's bounds and work area; a monitor whose info cannot be read is skipped, and
// TRUE keeps the enumeration going.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO mi{sizeof(mi)};
  if (GetMonitorInfoW(monitor, &mi)) {
    reinterpret_cast<std::vector<Monitor>*>(data)->push_back({FromRECT(mi.rcMonitor), FromRECT(mi.rcWork)});
  }
  return TRUE;
}

using DwmGetAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, PVOID, DWORD);

DwmGetAttributeFn DwmAttributeFunction() {
  // The static is initialised once, on first call; it holds null when the library or the export is
  // missing, and the library is never freed.
  static const DwmGetAttributeFn fn = [] {
    HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    return dwm ? reinterpret_cast<DwmGetAttributeFn>(
                     reinterpret_cast<void*>(GetProcAddress(dwm, "DwmGetWindowAttribute")))
               : nullptr;
  }();
  return fn;
}

}  // namespace

geo::Rect Win32MonitorQuery::VirtualDesktop() const {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  // The origin is negative when a monitor lies left of or above the primary one.
  return geo::Rect::FromSize(x, y, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

std::vector<Monitor> Win32MonitorQuery::Monitors() const {
  std::vector<Monitor> monitors;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

int Win32MonitorQuery::ScreenDpi() const { return win::SystemDpi(); }

WindowHandle Win32WindowQuery::WindowFromPoint(geo::Point screen) {
  return FromHwnd(::WindowFromPoint(POINT{screen.x, screen.y}));
}

bool Win32WindowQuery::IsWindow(WindowHandle window) { return window && ::IsWindow(ToHwnd(window)); }

bool Win32WindowQuery::IsVisible(WindowHandle window) { return window && ::IsWindowVisible(ToHwnd(window)); }

std::u16string Win32WindowQuery::ClassName(WindowHandle window) {
  wchar_t name[256] = L"";
  // A failed call gives an empty name.
  if (!GetClassNameW(ToHwnd(window), name, 256)) return {};
  return win::ToU16(name);
}

std::optional<geo::Rect> Win32WindowQuery::WindowRect(WindowHandle window) {
  RECT r;
  if (!GetWindowRect(ToHwnd(window), &r)) return std::nullopt;
  return FromRECT(r);
}

std::optional<geo::Rect> Win32WindowQuery::ExtendedFrameBounds(WindowHandle window) {
  const auto fn = DwmAttributeFunction();
  RECT r;
  // Null when the function is unavailable or the call fails.
  if (!fn || FAILED(fn(ToHwnd(window), DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof(r)))) return std::nullopt;
  return FromRECT(r);
}

WindowStyle Win32WindowQuery::Style(WindowHandle window) {
  const LONG style = GetWindowLongW(ToHwnd(window), GWL_STYLE);
  const LONG ex = GetWindowLongW(ToHwnd(window), GWL_EXSTYLE);
  // Only the dialog-frame and tool-window bits are kept.
  return WindowStyle{(style & WS_DLGFRAME) != 0, (ex & WS_EX_TOOLWINDOW) != 0};
}

bool Win32WindowQuery::IsZoomed(WindowHandle window) { return ::IsZoomed(ToHwnd(window)) != FALSE; }

bool Win32WindowQuery::PlacementMaximized(WindowHandle window) {
  WINDOWPLACEMENT wp{sizeof(wp)};
  // Also false when the placement cannot be read.
  return GetWindowPlacement(ToHwnd(window), &wp) && wp.showCmd == SW_SHOWMAXIMIZED;
}

std::optional<geo::Region> Win32WindowQuery::OwnRegion(WindowHandle window) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // GetWindowRgn fills rgn with the window's own shape; ERROR (no shape set) leaves result empty.
  const int kind = GetWindowRgn(ToHwnd(window), rgn);
  std::optional<geo::Region> result;
  // An empty shape is a window with nothing to pick, not a plain rectangle.
  if (kind == NULLREGION) result = geo::Region{};
  if (kind == SIMPLEREGION || kind == COMPLEXREGION) {
    // The first call asks for the needed size, and the second fills the buffer with the header and
    // rectangle list.
    const DWORD size = GetRegionData(rgn, 0, nullptr);
    std::vector<BYTE> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    // A zero size or a failed fill leaves result empty, as for a window without a shape.
    if (size && GetRegionData(rgn, size, data)) {
      const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
      std::vector<geo::Rect> list;
      for (DWORD i = 0; i < data->rdh.nCount; ++i) list.push_back(FromRECT(rects[i]));
      result = geo::Region::FromRects(list);
    }
  }
  // The region handle is deleted on every path.
  DeleteObject(rgn);
  return result;
}

std::optional<geo::Rect> Win32WindowQuery::TaskbarRect() {
  // The taskbar is found by its class name; nullopt when it is absent.
  HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  RECT r;
  if (!taskbar || !GetWindowRect(taskbar, &r)) return std::nullopt;
  return FromRECT(r);
}

const SystemFacts& CurrentSystemFacts() {
  // Computed once on the first call and reused by every later call.
  static const SystemFacts facts = [] {
    SystemFacts f;
    OSVERSIONINFOW vi{sizeof(vi)};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&vi);
#pragma GCC diagnostic pop
    f.version.platform = vi.dwPlatformId == VER_PLATFORM_WIN32_NT        ? OsVersion::Platform::kNt
                         : vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? OsVersion::Platform::kWin9x
                                                                         : OsVersion::Platform::kOther;
    f.version.major = static_cast<int>(vi.dwMajorVersion);
    f.version.minor = static_cast<int>(vi.dwMinorVersion);
    f.generation = OsGenerationOf(f.version);
    f.screen_dpi = win::SystemDpi();
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // True only when all five physical-point functions are exported by user32.
    f.physical_point_api = user32 && GetProcAddress(user32, "GetPhysicalCursorPos") &&
                           GetProcAddress(user32, "PhysicalToLogicalPoint") &&
                           GetProcAddress(user32, "LogicalToPhysicalPoint") &&
                           GetProcAddress(user32, "SetPhysicalCursorPos") &&
                           GetProcAddress(user32, "WindowFromPhysicalPoint");
    // Left at its default outside NT 6 and later.
    if (f.version.platform == OsVersion::Platform::kNt && f.version.major >= 6) {
      f.frame_metric = GetSystemMetrics(SM_CXSIZEFRAME);
    }
    return f;
  }();
  return facts;
}

}  // namespace cv::capture
