/*
 * Shows a horizontal strip of image thumbnails with captions, mouse selection and drag reordering,
 * and makes the thumbnails on a background thread. Create starts a worker that takes (id, path)
 * jobs from a queue guarded by mutex_, shrinks each image to pixel rows, appends the result to
 * made_ and posts kMadeMessage. On the UI thread, TakeMade turns each result into a bitmap on the
 * item with the same id. Cell sizes derive from the client height through BoxHeight, and every
 * scroll goes through ScrollTo, which clamps scroll_x_. Every edit ends in Changed, which repaints
 * and calls on_changed.
 */
#include "batch/thumbnail_list.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "common/dib_section.h"
#include "common/dpi.h"
#include "core/batch/image_list.h"
#include "core/image/codec.h"
#include "core/image/resample.h"
#include "core/image/resize_fit.h"
#include "core/image/transform.h"

namespace cv::batch {
namespace {

constexpr wchar_t kClass[] = L"CorvaneThumbList";
// Posted by the worker after each result; HandleMessage answers it with TakeMade.
constexpr UINT kMadeMessage = WM_APP + 41;
constexpr UINT_PTR kEdgeTimer = 1;
// These pixel distances are not DPI-scaled. A drag starts after more than 20 px of travel on
// either axis, and the edge zone is 10 px from the left or right side.
constexpr int kDragDistance = 20;
constexpr int kEdgeZone = 10;
constexpr int kMargin = 6;
constexpr int kLabelHeight = 20;

const COLORREF kSelectedFill = RGB(204, 228, 247);
const COLORREF kSelectedFrame = RGB(0, 120, 215);
const COLORREF kFrame = RGB(200, 200, 200);
const COLORREF kInsertionBar = RGB(230, 0, 0);

// The picture shrunk into the thumbnail box (never enlarged), on white, as 32-bit rows.
bool MakeThumbnail(const std::u16string& path, int box_w, int box_h, int& w, int& h, std::vector<uint8_t>& bgrx) {
  // Images that already fit the box keep their size and are copied; larger ones are resampled to
  // the size FitIntoBox gives. The result is flattened on white and unpacked into rows of 4 bytes
  // per pixel, w * h * 4 bytes in all.
  auto image = LoadImageFile(path);
  if (!image || image->empty()) return false;
  const PixelSize size =
      image->width() <= box_w && image->height() <= box_h
          ? PixelSize{image->width(), image->height()}
          : FitIntoBox({box_w, box_h}, {image->width(), image->height()}, 1);
  Result<Image> small = size.width == image->width() && size.height == image->height()
                            ? Image::CopyOf(image->view())
                            : Resample(image->view(), size.width, size.height, ResampleFilter::kBilinear);
  // On any failure it returns false with w, h and bgrx untouched. WorkerLoop ignores the result,
  // and TakeMade decides only by the sizes.
  if (!small) return false;
  auto flat = Flatten(small->view(), Bgra{255, 255, 255, 255});
  if (!flat) return false;
  w = flat->width();
  h = flat->height();
  bgrx.assign(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; ++y) UnpackBgrRow(flat->row(y), bgrx.data() + static_cast<size_t>(y) * w * 4, w);
  return true;
}

}  // namespace

ThumbnailList::ThumbnailList() = default;

ThumbnailList::~ThumbnailList() {
  {
    // stop_ is set under the lock and all waiters are woken, so the worker leaves its wait. It is
    // joined before the bitmaps it never touches are freed.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  for (Item& item : items_) {
    if (item.thumb) DeleteObject(item.thumb);
  }
}

bool ThumbnailList::Create(HWND parent, int control_id, const RECT& rect) {
  RegisterWindowClass(kClass, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_ARROW), nullptr);
  if (!Window::Create(kClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL, WS_EX_STATICEDGE, rect.left,
                      rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id)))) {
    return false;
  }
  font_ = win::Font(win::UiFont::kDialog);
  // Started only after the window exists, because the worker posts its results to hwnd().
  worker_ = std::thread([this] { WorkerLoop(); });
  UpdateScrollBar();
  return true;
}

// Thumbnails are 170 x 150 where the list is high enough, else as large as its height allows.
int ThumbnailList::BoxHeight() const {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  // The room left for a thumbnail is the client height minus the two margins and the label,
  // clamped between 30 and kThumbHeight (scaled). At 100 % with a client 120 px high: 120 - 12 -
  // 20 = 88.
  const int room = rc.bottom - 2 * win::Scale(kMargin) - win::Scale(kLabelHeight);
  return std::clamp(room, win::Scale(30), win::Scale(kThumbHeight));
}
int ThumbnailList::BoxWidth() const { return BoxHeight() * kThumbWidth / kThumbHeight; }
// A cell is the box plus 14 scaled px of spacing across, and the box plus the label and 8 px down.
int ThumbnailList::CellWidth() const { return BoxWidth() + win::Scale(14); }
int ThumbnailList::CellHeight() const { return BoxHeight() + win::Scale(kLabelHeight) + win::Scale(8); }
// For example, 3 items with 100 px cells give 3 * 100 + 6 = 306.
int ThumbnailList::ContentWidth() const { return count() * CellWidth() + win::Scale(kMargin); }

void ThumbnailList::WorkerLoop() {
  // Thumbnails are always made for the largest box minus 2 px of frame, whatever the current
  // height. OnPaint shrinks them further when needed.
  const int box_w = win::Scale(kThumbWidth) - 2;
  const int box_h = win::Scale(kThumbHeight) - 2;
  for (;;) {
    std::pair<int, std::u16string> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || !requests_.empty(); });
      if (stop_) return;
      job = std::move(requests_.front());
      requests_.pop_front();
    }
    Made made;
    made.id = job.first;
    MakeThumbnail(job.second, box_w, box_h, made.width, made.height, made.bgrx);
    {
      std::lock_guard lock(mutex_);
      // Checked again after the slow load, so nothing is stored or posted once shutdown has begun.
      if (stop_) return;
      made_.push_back(std::move(made));
    }
    PostMessageW(hwnd(), kMadeMessage, 0, 0);
  }
}

void ThumbnailList::Request(const Item& item) {
  {
    std::lock_guard lock(mutex_);
    requests_.emplace_back(item.id, item.path);
  }
  wake_.notify_one();
}

void ThumbnailList::TakeMade() {
  std::vector<Made> made;
  {
    std::lock_guard lock(mutex_);
    // The results are swapped out under the lock, so the bitmap work below runs without holding
    // it.
    made.swap(made_);
  }
  for (Made& m : made) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.id == m.id; });
    if (it == items_.end()) continue;  // removed meanwhile
    // A reload replaces the earlier bitmap only now, so the old picture stays visible until the
    // new one arrives.
    if (it->thumb) DeleteObject(it->thumb);
    it->thumb = nullptr;
    it->ready = true;
    // A failed load leaves thumb null but ready true, so the item counts as ready and shows an
    // empty box.
    if (m.width > 0 && m.height > 0) {
      void* bits = nullptr;
      it->thumb = win::CreateTopDownDib(m.width, m.height, &bits);
      if (it->thumb) std::memcpy(bits, m.bgrx.data(), m.bgrx.size());
      it->thumb_width = m.width;
      it->thumb_height = m.height;
    }
  }
  InvalidateRect(hwnd(), nullptr, FALSE);
}

bool ThumbnailList::AllThumbnailsReady() const {
  // True for an empty list.
  return std::all_of(items_.begin(), items_.end(), [](const Item& i) { return i.ready; });
}

void ThumbnailList::Add(const std::u16string& path) {
  Item item;
  // Ids only grow and are never reused, so a late result for a removed item matches nothing.
  item.id = next_id_++;
  item.path = path;
  items_.push_back(item);
  Request(items_.back());
  UpdateScrollBar();
  RECT rc;
  GetClientRect(hwnd(), &rc);
  // Scrolls to the end so the new thumbnail shows; ScrollTo clamps the value when the content is
  // narrower than the client.
  ScrollTo(ContentWidth() - rc.right);
  Changed();
}

void ThumbnailList::RemoveSelected() {
  for (Item& item : items_) {
    if (item.selected && item.thumb) DeleteObject(item.thumb);
  }
  std::erase_if(items_, [](const Item& i) { return i.selected; });
  // The anchor is cleared because removal shifts the indexes it refers to.
  anchor_ = -1;
  UpdateScrollBar();
  // Re-clamps the old position to the shorter content.
  ScrollTo(scroll_x_);
  Changed();
}

void ThumbnailList::SelectAll(bool on) {
  for (Item& item : items_) item.selected = on;
  Changed();
}

std::vector<std::u16string> ThumbnailList::Paths() const {
  std::vector<std::u16string> out;
  for (const Item& item : items_) out.push_back(item.path);
  return out;
}

int ThumbnailList::FirstSelected() const {
  for (int i = 0; i < count(); ++i) {
    if (items_[static_cast<size_t>(i)].selected) return i;
  }
  return -1;
}

void ThumbnailList::Reload(int index) {
  if (index < 0 || index >= count()) return;
  // Marking the item not ready keeps AllThumbnailsReady false until the new result is taken.
  items_[static_cast<size_t>(index)].ready = false;
  Request(items_[static_cast<size_t>(index)]);
}

void ThumbnailList::Changed() {
  InvalidateRect(hwnd(), nullptr, FALSE);
  if (on_changed) on_changed();
}

int ThumbnailList::ItemAt(POINT client) const {
  // Hits count only on the box plus 4 px, not on the spacing between cells. With a 6 px margin,
  // 100 px cells and an 86 px box: client x 110 gives x 104, index 1, remainder 4, so item 1;
  // client x 201 gives remainder 95 >= 90, so -1.
  const int x = static_cast<int>(client.x) + scroll_x_ - win::Scale(kMargin);
  if (x < 0 || client.y < win::Scale(kMargin) || client.y >= win::Scale(kMargin) + CellHeight()) return -1;
  const int index = x / CellWidth();
  if (index >= count() || x % CellWidth() >= BoxWidth() + win::Scale(4)) return -1;
  return index;
}

int ThumbnailList::GapAt(POINT client) const {
  const int x = std::max(0, static_cast<int>(client.x) + scroll_x_ - win::Scale(kMargin));
  // The cell index is capped at count, so a point past the last cell maps to the end. InsertionGap
  // picks the gap from the offset inside the cell.
  const int index = std::min(x / CellWidth(), count());
  return InsertionGap(index, count(), x - index * CellWidth(), CellWidth());
}

void ThumbnailList::UpdateScrollBar() {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  SCROLLINFO si{sizeof(si)};
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = std::max(0, ContentWidth() - 1);
  // The page is the client width and the range is the content width, so the thumb shows the
  // visible fraction.
  si.nPage = static_cast<UINT>(std::max<LONG>(1, rc.right));
  si.nPos = scroll_x_;
  SetScrollInfo(hwnd(), SB_HORZ, &si, TRUE);
}

void ThumbnailList::ScrollTo(int x) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  // The largest offset is the content width minus the client width, never below 0, so short
  // content never scrolls.
  const int limit = std::max(0, ContentWidth() - static_cast<int>(rc.right));
  x = std::clamp(x, 0, limit);
  if (x != scroll_x_) {
    scroll_x_ = x;
    InvalidateRect(hwnd(), nullptr, FALSE);
  }
  UpdateScrollBar();
}

void ThumbnailList::OnSize(int, int) {
  UpdateScrollBar();
  ScrollTo(scroll_x_);
}

void ThumbnailList::OnPaint(HDC screen, const RECT&) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  HDC dc = CreateCompatibleDC(screen);
  // Drawing goes to an off-screen bitmap of at least 1 x 1 and is copied to the screen at the end,
  // so there is no flicker.
  HBITMAP buffer = CreateCompatibleBitmap(screen, std::max<LONG>(1, rc.right), std::max<LONG>(1, rc.bottom));
  HGDIOBJ old_buffer = SelectObject(dc, buffer);
  FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HGDIOBJ old_font = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  HDC thumbs = CreateCompatibleDC(screen);
  const int tw = BoxWidth();
  const int th = BoxHeight();
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  const int top = win::Scale(kMargin);
  for (int i = 0; i < count(); ++i) {
    const int left = win::Scale(kMargin) + i * CellWidth() - scroll_x_;
    // Cells wholly outside the client area are skipped.
    if (left > rc.right || left + CellWidth() < 0) continue;
    const Item& item = items_[static_cast<size_t>(i)];
    RECT cell{left - 2, top - 2, left + tw + 2, top + th + win::Scale(kLabelHeight) + 2};
    if (item.selected) {
      HBRUSH fill = CreateSolidBrush(kSelectedFill);
      FillRect(dc, &cell, fill);
      DeleteObject(fill);
    }
    RECT box{left, top, left + tw, top + th};
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    FillRect(dc, &box, white);
    HBRUSH frame = CreateSolidBrush(item.selected ? kSelectedFrame : kFrame);
    FrameRect(dc, &box, frame);
    if (item.selected) FrameRect(dc, &cell, frame);
    DeleteObject(frame);
    if (item.thumb) {
      // Made for the full box; shrunk to the box the list's height leaves.
      const double k = std::min(1.0, std::min(static_cast<double>(tw - 2) / item.thumb_width,
                                              static_cast<double>(th - 2) / item.thumb_height));
      // For example, a 168 x 100 thumbnail in a 120 x 106 box: k = min(1, 118/168, 104/100) =
      // 0.702, so it is drawn 118 x 70, centred.
      const int w = std::max(1, static_cast<int>(item.thumb_width * k + 0.5));
      const int h = std::max(1, static_cast<int>(item.thumb_height * k + 0.5));
      HGDIOBJ old = SelectObject(thumbs, item.thumb);
      StretchBlt(dc, left + (tw - w) / 2, top + (th - h) / 2, w, h, thumbs, 0, 0, item.thumb_width,
                 item.thumb_height, SRCCOPY);
      SelectObject(thumbs, old);
    }
    // The caption is the text after the last slash or backslash, or the whole path if there is
    // none. It is copied into the wide string one code unit at a time.
    const size_t slash = item.path.find_last_of(u"\\/");
    const std::wstring name(item.path.begin() + static_cast<ptrdiff_t>(slash == std::u16string::npos ? 0 : slash + 1),
                            item.path.end());
    RECT label{left + 2, top + th + 2, left + tw - 2, top + th + win::Scale(kLabelHeight)};
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &label,
              DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  DeleteDC(thumbs);
  if (dragging_ && gap_ >= 0) {
    // The red insertion bar with short caps, in the space before the gap's thumbnail.
    const int x = win::Scale(kMargin) + gap_ * CellWidth() - scroll_x_ - win::Scale(7);
    const int y0 = top - 3;
    const int y1 = top + th + win::Scale(kLabelHeight) + 3;
    HBRUSH red = CreateSolidBrush(kInsertionBar);
    RECT bar{x, y0, x + 2, y1};
    FillRect(dc, &bar, red);
    RECT cap_top{x - 3, y0, x + 5, y0 + 2};
    RECT cap_bottom{x - 3, y1 - 2, x + 5, y1};
    FillRect(dc, &cap_top, red);
    FillRect(dc, &cap_bottom, red);
    DeleteObject(red);
  }
  BitBlt(screen, 0, 0, rc.right, rc.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old_font);
  SelectObject(dc, old_buffer);
  DeleteObject(buffer);
  DeleteDC(dc);
}

void ThumbnailList::EndDrag(bool drop) {
  // Press and drag state are always reset and capture is released. Only a drag that was in
  // progress can reorder.
  const bool was = dragging_;
  dragging_ = false;
  pressed_ = false;
  KillTimer(hwnd(), kEdgeTimer);
  if (GetCapture() == hwnd()) ReleaseCapture();
  if (!was) return;
  if (drop && gap_ >= 0) {
    std::vector<bool> selected;
    for (const Item& item : items_) selected.push_back(item.selected);
    // MoveSelectedTo returns the old indexes in their new order, and the items are rebuilt from
    // that order.
    const std::vector<int> order = MoveSelectedTo(selected, gap_);
    std::vector<Item> moved;
    for (int i : order) moved.push_back(items_[static_cast<size_t>(i)]);
    items_.swap(moved);
  }
  gap_ = -1;
  Changed();
}

void ThumbnailList::OnTimer(UINT_PTR id) {
  if (id != kEdgeTimer || !dragging_) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(hwnd(), &p);
  RECT rc;
  GetClientRect(hwnd(), &rc);
  // The edge timer scrolls half a cell per 100 ms tick only while the pointer is vertically inside
  // the strip. It then recomputes the gap, because content moved under a pointer that stood still.
  if (p.y >= 6 && p.y <= rc.bottom - 10) {
    if (p.x < kEdgeZone) ScrollTo(scroll_x_ - CellWidth() / 2);
    if (p.x > rc.right - kEdgeZone) ScrollTo(scroll_x_ + CellWidth() / 2);
  }
  gap_ = GapAt(p);
  InvalidateRect(hwnd(), nullptr, FALSE);
}

bool ThumbnailList::OnMouse(UINT msg, POINT client, WPARAM keys) {
  // While busy_ is set, all mouse input is swallowed.
  if (busy_) return true;
  switch (msg) {
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd());
      const int i = ItemAt(client);
      if (i < 0) {
        // A click on empty space clears the selection unless Ctrl is held.
        if (!(keys & MK_CONTROL)) SelectAll(false);
        return true;
      }
      Item& item = items_[static_cast<size_t>(i)];
      if (keys & MK_CONTROL) {
        item.selected = !item.selected;
        anchor_ = i;
      } else if ((keys & MK_SHIFT) && anchor_ >= 0) {
        // Shift selects the whole range from the anchor to the clicked item. The anchor is kept,
        // so further Shift-clicks also measure from it.
        for (int k = 0; k < count(); ++k) {
          items_[static_cast<size_t>(k)].selected = k >= std::min(anchor_, i) && k <= std::max(anchor_, i);
        }
      } else if (!item.selected) {
        for (Item& other : items_) other.selected = false;
        item.selected = true;
        anchor_ = i;
      }
      pressed_ = true;
      pressed_item_ = i;
      press_ = client;
      SetCapture(hwnd());
      Changed();
      return true;
    }
    case WM_MOUSEMOVE:
      if (!pressed_) return true;
      // A drag begins only if the pressed item is still selected, so a Ctrl-click that deselected
      // it cannot drag.
      if (!dragging_ && pressed_item_ >= 0 && items_[static_cast<size_t>(pressed_item_)].selected &&
          (std::abs(client.x - press_.x) > kDragDistance || std::abs(client.y - press_.y) > kDragDistance)) {
        dragging_ = true;
        SetTimer(hwnd(), kEdgeTimer, 100, nullptr);
        SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
      }
      if (dragging_) {
        gap_ = GapAt(client);
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return true;
    case WM_LBUTTONUP:
      if (dragging_) {
        EndDrag(true);
      } else {
        // A plain click on one of several selected thumbnails keeps only that one.
        if (pressed_ && pressed_item_ >= 0 && !(keys & (MK_CONTROL | MK_SHIFT)) && ItemAt(client) == pressed_item_) {
          for (int k = 0; k < count(); ++k) items_[static_cast<size_t>(k)].selected = k == pressed_item_;
          anchor_ = pressed_item_;
          Changed();
        }
        pressed_ = false;
        if (GetCapture() == hwnd()) ReleaseCapture();
      }
      return true;
    case WM_LBUTTONDBLCLK: {
      const int i = ItemAt(client);
      // on_edit fires only for a double click on a selected thumbnail.
      if (i >= 0 && items_[static_cast<size_t>(i)].selected && on_edit) on_edit();
      return true;
    }
    default:
      return false;
  }
}

bool ThumbnailList::OnKeyDown(WPARAM vk, LPARAM) {
  // Returning false while busy lets the key pass on unhandled.
  if (busy_) return false;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (vk == VK_DELETE) {
    if (on_delete) on_delete();
    return true;
  }
  // Ctrl+A selects every item; Ctrl+D clears the selection.
  if (ctrl && (vk == 'A' || vk == 'D')) {
    SelectAll(vk == 'A');
    return true;
  }
  if (vk == VK_LEFT || vk == VK_RIGHT) {
    ScrollTo(scroll_x_ + (vk == VK_LEFT ? -1 : 1) * CellWidth() / 2);
    return true;
  }
  return false;
}

LRESULT ThumbnailList::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kMadeMessage:
      TakeMade();
      return 0;
    case WM_GETDLGCODE:
      // Asks for arrow keys and characters, so a dialog does not take them for navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      // Background erasing is suppressed because OnPaint fills the whole client area itself.
      return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd(), nullptr, FALSE);
      break;
    case WM_CAPTURECHANGED:
      // Losing capture to another window cancels the drag without reordering.
      if (dragging_ && reinterpret_cast<HWND>(lp) != hwnd()) EndDrag(false);
      break;
    case WM_SETCURSOR:
      if (dragging_) {
        SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
        return TRUE;
      }
      break;
    case WM_MOUSEWHEEL:
      // One notch scrolls 200 px, so a delta of 120 moves 200 px left. Integer division means a
      // delta under WHEEL_DELTA scrolls nothing.
      if (!busy_) ScrollTo(scroll_x_ - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * 200);
      return 0;
    case WM_HSCROLL: {
      SCROLLINFO si{sizeof(si)};
      si.fMask = SIF_ALL;
      GetScrollInfo(hwnd(), SB_HORZ, &si);
      int x = scroll_x_;
      switch (LOWORD(wp)) {
        case SB_LINELEFT: x -= CellWidth() / 4; break;
        case SB_LINERIGHT: x += CellWidth() / 4; break;
        case SB_PAGELEFT: x -= static_cast<int>(si.nPage); break;
        case SB_PAGERIGHT: x += static_cast<int>(si.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = si.nTrackPos; break;
        case SB_LEFT: x = 0; break;
        // ContentWidth is past the end, so ScrollTo clamps it to the last position.
        case SB_RIGHT: x = ContentWidth(); break;
        default: break;
      }
      ScrollTo(x);
      return 0;
    }
    case WM_DESTROY: {
      // Stops the worker once the window is going away. It is notified under the lock, and the
      // destructor still joins it.
      std::lock_guard lock(mutex_);
      stop_ = true;
      wake_.notify_all();
      break;
    }
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace cv::batch
