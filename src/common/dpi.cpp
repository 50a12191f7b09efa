/*
 * Turns 96-DPI sizes and font descriptions into pixels, for the system DPI read once from the
 * screen or for a window's own DPI when the running system can report it. Fonts come from one
 * table indexed by UiFont. PixelHeightAt converts a row's size by its unit and MakeFont creates
 * the GDI font. Font caches one handle per row for the life of the process, while CreateUiFont and
 * CreateFontForDevice return new handles that the caller deletes.
 */
#include "common/dpi.h"

#include <cmath>

namespace cv::win {

namespace {

// Rows must follow the order of UiFont's enumerators, because Font and FontSpecOf index this table
// by the enumerator's value. The static_assert below checks only the count, not the order.
constexpr FontSpec kFonts[] = {
    /* kDialog */ {L"Microsoft YaHei", 9, FontUnit::kPoints},
    /* kPanelTitle */ {L"Tahoma", 12, FontUnit::kPixelsAt96, true},
    /* kToolbarCaption */ {L"Microsoft YaHei", 12, FontUnit::kPixelsAt96},
    /* kToolbarCaptionBold */ {L"Microsoft YaHei", 12, FontUnit::kPixelsAt96, true},
    /* kViewLabel */ {L"Verdana", 10, FontUnit::kPoints, true},
    /* kAboutTitle */ {L"Microsoft YaHei", 20, FontUnit::kPixelsAt96, true},
    /* kOverlayLabel */ {L"Arial", 11, FontUnit::kScreenPixels, false, DEFAULT_QUALITY},
    /* kOverlayTips */ {L"Tahoma", 11, FontUnit::kScreenPixels},
    /* kOverlayTipsBold */ {L"Tahoma", 11, FontUnit::kScreenPixels, true},
};
constexpr int kFontCount = static_cast<int>(sizeof(kFonts) / sizeof(kFonts[0]));
static_assert(kFontCount == static_cast<int>(UiFont::kOverlayTipsBold) + 1, "one row per font");

// Points are 1/72 inch, so 9 points at 120 DPI give 9 × 120 / 72 = 15 pixels. A 96-DPI pixel size
// of 12 at 144 DPI gives 12 × 144 / 96 = 18, with kBaseDpi at 96.
int PixelHeightAt(const FontSpec& font, double pixels_per_inch) {
  switch (font.unit) {
    case FontUnit::kPoints:
      return static_cast<int>(std::lround(font.size * pixels_per_inch / 72.0));
    case FontUnit::kPixelsAt96:
      return static_cast<int>(std::lround(font.size * pixels_per_inch / geo::kBaseDpi));
    // Screen pixels, like any unit not listed, fall through to the size unchanged.
    case FontUnit::kScreenPixels:
      break;
  }
  return font.size;
}

HFONT MakeFont(const FontSpec& font, int pixel_height) {
  // A negative height asks for the character height (without the internal leading).
  return CreateFontW(-pixel_height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, font.quality, DEFAULT_PITCH, font.face);
}

}  // namespace

int SystemDpi() {
  // The lambda runs once, on the first call. A missing screen DC or a reading that is not positive
  // gives kBaseDpi instead.
  static const int dpi = [] {
    HDC dc = GetDC(nullptr);
    const int v = dc ? GetDeviceCaps(dc, LOGPIXELSY) : geo::kBaseDpi;
    if (dc) ReleaseDC(nullptr, dc);
    return v > 0 ? v : geo::kBaseDpi;
  }();
  return dpi;
}

int WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // GetDpiForWindow is looked up at run time rather than linked, so the program still starts where
  // user32 lacks it. The lookup is done once.
  static const auto get_dpi_for_window = [] {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<GetDpiForWindowFn>(
                        reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
                  : nullptr;
  }();
  if (window && get_dpi_for_window) {
    const UINT dpi = get_dpi_for_window(window);
    // A zero answer, as for an invalid window, also falls back to the system DPI.
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

geo::DpiScale SystemScale() { return geo::DpiScale(SystemDpi()); }

int Scale(int value_at_96dpi) { return SystemScale()(value_at_96dpi); }

// The same scaled size is asked for both dimensions. Without LR_SHARED the handle is not shared,
// which is why the caller must destroy it.
HICON LoadIconAt96(UINT resource_id, int size_at_96dpi) {
  const int size = Scale(size_at_96dpi);
  return static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource_id), IMAGE_ICON, size, size, 0));
}

int FontPixelHeight(const FontSpec& font) { return PixelHeightAt(font, SystemDpi()); }

HFONT CreateUiFont(const FontSpec& font) { return MakeFont(font, FontPixelHeight(font)); }

HFONT CreateFontForDevice(const FontSpec& font, double pixels_per_inch) {
  return MakeFont(font, PixelHeightAt(font, pixels_per_inch));
}

// An out-of-range enumerator value falls back to the first row instead of reading past the table.
const FontSpec& FontSpecOf(UiFont which) {
  const int i = static_cast<int>(which);
  return kFonts[i >= 0 && i < kFontCount ? i : 0];
}

// Handles are created on first use and never deleted. A failed CreateFontW leaves its slot null,
// so the next call tries again. Out-of-range values return the dialog font.
HFONT Font(UiFont which) {
  static HFONT made[kFontCount] = {};
  const int i = static_cast<int>(which);
  if (i < 0 || i >= kFontCount) return Font(UiFont::kDialog);
  if (!made[i]) made[i] = CreateUiFont(kFonts[i]);
  return made[i];
}

}  // namespace cv::win
