/*
 * Copies screen pixels into 24-bit images. Each public grab builds a GrabPlan for the whole
 * desktop or for the monitor under the pointer. ExecutePlan then blits the plan's rectangles into
 * a 32-bit top-down DIB, optionally draws the pointer, and packs the rows into the image.
 * GrabFrozenDesktop also keeps that DIB for the overlay. CutOut copies part of an existing image
 * and fills whatever lies outside it.
 */
#include "capture/screen_grab.h"

#include <windows.h>

#include <cstring>

#include "capture/win32_platform.h"
#include "common/dib_section.h"
#include "core/image/transform.h"

#include "common/stage_clock.h"

namespace cv::capture {

namespace {

// Copies the screen rectangles of a plan into a DIB at the display's 32 bits per pixel (no
// conversion on the way from the screen) and from there into a 24-bit image. `keep` receives the
// DIB when asked for; otherwise it is freed.
Result<Image> ExecutePlan(const GrabPlan& plan, const DesktopLayout& desktop, bool with_pointer,
                          ScreenBitmap* keep = nullptr) {
  const int w = plan.size.width;
  const int h = plan.size.height;
  auto image = Image::Create(w, h, PixelFormat::kBgr24);
  // The image is allocated before any GDI object, so a failure here leaves nothing to release.
  if (!image) return Fail(image.error());

  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  // At 32 bits per pixel a top-down DIB has no row padding, so row y starts y * w * 4 bytes into
  // bits.
  HBITMAP dib = win::CreateTopDownDib(w, h, &bits);
  if (!dib) {
    ReleaseDC(nullptr, screen);
    return Fail("the screen copy could not be allocated");
  }
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, dib);
  if (plan.fill_white) PatBlt(mem, 0, 0, w, h, WHITENESS);
  for (const ScreenCopy& c : plan.copies) {
    BitBlt(mem, c.dest.x, c.dest.y, c.source.Width(), c.source.Height(), screen, c.source.left, c.source.top,
           SRCCOPY | CAPTUREBLT);
  }
  if (with_pointer) {
    CURSORINFO ci{sizeof(ci)};
    PointerState pointer;
    pointer.info_ok = GetCursorInfo(&ci) != FALSE;
    pointer.flags = ci.flags;
    pointer.position = {ci.ptScreenPos.x, ci.ptScreenPos.y};
    ICONINFO ii{};
    // GetIconInfo is needed only for the hotspot; the mask and colour bitmaps it returns belong to
    // the caller and are deleted just below.
    bool have_icon = pointer.info_ok && ci.hCursor && GetIconInfo(ci.hCursor, &ii);
    if (pointer.info_ok && ci.hCursor && !have_icon) {
      // Some systems do not let another process read the pointer's picture; the standard arrow
      // stands in for it rather than leaving the pointer out.
      ci.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      have_icon = GetIconInfo(ci.hCursor, &ii) != FALSE;
    }
    if (have_icon) {
      pointer.icon_ok = true;
      pointer.hotspot = {static_cast<int>(ii.xHotspot), static_cast<int>(ii.yHotspot)};
      if (ii.hbmMask) DeleteObject(ii.hbmMask);
      if (ii.hbmColor) DeleteObject(ii.hbmColor);
    }
    // When PointerDrawPosition gives no position, no pointer is drawn.
    if (const auto at = PointerDrawPosition(pointer, CurrentSystemFacts(), desktop, {0, 0}, plan.pointer_shift)) {
      DrawIconEx(mem, at->x, at->y, ci.hCursor, 0, 0, 0, nullptr, DI_NORMAL | DI_COMPAT);
    }
  }
  // GdiFlush makes any queued GDI drawing reach the DIB before its memory is read directly.
  GdiFlush();
  for (int y = 0; y < h; ++y) {
    PackBgrxRow(static_cast<const uint8_t*>(bits) + static_cast<ptrdiff_t>(y) * w * 4, image->view().row(y), w);
  }
  // The DIB is deselected before the DC is deleted, so it can be freed or handed on.
  SelectObject(mem, old);
  DeleteDC(mem);
  if (keep) {
    *keep = ScreenBitmap(dib);
  } else {
    DeleteObject(dib);
  }
  ReleaseDC(nullptr, screen);
  win::NoteStage("grabbed");
  return image;
}

}  // namespace

DesktopLayout CurrentDesktopLayout() {
  Win32MonitorQuery monitors;
  return ReadDesktopLayout(monitors);
}

Result<Image> GrabDesktop(const DesktopLayout& desktop, bool with_pointer) {
  return ExecutePlan(PlanGrabDesktop(desktop), desktop, with_pointer);
}

Result<FrozenScreen> GrabFrozenDesktop(const DesktopLayout& desktop, bool with_pointer) {
  FrozenScreen frozen;
  auto image = ExecutePlan(PlanGrabDesktop(desktop), desktop, with_pointer, &frozen.bitmap);
  if (!image) return Fail(image.error());
  frozen.image = std::move(*image);
  return frozen;
}

Result<Image> GrabMonitorAtCursor(const DesktopLayout& desktop, bool with_pointer, geo::Rect* monitor_screen) {
  POINT pt{0, 0};
  GetCursorPos(&pt);
  const GrabPlan plan = PlanGrabMonitorAt(desktop, {pt.x, pt.y});
  // The bounds are written before the grab runs, so they are set even if the grab fails.
  if (monitor_screen) *monitor_screen = plan.area;
  return ExecutePlan(plan, desktop, with_pointer);
}

Result<Image> CutOut(ConstImageView source, const geo::Rect& area, uint32_t fill) {
  auto out = Image::Create(area.Width(), area.Height(), source.format());
  if (!out) return Fail(out.error());
  Fill(out->view(), out->view().bounds(), FromColorRef(fill));
  // Example: a 100 x 80 source and an area of {-10, 20, 50, 60} give a 60 x 40 image, and inside
  // is {0, 20, 50, 60}; source rows 20 to 59 land in output rows 0 to 39, 50 pixels wide and
  // starting 10 pixels in.
  const geo::Rect inside = geo::Intersect(area, geo::Rect{0, 0, source.width(), source.height()});
  // An area wholly outside the source gives an image made only of the fill colour.
  if (!inside.IsEmpty()) {
    const int bpp = BytesPerPixel(source.format());
    for (int y = inside.top; y < inside.bottom; ++y) {
      std::memcpy(out->view().row(y - area.top) + static_cast<ptrdiff_t>(inside.left - area.left) * bpp,
                  source.row(y) + static_cast<ptrdiff_t>(inside.left) * bpp,
                  static_cast<size_t>(inside.Width()) * bpp);
    }
  }
  return out;
}

}  // namespace cv::capture
