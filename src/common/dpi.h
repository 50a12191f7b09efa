#pragma once
// DPI in one place. The program is system-DPI aware, as its manifest declares: it lays out every
// window for the DPI the system had when the process started. Sizes are written in 96-DPI units
// and go through Scale; fonts are made here from point sizes or 96-DPI pixel heights.
//
// The capture overlays are the exception: they lie over the frozen screen and work in its pixels,
// so their fonts are the unscaled ones below.
#include <windows.h>

#include "core/geometry/dpi_scale.h"

namespace cv::win {

int SystemDpi();                  // read once; 96 when unknown
int WindowDpi(HWND window);       // the DPI a window is laid out for (the system DPI before Windows 10)
geo::DpiScale SystemScale();      // the system DPI as a scale
int Scale(int value_at_96dpi);    // at the system DPI, rounded to the nearest pixel

// An icon resource at a size given for 96 DPI, scaled (the icon file's nearest image, resampled if
// it has no image of that size). The caller destroys it.
HICON LoadIconAt96(UINT resource_id, int size_at_96dpi);

// How a font's size is given.
enum class FontUnit {
  kPoints,        // typographic points at the DPI the font is made for
  kPixelsAt96,    // the character height in pixels at 96 DPI, scaled like any other size
  kScreenPixels,  // the character height in screen pixels, never scaled (capture overlays)
};

struct FontSpec {
  const wchar_t* face;
  int size;
  FontUnit unit;
  bool bold = false;
  BYTE quality = CLEARTYPE_QUALITY;
};

// A new font at the system DPI; the caller deletes it.
HFONT CreateUiFont(const FontSpec& font);
// A new font for a page or picture of its own density (print previews, text drawn into images);
// a point size becomes a character height of points x pixels_per_inch / 72, rounded.
HFONT CreateFontForDevice(const FontSpec& font, double pixels_per_inch);
// The character height in pixels a font description gives at the system DPI (what CreateUiFont asks for).
int FontPixelHeight(const FontSpec& font);

// The program's own fonts, made on first use and kept for the life of the process.
enum class UiFont {
  kDialog,              // text in the program's windows: Microsoft YaHei, 9 points
  kPanelTitle,          // the capture panel's title: Tahoma bold, 12 pixels at 96 DPI
  kToolbarCaption,      // captions under the editor's toolbar pictures: Microsoft YaHei, 12 pixels at 96 DPI
  kToolbarCaptionBold,  // the same for the editor's done buttons
  kViewLabel,           // the label over the editor's picture: Verdana bold, 10 points
  kAboutTitle,          // the About box's product name: Microsoft YaHei bold, 20 pixels at 96 DPI
  kOverlayLabel,        // size labels on the capture overlays: Arial, 11 screen pixels
  kOverlayTips,         // the overlays' tip lines: Tahoma, 11 screen pixels
  kOverlayTipsBold,     // the overlays' coordinate readout
};
HFONT Font(UiFont which);
const FontSpec& FontSpecOf(UiFont which);

}  // namespace cv::win
