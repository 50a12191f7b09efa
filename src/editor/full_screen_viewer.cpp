/*
 * Shows one image full-screen in a borderless topmost window, with zoom, panning, a magnifying
 * loupe, a Ctrl-drag zoom rectangle and a file-information panel that opens from the edge.
 * OpenFullScreenViewer loads the file and converts it to 24-bit BGR. Run then covers the monitor,
 * sets the fit zoom and pumps messages until Close sets closed_. The view state is a zoom
 * percentage plus the image point at the window centre (centre_x_, centre_y_); ImageRect derives
 * the on-screen rectangle from them. Each change passes through Clamp and an invalidate, and the
 * loupe draws from a magnified copy rebuilt only when magnified_valid_ is false.
 */
#include "editor/full_screen_viewer.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/message_box.h"
#include "common/ui_text.h"
#include "core/base/utf.h"
#include "core/image/codec.h"
#include "core/image/resample.h"
#include "core/image/stream.h"

namespace cv::editor {

namespace {

constexpr COLORREF kWindowColour = RGB(58, 58, 58);
constexpr COLORREF kViewColour = RGB(49, 49, 49);
constexpr COLORREF kLoupeBackground = RGB(128, 128, 128);
// The panel's size; InfoRect pins it to the right edge and centres it vertically.
constexpr int kInfoWidth = 300, kInfoHeight = 500;

// Stretches the `from` part of the image into `to`. The negative height declares a top-down DIB,
// and the bit count follows the pixel format.
void Blit(HDC dc, const Image& img, RECT to, Rect from) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = img.width();
  bi.bmiHeader.biHeight = -img.height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = img.format() == PixelFormat::kBgra32 ? 32 : 24;
  bi.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, COLORONCOLOR);
  // Rows of a top-down DIB count from the bottom in StretchDIBits' source rectangle.
  StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, from.x, img.height() - from.y - from.height,
                from.width, from.height, img.pixels(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

// Formats the last-write time, converted to local time, as year-month-day hours:minutes:seconds;
// N/A when the attributes can't be read.
std::wstring FileDate(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA a{};
  if (!GetFileAttributesExW(reinterpret_cast<const wchar_t*>(path.c_str()), GetFileExInfoStandard, &a)) return L"N/A";
  FILETIME local{};
  SYSTEMTIME t{};
  FileTimeToLocalFileTime(&a.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &t);
  wchar_t s[32];
  std::swprintf(s, 32, L"%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return s;
}

// Converts UTF-8 to UTF-16, which is what wchar_t holds on Windows.
std::wstring Wide(const std::string& utf8) { return reinterpret_cast<const wchar_t*>(Utf8ToUtf16(utf8).c_str()); }

// Any other value, including kUnknown, shows N/A.
const wchar_t* FormatText(ImageFormat f) {
  switch (f) {
    case ImageFormat::kPng: return L"PNG";
    case ImageFormat::kJpeg: return L"JPEG";
    case ImageFormat::kBmp: return L"BMP";
    case ImageFormat::kGif: return L"GIF";
    case ImageFormat::kTiff: return L"TIFF";
    case ImageFormat::kPcx: return L"PCX";
    case ImageFormat::kTga: return L"TGA";
    default: return L"N/A";
  }
}

}  // namespace

// Returns false after an error message when the file can't be decoded or is empty, and false
// without a message when conversion fails. Otherwise it runs the viewer until it closes and
// returns true.
bool OpenFullScreenViewer(HWND owner, const std::u16string& path, const ViewerSettings& settings,
                          ViewerSettingsDialog settings_dialog) {
  auto image = LoadImageFile(path);
  if (!image || image->empty()) {
    SetForegroundWindow(owner);
    win::ShowMessage(owner,
                     win::UiText(TextId::kUnrecognisedDroppedFormat),
                     win::MessageIcon::kError);
    return false;
  }
  Image shown;
  // An image already in 24-bit BGR is moved as it is; any other is converted first.
  if (image->format() == PixelFormat::kBgr24) {
    shown = std::move(*image);
  } else {
    auto c = ConvertFormat(*image, PixelFormat::kBgr24);
    if (!c) return false;
    shown = std::move(*c);
  }
  FullScreenViewer viewer(std::move(shown), path, settings, std::move(settings_dialog));
  viewer.Run(owner);
  return true;
}

// Starts centred on the middle of the image. The zoom is set later in Run because it depends on
// the monitor.
FullScreenViewer::FullScreenViewer(Image image, std::u16string path, ViewerSettings settings,
                                   ViewerSettingsDialog settings_dialog)
    : image_(std::move(image)), path_(std::move(path)), settings_(settings), settings_dialog_(std::move(settings_dialog)) {
  centre_x_ = image_.width() / 2.0;
  centre_y_ = image_.height() / 2.0;
  // The file group and the EXIF fields, read once.
  std::vector<uint8_t> bytes;
  if (auto file = FileStream::Open(path_, FileMode::kRead)) {
    // Reads the whole file with a 1 << 30 byte limit. If the open or read fails, bytes stays empty
    // and the size and date show N/A.
    if (auto all = ReadAll(**file, size_t{1} << 30)) bytes = std::move(*all);
  }
  exif_ = viewer::ReadJpegExif(bytes);
  // Splits at the last slash or backslash, and the folder keeps its trailing separator. For
  // example, pics\a.png gives a.png and pics\.
  const std::u16string::size_type slash = path_.find_last_of(u"\\/");
  const std::u16string name = slash == std::u16string::npos ? path_ : path_.substr(slash + 1);
  const std::u16string folder = slash == std::u16string::npos ? u"" : path_.substr(0, slash + 1);
  const ImageFormat format = DetectFormat(bytes);
  // The six values follow the panel's label order: name, folder, type, size, date and properties.
  // The properties say 24 bits because the shown image is always 24-bit BGR.
  info_values_ = {reinterpret_cast<const wchar_t*>(name.c_str()), reinterpret_cast<const wchar_t*>(folder.c_str()),
                  FormatText(format), Wide(viewer::FileSizeText(bytes.empty() ? std::nullopt : std::optional<uint64_t>(bytes.size()))),
                  bytes.empty() ? L"N/A" : FileDate(path_),
                  format == ImageFormat::kUnknown ? L"N/A" : Wide(viewer::PropertiesText(image_.width(), image_.height(), 24))};
  magnifier_cursor_ = LoadCursorW(nullptr, IDC_CROSS);
}

// Covers the monitor nearest `monitor_of` and starts at the fit zoom. The loupe's magnification
// depends on the pixel count and the zoom.
void FullScreenViewer::Run(HWND monitor_of) {
  static const wchar_t kClass[] = L"CorvaneFullScreenViewer";
  win::Window::RegisterWindowClass(kClass, CS_DBLCLKS, nullptr, nullptr, nullptr);
  MONITORINFO mi{sizeof(mi)};
  GetMonitorInfoW(MonitorFromWindow(monitor_of, MONITOR_DEFAULTTONEAREST), &mi);
  const RECT m = mi.rcMonitor;
  fit_ = viewer::FitZoom(m.right - m.left, m.bottom - m.top, image_.width(), image_.height());
  zoom_ = fit_;
  magnification_ = viewer::LoupeMagnification(settings_.magnifier_ratio,
                                              static_cast<uint64_t>(image_.width()) * image_.height(), zoom_);
  if (!Create(kClass, win::UiText(TextId::kFullScreenPreview), WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, m.left, m.top, m.right - m.left,
              m.bottom - m.top, nullptr)) {
    return;
  }
  SetForegroundWindow(hwnd());
  SetFocus(hwnd());
  MSG msg;
  // The loop ends when Close sets closed_, or when GetMessageW returns 0 for WM_QUIT or -1 on
  // error.
  while (!closed_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// A second call returns at once. The loupe is closed first, so the cursor clip and the hidden
// cursor are undone before the window goes.
void FullScreenViewer::Close() {
  if (closed_) return;
  CloseLoupe();
  closed_ = true;
  Destroy();
}

// Places image point (centre_x_, centre_y_) at the client centre at scale zoom_/100. For example,
// zoom 200, a client 1000 wide, centre_x_ 100 and an image 400 wide give left 500 - 200 = 300 and
// right 1100.
RECT FullScreenViewer::ImageRect() const {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const double s = zoom_ / 100;
  const double left = rc.right / 2.0 - centre_x_ * s, top = rc.bottom / 2.0 - centre_y_ * s;
  return RECT{static_cast<LONG>(std::lround(left)), static_cast<LONG>(std::lround(top)),
              static_cast<LONG>(std::lround(left + image_.width() * s)), static_cast<LONG>(std::lround(top + image_.height() * s))};
}

// On an axis where the image fits inside the client at this zoom, the image is centred. Otherwise
// the centre stays at least half a client span, in image pixels, from each edge. For example, a
// client 1000 wide at zoom 50 spans 2000 image pixels: a 1500-wide image gets centre 750, and a
// 3000-wide one keeps centre_x_ within 1000..2000.
void FullScreenViewer::Clamp() {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const double s = zoom_ / 100;
  const double half_w = rc.right / 2.0 / s, half_h = rc.bottom / 2.0 / s;
  centre_x_ = image_.width() <= 2 * half_w ? image_.width() / 2.0 : std::clamp(centre_x_, half_w, image_.width() - half_w);
  centre_y_ = image_.height() <= 2 * half_h ? image_.height() / 2.0 : std::clamp(centre_y_, half_h, image_.height() - half_h);
}

void FullScreenViewer::SetZoom(double zoom, std::optional<POINT> about) {
  // The zoom is held between 2 and 5000 percent.
  zoom = std::clamp(zoom, 2.0, 5000.0);
  RECT rc;
  GetClientRect(hwnd(), &rc);
  if (about) {
    // The image point under `about` stays there.
    const double s0 = zoom_ / 100, s1 = zoom / 100;
    // ix, iy is the image point under `about` at the old scale, and the centre then moves so that
    // point maps back to `about` at the new scale. For example, with `about` 100 px right of
    // centre and the zoom going from 100 to 200, the centre moves 50 image pixels toward it.
    const double ix = centre_x_ + (about->x - rc.right / 2.0) / s0, iy = centre_y_ + (about->y - rc.bottom / 2.0) / s0;
    centre_x_ = ix - (about->x - rc.right / 2.0) / s1;
    centre_y_ = iy - (about->y - rc.bottom / 2.0) / s1;
  }
  zoom_ = zoom;
  const double p = viewer::LoupeMagnification(settings_.magnifier_ratio, static_cast<uint64_t>(image_.width()) * image_.height(), zoom_);
  // The magnified copy is marked stale only when the magnification actually changes, so zoom steps
  // that keep it avoid a resample.
  if (p != magnification_) {
    magnification_ = p;
    magnified_valid_ = false;
  }
  // Clamp runs after the anchor shift, so near an edge the anchored point can still move.
  Clamp();
  InvalidateRect(hwnd(), nullptr, FALSE);
}

// dx and dy are screen pixels, converted to image pixels at the current zoom. For example, 60 at
// zoom 200 moves the centre by 30.
void FullScreenViewer::ScrollBy(int dx, int dy) {
  centre_x_ += dx * 100.0 / zoom_;
  centre_y_ += dy * 100.0 / zoom_;
  Clamp();
  InvalidateRect(hwnd(), nullptr, FALSE);
}

// Does nothing unless LoupeAvailable allows it. A stale copy is rebuilt first; at magnification 1
// no copy is made and image_ is used. If the resample fails, the loupe stays closed and the copy
// stays stale.
void FullScreenViewer::OpenLoupe(POINT p) {
  if (!viewer::LoupeAvailable(zoom_, fit_, magnification_)) return;
  if (!magnified_valid_) {
    magnified_ = Image();
    if (magnification_ != 1) {
      const int w = std::max(1, static_cast<int>(image_.width() * magnification_));
      const int h = std::max(1, static_cast<int>(image_.height() * magnification_));
      auto r = Resample(image_, w, h, settings_.smooth_magnifier ? ResampleFilter::kBilinear : ResampleFilter::kNearest);
      if (!r) return;
      magnified_ = std::move(*r);
    }
    magnified_valid_ = true;
  }
  loupe_ = true;
  pointer_ = p;
  // Captures the mouse, hides the cursor and clips it to the visible part of the image in screen
  // coordinates, so the pointer stays on the picture while the loupe is open.
  SetCapture(hwnd());
  ShowCursor(FALSE);
  RECT r = ImageRect();
  RECT client;
  GetClientRect(hwnd(), &client);
  IntersectRect(&r, &r, &client);
  MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  ClipCursor(&r);
  InvalidateRect(hwnd(), nullptr, FALSE);
}

// Undoes each step of OpenLoupe. Capture is released only if this window still holds it.
void FullScreenViewer::CloseLoupe() {
  if (!loupe_) return;
  loupe_ = false;
  ClipCursor(nullptr);
  ShowCursor(TRUE);
  if (GetCapture() == hwnd()) ReleaseCapture();
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void FullScreenViewer::PaintLoupe(HDC dc) {
  const RECT ir = ImageRect();
  // Nothing is drawn while the pointer is outside the image rectangle.
  if (!PtInRect(&ir, pointer_)) return;
  const Image& src = magnification_ == 1 ? image_ : magnified_;
  const double s = zoom_ / 100;
  // The image point under the pointer, in the magnified copy.
  const double mx = (pointer_.x - ir.left) / s * magnification_, my = (pointer_.y - ir.top) / s * magnification_;
  RECT client;
  GetClientRect(hwnd(), &client);
  // A side of 0 fills the whole client area; otherwise the box is side by side pixels, centred on
  // the pointer. In both cases the magnified point under the pointer is drawn at the pointer.
  const int side = viewer::LoupeSide(settings_.magnifier_size);
  RECT box;
  double ax, ay;  // where (mx, my) is drawn
  if (side == 0) {
    box = client;
    ax = pointer_.x, ay = pointer_.y;  // the point keeps its place on the screen
  } else {
    box = RECT{pointer_.x - side / 2, pointer_.y - side / 2, pointer_.x - side / 2 + side, pointer_.y - side / 2 + side};
    ax = pointer_.x, ay = pointer_.y;
  }
  HRGN clip = nullptr;
  // Only a sized box is clipped, to the configured shape, and the same region later gets the white
  // outline.
  if (side != 0) {
    switch (viewer::LoupeShapeFor(settings_.magnifier_shape)) {
      case viewer::LoupeShape::kSquare: clip = CreateRectRgn(box.left, box.top, box.right, box.bottom); break;
      case viewer::LoupeShape::kRoundedSquare:
        clip = CreateRoundRectRgn(box.left, box.top, box.right + 1, box.bottom + 1, 2 * viewer::kLoupeCornerRadius,
                                  2 * viewer::kLoupeCornerRadius);
        break;
      case viewer::LoupeShape::kCircle: clip = CreateEllipticRgn(box.left, box.top, box.right + 1, box.bottom + 1); break;
    }
    SelectClipRgn(dc, clip);
  }
  HBRUSH bg = CreateSolidBrush(kLoupeBackground);
  FillRect(dc, &box, bg);
  DeleteObject(bg);
  // The part of the copy that lands in the box, 1:1.
  const int sx0 = static_cast<int>(std::floor(mx - (ax - box.left))), sy0 = static_cast<int>(std::floor(my - (ay - box.top)));
  // sx0, sy0 is the copy pixel that lands at the box's top-left corner. For example, with side 100
  // the pointer is 50 px from the box's left edge, so mx 400 gives sx0 350. Intersecting with the
  // copy's bounds trims whatever lies beyond its edges, and `to` shifts by the trimmed amount so
  // the rest stays aligned.
  const Rect from = Intersect(Rect{sx0, sy0, box.right - box.left, box.bottom - box.top}, src.view().bounds());
  if (!from.empty()) {
    RECT to{box.left + (from.x - sx0), box.top + (from.y - sy0), 0, 0};
    to.right = to.left + from.width;
    to.bottom = to.top + from.height;
    Blit(dc, src, to, from);
  }
  if (clip) {
    // The clip is lifted, then the shape's outline is framed one pixel wide in white and both GDI
    // objects are freed.
    SelectClipRgn(dc, nullptr);
    HBRUSH frame = CreateSolidBrush(RGB(255, 255, 255));
    FrameRgn(dc, clip, frame, 1, 1);
    DeleteObject(frame);
    DeleteObject(clip);
  }
}

// A 300 by 500 rectangle at the right edge. For example, a client 1080 high gives a top of 290.
RECT FullScreenViewer::InfoRect() const {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const int top = (rc.bottom - kInfoHeight) / 2;
  return RECT{rc.right - kInfoWidth, top, rc.right, top + kInfoHeight};
}

bool FullScreenViewer::InfoHit(POINT p) const {
  const RECT r = InfoRect();
  // Opens from a strip 5 pixels wide at the client's right edge, within the panel's height.
  return p.x >= r.right - 5 && p.y >= r.top && p.y < r.bottom;
}

// Draws the panel: a group of six label-value rows from info_values_, then the EXIF grid. The
// group title sits on a face-coloured strip that hides the etched line beneath it.
void FullScreenViewer::PaintInfo(HDC dc) {
  const RECT r = InfoRect();
  HBRUSH bg = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &r, bg);
  DeleteObject(bg);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT group{r.left + 8, r.top + 8, r.right - 8, r.top + 170};
  DrawEdge(dc, &group, EDGE_ETCHED, BF_RECT);
  RECT title{group.left + 8, group.top - 7, group.left + 80, group.top + 8};
  FillRect(dc, &title, static_cast<HBRUSH>(GetSysColorBrush(COLOR_BTNFACE)));
  DrawTextW(dc, win::UiText(TextId::kFileInformation), -1, &title, DT_SINGLELINE | DT_CENTER);
  // The labels are in the same order as info_values_ from the constructor.
  static const wchar_t* kLabels[] = {win::UiText(TextId::kInfoFileName), win::UiText(TextId::kInfoLocation), win::UiText(TextId::kInfoType),
                                     win::UiText(TextId::kStatusNewSize), win::UiText(TextId::kInfoDateTime),
                                     win::UiText(TextId::kInfoProperties)};
  for (int i = 0; i < 6; ++i) {
    RECT label{group.left + 4, group.top + 14 + i * 24, group.left + 74, group.top + 34 + i * 24};
    RECT value{group.left + 78, label.top, group.right - 6, label.bottom};
    DrawTextW(dc, kLabels[i], -1, &label, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
    // DT_PATH_ELLIPSIS shortens a long value in the middle, keeping its end visible.
    DrawTextW(dc, info_values_[i].c_str(), -1, &value, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_PATH_ELLIPSIS);
  }
  // The EXIF tab: a two-column grid, 100 and 187 wide, rows of 22.
  RECT tab{r.left + 8, group.bottom + 8, r.left + 60, group.bottom + 28};
  DrawEdge(dc, &tab, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
  DrawTextW(dc, L"EXIF", -1, &tab, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  static const wchar_t* kRows[] = {L"Make", L"Model", L"Software", L"Date/Time", L"Exposure Time", L"Exposure Program",
                                   L"Exposure Bias", L"F Number", L"Max Aperture", L"ISO Speed ratings", L"Flash",
                                   L"Focal Length", L"Metering Mode"};
  const auto texts = viewer::ExifTexts(exif_);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  const int gx = r.left + 6, gy = tab.bottom;
  // kRows and the texts from ExifTexts are indexed together, so both must cover viewer::kExifRows
  // rows in the same order.
  for (int i = 0; i < viewer::kExifRows; ++i) {
    RECT a{gx, gy + i * 22, gx + 100, gy + (i + 1) * 22};
    RECT b{gx + 100, a.top, gx + 287, a.bottom};
    // The left cell reaches one pixel further, so it shares its border line with the right cell.
    Rectangle(dc, a.left, a.top, a.right + 1, a.bottom + 1);
    Rectangle(dc, b.left, b.top, b.right, b.bottom + 1);
    InflateRect(&a, -3, 0);
    InflateRect(&b, -3, 0);
    DrawTextW(dc, kRows[i], -1, &a, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    DrawTextW(dc, Wide(texts[i]).c_str(), -1, &b, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  SelectObject(dc, old_pen);
  DeleteObject(pen);
  SelectObject(dc, old);
}

// Paints everything into a client-sized memory bitmap and copies it in a single BitBlt.
void FullScreenViewer::OnPaint(HDC dc, const RECT&) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<LONG>(1, rc.right), std::max<LONG>(1, rc.bottom));
  HGDIOBJ old = SelectObject(mem, bmp);
  HBRUSH bg = CreateSolidBrush(kViewColour);
  FillRect(mem, &rc, bg);
  DeleteObject(bg);
  // The visible part of the image, scaled.
  const RECT ir = ImageRect();
  RECT vis;
  if (IntersectRect(&vis, &ir, &rc)) {
    const double s = zoom_ / 100;
    // Maps the visible screen area back to image pixels, rounding outward with floor and ceil so
    // partly visible pixels are drawn, then maps those whole pixels back to the screen. For
    // example, at zoom 300 with the image 10 px past the left edge, x0 = floor(10/3) = 3 and
    // drawing starts at ir.left + 9.
    const int x0 = static_cast<int>(std::floor((vis.left - ir.left) / s)), y0 = static_cast<int>(std::floor((vis.top - ir.top) / s));
    const int x1 = std::min(image_.width(), static_cast<int>(std::ceil((vis.right - ir.left) / s)));
    const int y1 = std::min(image_.height(), static_cast<int>(std::ceil((vis.bottom - ir.top) / s)));
    RECT to{ir.left + static_cast<LONG>(std::lround(x0 * s)), ir.top + static_cast<LONG>(std::lround(y0 * s)),
            ir.left + static_cast<LONG>(std::lround(x1 * s)), ir.top + static_cast<LONG>(std::lround(y1 * s))};
    if (zoom_ < 100) SetStretchBltMode(mem, HALFTONE);
    Blit(mem, image_, to, Rect{x0, y0, x1 - x0, y1 - y0});
  }
  // The overlays paint in the order loupe, zoom rectangle, panel, so the panel ends up on top.
  if (loupe_) PaintLoupe(mem);
  if (zoom_dragging_) PaintZoomRectangle(mem);
  if (info_shown_) PaintInfo(mem);
  BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

LRESULT FullScreenViewer::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Erasing is skipped because OnPaint covers every pixel from its own bitmap.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      // In the client area the cursor shows the mode: a cross for the zoom rectangle, none while
      // the loupe is open, the magnifier cursor where the loupe can open, and a hand for panning
      // otherwise.
      if (LOWORD(lp) == HTCLIENT) {
        if (ZoomRectangleMode()) {
          SetCursor(LoadCursorW(nullptr, IDC_CROSS));
          return TRUE;
        }
        SetCursor(loupe_ ? nullptr
                         : viewer::LoupeAvailable(zoom_, fit_, magnification_) ? magnifier_cursor_
                                                                             : LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(wp);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd(), &p);
      // Ctrl or the wheel-zoom setting zooms about the pointer. Otherwise each notch scrolls 100
      // screen pixels in its direction, whatever the delta's size.
      if ((GET_KEYSTATE_WPARAM(wp) & MK_CONTROL) || settings_.mouse_wheel_zoom) {
        SetZoom(delta > 0 ? viewer::ZoomIn(zoom_, fit_) : viewer::ZoomOut(zoom_, fit_), p);
      } else {
        ScrollBy(0, delta > 0 ? -100 : 100);
      }
      return 0;
    }
    case WM_KEYUP:
      if (wp == VK_CONTROL) {
        // Letting go of Ctrl ends the mode; a rectangle still being drawn is dropped.
        EndZoomRectangle(false);
        POINT p;
        GetCursorPos(&p);
        SetCursorPos(p.x, p.y);  // the cursor is asked for again
      }
      break;
    case WM_CAPTURECHANGED:
      // Losing capture to another window cancels the zoom rectangle and the loupe, and panning
      // always ends.
      if (zoom_dragging_ && reinterpret_cast<HWND>(lp) != hwnd()) EndZoomRectangle(false);
      if (loupe_ && reinterpret_cast<HWND>(lp) != hwnd()) CloseLoupe();
      panning_ = false;
      break;
    case WM_CLOSE:
      Close();
      return 0;
    default: break;
  }
  return win::Window::HandleMessage(msg, wp, lp);
}

bool FullScreenViewer::OnMouse(UINT msg, POINT p, WPARAM keys) {
  switch (msg) {
    // With Ctrl held, a left press starts a zoom rectangle. Otherwise it opens the loupe when the
    // loupe is available and the press is on the image, or starts panning when the loupe is not
    // available.
    case WM_LBUTTONDOWN:
      if (keys & MK_CONTROL) {
        zoom_dragging_ = true;
        zoom_from_ = zoom_to_ = p;
        SetCapture(hwnd());
        return true;
      }
      if (viewer::LoupeAvailable(zoom_, fit_, magnification_)) {
        const RECT ir = ImageRect();
        if (PtInRect(&ir, p)) OpenLoupe(p);
      } else {
        panning_ = true;
        pan_from_ = p;
        SetCapture(hwnd());
      }
      return true;
    case WM_LBUTTONUP:
      if (zoom_dragging_) {
        zoom_to_ = p;
        EndZoomRectangle(true);
        return true;
      }
      if (loupe_) CloseLoupe();
      if (panning_) {
        panning_ = false;
        if (GetCapture() == hwnd()) ReleaseCapture();
      }
      return true;
    case WM_MOUSEMOVE:
      // Hovering takes the keyboard focus while this is the active window.
      if (GetActiveWindow() == hwnd()) SetFocus(hwnd());
      if (zoom_dragging_) {
        zoom_to_ = p;
        InvalidateRect(hwnd(), nullptr, FALSE);
      } else if (loupe_) {
        pointer_ = p;
        InvalidateRect(hwnd(), nullptr, FALSE);
      } else if (panning_ && (keys & MK_LBUTTON)) {
        // The centre moves opposite to the pointer, scaled to image pixels, so the image follows
        // the drag.
        centre_x_ -= (p.x - pan_from_.x) * 100.0 / zoom_;
        centre_y_ -= (p.y - pan_from_.y) * 100.0 / zoom_;
        pan_from_ = p;
        Clamp();
        InvalidateRect(hwnd(), nullptr, FALSE);
      } else if (!(keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) {
        const RECT ir = InfoRect();
        // Only checked when no button is held. The panel opens from the edge strip and stays open
        // while the pointer is inside it.
        const bool show = InfoHit(p) || (info_shown_ && PtInRect(&ir, p));
        if (show != info_shown_) {
          info_shown_ = show;
          InvalidateRect(hwnd(), nullptr, FALSE);
        }
      }
      return true;
    // A double-click, a middle press or a right release closes the viewer.
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONUP:
      Close();
      return true;
    default:
      return false;
  }
}

bool FullScreenViewer::OnKeyDown(WPARAM vk, LPARAM flags) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  switch (vk) {
    case VK_ESCAPE: Close(); return true;
    case VK_F12: OpenSettings(); return true;
    case VK_CONTROL:
      if (!(flags & (1 << 30))) {  // the first press, not its repeats
        // Moving the cursor onto its own position makes the cursor be asked for again, so the
        // zoom-rectangle cross appears without moving the mouse.
        POINT p;
        GetCursorPos(&p);
        SetCursorPos(p.x, p.y);
      }
      return true;
    case VK_ADD:
    case VK_OEM_PLUS: SetZoom(viewer::ZoomIn(zoom_, fit_)); return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: SetZoom(viewer::ZoomOut(zoom_, fit_)); return true;
    case '0':
    case 'B':
    case VK_SPACE:
    case VK_MULTIPLY: SetZoom(fit_); return true;
    case 'A':
    case VK_OEM_2:
    case VK_DIVIDE: SetZoom(100); return true;
    case VK_LEFT: ScrollBy(-60, 0); return true;
    case VK_RIGHT: ScrollBy(60, 0); return true;
    case VK_UP: ScrollBy(0, -60); return true;
    case VK_DOWN: ScrollBy(0, 60); return true;
    case VK_PRIOR: ScrollBy(0, -500); return true;
    case VK_NEXT: ScrollBy(0, 500); return true;
    // Home and End push the centre past a corner and let Clamp pull it back, showing the top-left
    // or the bottom-right.
    case VK_HOME: centre_x_ = 0, centre_y_ = 0, Clamp(), InvalidateRect(hwnd(), nullptr, FALSE); return true;
    case VK_END:
      centre_x_ = image_.width(), centre_y_ = image_.height(), Clamp(), InvalidateRect(hwnd(), nullptr, FALSE);
      return true;
    default: break;
  }
  // Shift+8 fits the image. It is tested before the plain digits, which need neither Shift nor
  // Ctrl.
  if (vk == '8' && shift) {
    SetZoom(fit_);
    return true;
  }
  if (!shift && !control) {
    if (vk >= '1' && vk <= '9') {
      // The keys 1 to 9 give 100% to 900%; for example, 3 gives 300.
      SetZoom((vk - '0') * 100.0);
      return true;
    }
    if (vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9) {
      SetZoom((vk - VK_NUMPAD0) * 100.0);
      return true;
    }
  }
  return false;
}

// True while a drag is in progress, or while Ctrl is held without the loupe. WM_SETCURSOR uses it
// to pick the cross.
bool FullScreenViewer::ZoomRectangleMode() const { return zoom_dragging_ || (!loupe_ && GetKeyState(VK_CONTROL) < 0); }

// Ends the drag and releases capture. With apply, ZoomToRectangle may return a new zoom and
// centre, which SetZoom then clamps and repaints. Otherwise, or when it returns nothing, a repaint
// just removes the rectangle.
void FullScreenViewer::EndZoomRectangle(bool apply) {
  if (!zoom_dragging_) return;
  zoom_dragging_ = false;
  if (GetCapture() == hwnd()) ReleaseCapture();
  RECT rc;
  GetClientRect(hwnd(), &rc);
  if (apply) {
    if (auto t = viewer::ZoomToRectangle(zoom_, centre_x_, centre_y_, rc.right, rc.bottom, zoom_from_.x, zoom_from_.y,
                                         zoom_to_.x, zoom_to_.y)) {
      centre_x_ = t->centre_x;
      centre_y_ = t->centre_y;
      SetZoom(t->zoom);
      return;
    }
  }
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void FullScreenViewer::PaintZoomRectangle(HDC dc) {
  // Normalises the two corners so a drag in any direction works; the +1 makes the end point
  // inclusive.
  const RECT r{std::min(zoom_from_.x, zoom_to_.x), std::min(zoom_from_.y, zoom_to_.y), std::max(zoom_from_.x, zoom_to_.x) + 1,
               std::max(zoom_from_.y, zoom_to_.y) + 1};
  HBRUSH frame = CreateSolidBrush(RGB(255, 255, 255));
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
  const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  // The dotted inner rectangle is drawn only when there is room inside the white frame.
  if (inner.right > inner.left && inner.bottom > inner.top) DrawFocusRect(dc, &inner);
}

// Does nothing without a settings callback. The loupe is closed and any zoom rectangle dropped
// first, so no capture or cursor clip is held while the dialog runs.
void FullScreenViewer::OpenSettings() {
  if (!settings_dialog_) return;
  CloseLoupe();
  EndZoomRectangle(false);
  // The dialog comes up over the viewer, which stays below it until it closes.
  SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The viewer is disabled while the callback runs, then re-enabled, made topmost again and given
  // the focus.
  EnableWindow(hwnd(), FALSE);
  const ViewerSettings fresh = settings_dialog_(hwnd());
  EnableWindow(hwnd(), TRUE);
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd());
  SetFocus(hwnd());
  // A new magnification or smoothing makes the magnified copy stale.
  const double p = viewer::LoupeMagnification(fresh.magnifier_ratio, static_cast<uint64_t>(image_.width()) * image_.height(), zoom_);
  if (p != magnification_ || fresh.smooth_magnifier != settings_.smooth_magnifier) magnified_valid_ = false;
  // magnification_ and settings_ are replaced whether or not the copy went stale.
  magnification_ = p;
  settings_ = fresh;
  InvalidateRect(hwnd(), nullptr, FALSE);
}

}  // namespace cv::editor
