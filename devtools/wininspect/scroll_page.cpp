// The scrolling test page: a window whose child scrolls through ROWS rows (4 pixels high unless told), each row
// one colour that codes its index, between a fixed 40-pixel header and footer. Row i is
// RGB(10 + 20 * (i / 256), i % 256, 0x80); the header is black and the footer white, so a capture
// of it can be decoded row by row.
#include "scroll_page.h"

#include <algorithm>

namespace {

// The header above and the footer below the scrolling view are each this many pixels high.
constexpr int kBand = 40;  // header and footer

// The options plus the current scroll offset, in content pixels from the top of row 0.
struct PageState : ScrollPageOptions {
  int position = 0;
};

// One instance for the process, read by both window procedures. A second CreateScrollPage call
// replaces its settings.
PageState g_page;

int ContentHeight() { return g_page.rows * g_page.row_height; }
// The client height minus both bands, kept at least 1. Example: a client 480 pixels high gives a
// 400-pixel view.
int ViewHeight(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  return std::max(1, static_cast<int>(rc.bottom) - 2 * kBand);
}

void UpdateBar(HWND h) {
  SCROLLINFO si{sizeof(si)};
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range is inclusive, hence the -1. With the defaults, 3000 rows of 4 pixels give 12000
  // pixels, so nMax is 11999. nPage set to the view height sizes the thumb as view over content.
  si.nMax = ContentHeight() - 1;
  si.nPage = static_cast<UINT>(ViewHeight(h));
  si.nPos = g_page.position;
  SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void ScrollTo(HWND h, int position) {
  // The largest offset shows the last row at the bottom of the view, for example 12000 - 400 =
  // 11600. The clamp also absorbs SB_BOTTOM's oversized value and negative targets. An unchanged
  // offset returns early, before the bar update and the repaint.
  const int most = std::max(0, ContentHeight() - ViewHeight(h));
  position = std::clamp(position, 0, most);
  if (position == g_page.position) return;
  g_page.position = position;
  UpdateBar(h);
  // No erase is needed: WM_ERASEBKGND is swallowed, and Paint covers every client pixel.
  InvalidateRect(h, nullptr, FALSE);
}

COLORREF RowColour(int i) { return RGB(10 + 20 * (i / 256), i % 256, 0x80); }

void Paint(HWND h, HDC dc) {
  RECT rc;
  GetClientRect(h, &rc);
  const int view = ViewHeight(h);
  RECT header{0, 0, rc.right, kBand};
  FillRect(dc, &header, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT footer{0, kBand + view, rc.right, rc.bottom};
  FillRect(dc, &footer, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Each step fills from y to the end of the current row, so the first strip may be partial.
  // Example: offset 6 with 4-pixel rows starts in row 1 with a 2-pixel strip, then row 2 gets all
  // 4 pixels. Anything below the last row is drawn gray.
  for (int y = 0; y < view;) {
    const int content_y = g_page.position + y;
    const int row = content_y / g_page.row_height;
    const int rows_left = g_page.row_height - content_y % g_page.row_height;
    RECT r{0, kBand + y, rc.right, kBand + std::min(view, y + rows_left)};
    HBRUSH b = CreateSolidBrush(row < g_page.rows ? RowColour(row) : RGB(128, 128, 128));
    FillRect(dc, &r, b);
    DeleteObject(b);
    y += rows_left;
  }
}

LRESULT CALLBACK ViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      UpdateBar(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      Paint(h, dc);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_VSCROLL: {
      // With ignore_vscroll set, scroll-bar messages are dropped, while the wheel handling below
      // still scrolls.
      if (g_page.ignore_vscroll) return 0;
      switch (LOWORD(wp)) {
        case SB_TOP: ScrollTo(h, 0); break;
        case SB_BOTTOM: ScrollTo(h, ContentHeight()); break;
        case SB_LINEDOWN: ScrollTo(h, g_page.position + g_page.line_step); break;
        case SB_LINEUP: ScrollTo(h, g_page.position - g_page.line_step); break;
        case SB_PAGEDOWN: ScrollTo(h, g_page.position + ViewHeight(h)); break;
        case SB_PAGEUP: ScrollTo(h, g_page.position - ViewHeight(h)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: ScrollTo(h, HIWORD(wp)); break;
        default: break;
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      // Negated so a wheel turned toward the user (negative delta) moves down. Example: one notch
      // with 3 lines gives -(-120)/120 = 1 notch times 48 pixels.
      const int notches = -GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
      const int step = lines == WHEEL_PAGESCROLL ? ViewHeight(h) : static_cast<int>(lines) * 16;
      ScrollTo(h, g_page.position + notches * step);
      return 0;
    }
    default:
      return DefWindowProcW(h, msg, wp, lp);
  }
}

LRESULT CALLBACK FrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SIZE) {
    // The frame's only child is kept at the size of the frame's client area.
    if (HWND view = GetWindow(h, GW_CHILD)) MoveWindow(view, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
    return 0;
  }
  if (msg == WM_SETFOCUS) {
    // Focus is handed to the view so keyboard and wheel input reach ViewProc.
    if (HWND view = GetWindow(h, GW_CHILD)) SetFocus(view);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

// Options are copied first, then rows, row_height and line_step are forced to at least 1, so
// ContentHeight and the divisions in Paint never see zero.
HWND CreateScrollPage(int x, int y, int w, int h, const ScrollPageOptions& options) {
  static_cast<ScrollPageOptions&>(g_page) = options;
  g_page.rows = std::max(1, options.rows);
  g_page.row_height = std::max(1, options.row_height);
  g_page.line_step = std::max(1, options.line_step);
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = L"CorvaneScrollPage";
  // A class registered by an earlier call makes RegisterClassW fail, and that failure is ignored.
  RegisterClassW(&wc);
  wc.lpfnWndProc = ViewProc;
  wc.lpszClassName = L"CorvaneScrollView";
  RegisterClassW(&wc);
  // WS_EX_TOOLWINDOW keeps the page off the taskbar; the frame has a border but no caption.
  HWND frame = CreateWindowExW(WS_EX_TOOLWINDOW, L"CorvaneScrollPage", L"scroll page", WS_POPUP | WS_BORDER, x, y, w,
                               h, nullptr, nullptr, inst, nullptr);
  RECT rc;
  GetClientRect(frame, &rc);
  CreateWindowExW(0, L"CorvaneScrollView", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, rc.right, rc.bottom, frame,
                  nullptr, inst, nullptr);
  ShowWindow(frame, SW_SHOW);
  SetForegroundWindow(frame);
  return frame;
}
