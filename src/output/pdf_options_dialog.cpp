/*
 * Runs the modal PDF page-options dialog with a live preview of the laid-out pages. Control
 * changes set a one-shot timer; when it fires, RebuildPreview reads the controls, lays the pages
 * out with the PDF layout code and repaints. DrawPreview paints the current page from a
 * downsampled copy of the image, with a dashed frame and placeholder footers. A thread
 * message-filter hook routes page keys to the dialog through the static `active` pointer. Only OK
 * copies the controls back into the caller's options.
 */
#include "output/pdf_options_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/dialog.h"
#include "common/dib_section.h"
#include "common/dpi.h"
#include "common/text.h"
#include "core/pdf/from_image.h"
#include "core/view/status_text.h"
#include "core/pdf/page_layout.h"
#include "core/pdf/page_setup.h"
#include "output/pdf_output.h"
#include "resources/dialog_ids.h"
#include "common/ui_text.h"

namespace cv::output {

namespace {

// This is the only timer the dialog sets; SetTimer with the same id restarts it, so a burst of
// changes gives one rebuild.
constexpr UINT_PTR kPreviewTimer = 1;
// The preview draws from a copy of at most this many pixels (a long scrolling capture is shown
// from every n-th pixel, which is all a preview of this size can show anyway).
constexpr long long kPreviewPixelBudget = 4'000'000;

// The order is top, bottom, left, right; the list is used to cap the boxes' length and to keep
// page keys away from them.
const int kMarginBoxes[] = {IDC_PDF_TOP, IDC_PDF_BOTTOM, IDC_PDF_LEFT, IDC_PDF_RIGHT};

// The user's locale decides the separator that margins are shown and parsed with; an empty answer
// falls back to '.'.
wchar_t DecimalSeparator() {
  wchar_t buffer[8] = L".";
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8);
  return buffer[0] ? buffer[0] : L'.';
}

class TPDFOptionsWin final : public win::Dialog {
 public:
  TPDFOptionsWin(PdfPageOptions& options, ConstImageView image) : options_(options), image_(image) {}
  ~TPDFOptionsWin() override {
    if (bitmap_) DeleteObject(bitmap_);
  }

  // It is static because the hook procedure has no other way to reach the dialog; it is null
  // outside RunPdfOptionsDialog.
  static TPDFOptionsWin* active;  // the dialog the keyboard hook serves

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  void OnTimer(UINT_PTR id) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  bool OnOk() override;

 public:
  // Home, End, Page Up and Page Down step the preview's pages unless a margin box or the page-size
  // list has the keyboard. True when the key was taken.
  bool PageKey(const MSG& msg);

 private:
  PdfPageOptions Read() const;
  void Show(const PdfPageOptions& o);
  void UpdateEnabled();
  void SchedulePreview(UINT ms);
  void RebuildPreview();
  void GoToPage(int page);
  void DrawPreview(const DRAWITEMSTRUCT& item);
  void MakePreviewBitmap(bool grey);

  // Written only in OnOk, so Cancel leaves the caller's options untouched.
  PdfPageOptions& options_;
  ConstImageView image_;
  // Empty when there is no image or PrepareForPdf fails; then no pages are laid out and the
  // preview says there is none.
  std::optional<PdfReadyImage> ready_;
  std::vector<PdfPageLayout> pages_;
  // The options pages_ was laid out with; drawing uses these rather than the controls, so frame
  // and footers match the pages while an edit waits for the timer.
  PdfPageOptions laid_out_;
  int page_ = 0;
  wchar_t separator_ = L'.';
  bool filling_ = false;  // controls are being filled: their notifications are not the user's
  // Rebuilt only when it is missing or the grey setting changes, since it depends on nothing else.
  HBITMAP bitmap_ = nullptr;  // the preview's copy of the image, every `step_`-th pixel
  int step_ = 1;
  bool bitmap_grey_ = false;
};

TPDFOptionsWin* TPDFOptionsWin::active = nullptr;

// A WH_MSGFILTER hook sees keys in the modal dialog's loop before the dialog manager does;
// returning TRUE drops a key PageKey used, so the focused control does not also act on it.
LRESULT CALLBACK DialogKeyFilter(int code, WPARAM wp, LPARAM lp) {
  if (code == MSGF_DIALOGBOX && TPDFOptionsWin::active) {
    const MSG* msg = reinterpret_cast<const MSG*>(lp);
    if (TPDFOptionsWin::active->PageKey(*msg)) return TRUE;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

bool TPDFOptionsWin::OnInit() {
  separator_ = DecimalSeparator();
  filling_ = true;
  // Item positions are the option values: page size 0 is the image, 1 A4 and 2 Letter; quality
  // runs from 0 lossless to 3 low. Show and Read rely on this order.
  for (const wchar_t* text : {win::UiText(TextId::kPdfPageSizeImage), L"A4", win::UiText(TextId::kPdfPageSizeLetter)}) AddComboItem(IDC_PDF_PAGE_SIZE, text);
  for (const wchar_t* text : {win::UiText(TextId::kPdfQualityLossless), win::UiText(TextId::kPdfQualityHigh), win::UiText(TextId::kPdfQualityMedium), win::UiText(TextId::kPdfQualityLow)}) {
    AddComboItem(IDC_PDF_QUALITY, text);
  }
  for (int id : {IDC_PDF_TOP_SPIN, IDC_PDF_BOTTOM_SPIN, IDC_PDF_LEFT_SPIN, IDC_PDF_RIGHT_SPIN}) {
    // Each spin's buddy is the edit whose id is one less, the same pairing WM_NOTIFY relies on.
    SendDlgItemMessageW(hwnd(), id, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Item(id - 1)), 0);
    SendDlgItemMessageW(hwnd(), id, UDM_SETRANGE32, 0, 100000);
  }
  for (int id : kMarginBoxes) SendDlgItemMessageW(hwnd(), id, EM_SETLIMITTEXT, 12, 0);
  filling_ = false;
  // The image is prepared before Show and RebuildPreview run, because they read ready_.
  if (!image_.empty()) {
    if (auto ready = PrepareForPdf(image_)) ready_ = std::move(*ready);
  }
  // Show fills under filling_, so it schedules no preview, and the first one is built directly.
  Show(options_);
  RebuildPreview();
  return true;
}

void TPDFOptionsWin::Show(const PdfPageOptions& o) {
  filling_ = true;
  // Out-of-range stored values show as the first item rather than as no selection.
  const int size = o.pageSize >= 0 && o.pageSize <= 2 ? o.pageSize : 0;
  const int quality = o.quality >= 0 && o.quality <= 3 ? o.quality : 0;
  SetComboIndex(IDC_PDF_PAGE_SIZE, size);
  SetComboIndex(IDC_PDF_QUALITY, quality);
  SetChecked(IDC_PDF_GREY, o.grey);
  SetText(IDC_PDF_TOP, win::ToWide(FormatMarginInches(o.top, separator_)));
  SetText(IDC_PDF_BOTTOM, win::ToWide(FormatMarginInches(o.bottom, separator_)));
  SetText(IDC_PDF_LEFT, win::ToWide(FormatMarginInches(o.left, separator_)));
  SetText(IDC_PDF_RIGHT, win::ToWide(FormatMarginInches(o.right, separator_)));
  CheckRadioButton(hwnd(), IDC_PDF_PORTRAIT, IDC_PDF_LANDSCAPE, o.landscape ? IDC_PDF_LANDSCAPE : IDC_PDF_PORTRAIT);
  SetChecked(IDC_PDF_CENTRED, o.centred);
  SetChecked(IDC_PDF_PAGE_NUMBER, o.pageNumber);
  SetChecked(IDC_PDF_DATE, o.date);
  SetChecked(IDC_PDF_TIME, o.time);
  filling_ = false;
  // Called after filling_ clears, so the enabled state matches the page size just shown.
  UpdateEnabled();
}

PdfPageOptions TPDFOptionsWin::Read() const {
  PdfPageOptions o;
  // No selection (a negative index) reads as item 0.
  o.pageSize = std::max(0, ComboIndex(IDC_PDF_PAGE_SIZE));
  o.quality = std::max(0, ComboIndex(IDC_PDF_QUALITY));
  if (o.quality > 3) o.quality = 0;
  o.grey = Checked(IDC_PDF_GREY);
  // Margins are parsed with the separator picked in OnInit, matching how Show formatted them.
  o.top = ParseMarginInches(win::ToU16(Text(IDC_PDF_TOP)), separator_);
  o.bottom = ParseMarginInches(win::ToU16(Text(IDC_PDF_BOTTOM)), separator_);
  o.left = ParseMarginInches(win::ToU16(Text(IDC_PDF_LEFT)), separator_);
  o.right = ParseMarginInches(win::ToU16(Text(IDC_PDF_RIGHT)), separator_);
  o.landscape = Checked(IDC_PDF_LANDSCAPE);
  o.centred = Checked(IDC_PDF_CENTRED);
  o.pageNumber = Checked(IDC_PDF_PAGE_NUMBER);
  o.date = Checked(IDC_PDF_DATE);
  o.time = Checked(IDC_PDF_TIME);
  return o;
}

void TPDFOptionsWin::UpdateEnabled() {
  // The image-size page is the image alone: no margins, orientation, centring or footers.
  const bool paper = ComboIndex(IDC_PDF_PAGE_SIZE) != 0;
  for (int id : {IDC_PDF_MARGIN_GROUP, IDC_PDF_TOP, IDC_PDF_TOP_SPIN, IDC_PDF_BOTTOM, IDC_PDF_BOTTOM_SPIN, IDC_PDF_LEFT,
                 IDC_PDF_LEFT_SPIN, IDC_PDF_RIGHT, IDC_PDF_RIGHT_SPIN, IDC_PDF_TOP_LABEL, IDC_PDF_BOTTOM_LABEL,
                 IDC_PDF_LEFT_LABEL, IDC_PDF_RIGHT_LABEL, IDC_PDF_PORTRAIT, IDC_PDF_LANDSCAPE, IDC_PDF_CENTRED,
                 IDC_PDF_PAGE_NUMBER, IDC_PDF_DATE, IDC_PDF_TIME}) {
    Enable(id, paper);
  }
}

bool TPDFOptionsWin::OnCommand(int id, int code, HWND) {
  // Notifications raised while Show or OnInit fill controls are ignored, so filling never
  // schedules a rebuild.
  if (filling_) return false;
  switch (id) {
    case IDC_PDF_PAGE_SIZE:
    case IDC_PDF_QUALITY:
      if (code == CBN_SELCHANGE) {
        UpdateEnabled();
        // Discrete choices get a 50 ms delay.
        SchedulePreview(50);
      }
      return code == CBN_SELCHANGE;
    case IDC_PDF_GREY:
    case IDC_PDF_PORTRAIT:
    case IDC_PDF_LANDSCAPE:
    case IDC_PDF_CENTRED:
    case IDC_PDF_PAGE_NUMBER:
    case IDC_PDF_DATE:
    case IDC_PDF_TIME:
      if (code == BN_CLICKED) SchedulePreview(50);
      return true;
    case IDC_PDF_TOP:
    case IDC_PDF_BOTTOM:
    case IDC_PDF_LEFT:
    case IDC_PDF_RIGHT:
      // Typing gets 500 ms: each keystroke restarts the timer, so "1.25" typed quickly is laid out
      // once, after the last key.
      if (code == EN_CHANGE) SchedulePreview(500);
      return code == EN_CHANGE;
    case IDC_PDF_PREVIOUS:
      GoToPage(page_ - 1);
      return true;
    case IDC_PDF_NEXT:
      GoToPage(page_ + 1);
      return true;
    case IDC_PDF_RESET:
      // Show fills without notifications, so the preview must be scheduled here.
      Show(ResetPdfPageOptions());
      SchedulePreview(50);
      return true;
    default:
      return false;
  }
}

bool TPDFOptionsWin::OnOk() {
  // Reads the controls, not laid_out_, so an edit whose preview timer has not fired still counts.
  options_ = Read();
  return true;
}

void TPDFOptionsWin::SchedulePreview(UINT ms) { SetTimer(hwnd(), kPreviewTimer, ms, nullptr); }

void TPDFOptionsWin::OnTimer(UINT_PTR id) {
  if (id != kPreviewTimer) return;
  // Killed first so the timer acts once per schedule.
  KillTimer(hwnd(), kPreviewTimer);
  RebuildPreview();
}

void TPDFOptionsWin::RebuildPreview() {
  laid_out_ = Read();
  const int w = ready_ ? ready_->view.width : 0;
  const int h = ready_ ? ready_->view.height : 0;
  SetText(IDC_PDF_PAGE_SIZE_TEXT, win::ToWide(PageSizeLabel(laid_out_, w, h)));
  pages_.clear();
  // With no prepared image no bitmap is made and pages_ stays empty.
  if (ready_) {
    PdfLayoutInput input;
    input.imageWidth = w;
    input.imageHeight = h;
    // SM_CYSCREEN gives the primary monitor's height.
    input.tallestMonitorHeight = GetSystemMetrics(SM_CYSCREEN);
    input.pixels = &ready_->view;
    if (auto pages = LayoutPdfPages(input, laid_out_)) pages_ = std::move(*pages);
    if (!bitmap_ || bitmap_grey_ != laid_out_.grey) MakePreviewBitmap(laid_out_.grey);
  }
  const int count = static_cast<int>(pages_.size());
  const bool several = count > 1;
  // The page controls are hidden for a single page or none.
  for (int id : {IDC_PDF_PAGE_SCROLL, IDC_PDF_PAGE_LABEL, IDC_PDF_PREVIOUS, IDC_PDF_NEXT}) {
    ShowWindow(Item(id), several ? SW_SHOW : SW_HIDE);
  }
  if (several) {
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE};
    si.nMin = 0;
    si.nMax = count - 1;
    si.nPage = 1;
    SetScrollInfo(Item(IDC_PDF_PAGE_SCROLL), SB_CTL, &si, TRUE);
  }
  // Keeps the current page where possible: at page index 5 when the layout drops to 3 pages, the
  // preview shows index 2.
  GoToPage(std::clamp(page_, 0, std::max(0, count - 1)));
}

void TPDFOptionsWin::GoToPage(int page) {
  const int count = static_cast<int>(pages_.size());
  // With no pages page_ is 0; callers may pass -1 or count, which are clamped.
  page_ = std::clamp(page, 0, std::max(0, count - 1));
  // The label, scroller and buttons are updated only when they are shown.
  if (count > 1) {
    SetText(IDC_PDF_PAGE_LABEL, win::ToWide(view::PageLabel(page_, count)));
    SetScrollPos(Item(IDC_PDF_PAGE_SCROLL), SB_CTL, page_, TRUE);
    Enable(IDC_PDF_PREVIOUS, page_ > 0);
    Enable(IDC_PDF_NEXT, page_ < count - 1);
  }
  // No erase is asked for, since DrawPreview paints the whole item itself.
  InvalidateRect(Item(IDC_PDF_PREVIEW), nullptr, FALSE);
}

bool TPDFOptionsWin::PageKey(const MSG& msg) {
  // Only acts with two or more pages; otherwise the key goes on to the control.
  if (msg.message != WM_KEYDOWN || pages_.size() < 2) return false;
  if (msg.wParam != VK_HOME && msg.wParam != VK_END && msg.wParam != VK_PRIOR && msg.wParam != VK_NEXT) return false;
  HWND focus = GetFocus();
  for (int id : kMarginBoxes) {
    if (focus == Item(id)) return false;
  }
  if (focus == Item(IDC_PDF_PAGE_SIZE)) return false;
  switch (msg.wParam) {
    case VK_HOME: GoToPage(0); break;
    case VK_END: GoToPage(static_cast<int>(pages_.size()) - 1); break;
    case VK_PRIOR: GoToPage(page_ - 1); break;
    default: GoToPage(page_ + 1); break;
  }
  return true;
}

void TPDFOptionsWin::MakePreviewBitmap(bool grey) {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  bitmap_grey_ = grey;
  if (!ready_) return;
  const PdfPixelView& v = ready_->view;
  const long long pixels = static_cast<long long>(v.width) * v.height;
  // step_ grows until pixels / step² is within budget: 1920 × 20000 = 38,400,000 pixels gives
  // 9,600,000 at step 2, 4,266,666 at 3 and 2,400,000 at 4, so the copy is 480 × 5000.
  step_ = 1;
  while (pixels / (static_cast<long long>(step_) * step_) > kPreviewPixelBudget) ++step_;
  const int w = std::max(1, v.width / step_), h = std::max(1, v.height / step_);
  void* bits = nullptr;
  bitmap_ = win::CreateTopDownDib(w, h, &bits);
  // A failed DIB leaves bitmap_ null, and DrawPreview then shows no preview.
  if (!bitmap_ || !bits) return;
  auto* out = static_cast<uint8_t*>(bits);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = v.Row(y * step_);
    uint8_t* dst = out + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      // Bytes 0 to 2 are taken as blue, green and red, and the view's bytesPerPixel sets the
      // stride, so sampling skips step_ whole pixels.
      const uint8_t* p = row + static_cast<size_t>(x) * step_ * v.bytesPerPixel;
      uint8_t b = p[0], g = p[1], r = p[2];
      if (grey) b = g = r = Luma(r, g, b);
      dst[x * 4] = b;
      dst[x * 4 + 1] = g;
      dst[x * 4 + 2] = r;
      dst[x * 4 + 3] = 0;
    }
  }
  // Flushes GDI before the bitmap is next used, since its bits were written directly.
  GdiFlush();
}

void TPDFOptionsWin::DrawPreview(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT area = item.rcItem;
  FillRect(dc, &area, GetSysColorBrush(COLOR_APPWORKSPACE));
  SetBkMode(dc, TRANSPARENT);
  if (pages_.empty() || !bitmap_) {
    RECT text = area;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0)));
    DrawTextW(dc, win::UiText(TextId::kNoPreview), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    return;
  }
  // GoToPage keeps page_ within pages_, and every rebuild ends with it.
  const PdfPageLayout& page = pages_[static_cast<size_t>(page_)];
  // The page fitted into the box with a little room around it.
  const int room = 8;
  // For example, a 300 × 400 box leaves 284 × 384; a 2480 × 3508 page scales by min(0.1145,
  // 0.1095) = 0.1095 to 271 × 384, placed at 14, 8 inside the box.
  const double avail_w = std::max(1L, area.right - area.left - 2 * room);
  const double avail_h = std::max(1L, area.bottom - area.top - 2 * room);
  const double scale = std::min(avail_w / page.bitmapWidth, avail_h / page.bitmapHeight);
  const int pw = std::max(1, static_cast<int>(std::lround(page.bitmapWidth * scale)));
  const int ph = std::max(1, static_cast<int>(std::lround(page.bitmapHeight * scale)));
  const int px = area.left + (area.right - area.left - pw) / 2;
  const int py = area.top + (area.bottom - area.top - ph) / 2;
  auto X = [&](double v) { return px + static_cast<int>(std::lround(v * scale)); };
  auto Y = [&](double v) { return py + static_cast<int>(std::lround(v * scale)); };

  RECT shadow{px + 3, py + 3, px + pw + 3, py + ph + 3};
  FillRect(dc, &shadow, GetSysColorBrush(COLOR_3DDKSHADOW));
  RECT sheet{px, py, px + pw, py + ph};
  FillRect(dc, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  // The image's rows on this page.
  const int image_width = ready_->view.width;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old_bitmap = SelectObject(source, bitmap_);
  // HALFTONE needs the brush origin reset afterwards, which SetBrushOrgEx does.
  SetStretchBltMode(dc, HALFTONE);
  SetBrushOrgEx(dc, 0, 0, nullptr);
  // The destination is the image's place on the page, mapped through X and Y; the source rectangle
  // is the same rows in bitmap coordinates, divided by step_.
  StretchBlt(dc, X(page.imageLeft), Y(page.imageTop), X(page.imageLeft + image_width) - X(page.imageLeft),
             Y(page.imageTop + page.rowCount) - Y(page.imageTop), source, 0, page.firstRow / step_,
             std::max(1, image_width / step_), std::max(1, page.rowCount / step_), SRCCOPY);
  SelectObject(source, old_bitmap);
  DeleteDC(source);

  // The printable area (or the image) in a dashed line.
  const PdfPreviewFrame frame = PreviewFrame(page, laid_out_, image_width);
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // In OPAQUE mode the dotted pen's gaps are filled with the white background colour.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  Rectangle(dc, X(frame.left), Y(frame.top), X(frame.right) + 1, Y(frame.bottom) + 1);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_pen);
  DeleteObject(pen);

  // Footers as rows of "K" as long as the real texts, in the footer's font at the page's scale (at least a
  // pixel high: 10 points at 7.2 pixels per inch).
  if (page.footers && laid_out_.AnyFooter()) {
    const PdfFooterPlacement place = PlaceFooters(page);
    HFONT font = win::CreateFontForDevice({L"Tahoma", 10, win::FontUnit::kPoints, false, NONANTIALIASED_QUALITY},
                                          std::max(place.dpi * scale, 7.2));
    HGDIOBJ old_font = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    SetTextAlign(dc, TA_BOTTOM | TA_CENTER);
    const int count = static_cast<int>(pages_.size());
    if (laid_out_.pageNumber) {
      // The placeholder takes the length of the real "n / count" text, which PreviewFooterText
      // turns into a row of K's.
      const std::wstring number = std::to_wstring(page_ + 1) + L" / " + std::to_wstring(count);
      const std::wstring ks = win::ToWide(PreviewFooterText(win::ToU16(number)));
      TextOutW(dc, X(place.centreX), Y(place.bottom), ks.c_str(), static_cast<int>(ks.size()));
    }
    if (laid_out_.date || laid_out_.time) {
      SYSTEMTIME now;
      GetLocalTime(&now);
      // The footer length is taken from the current local date and time.
      const std::u16string real = SystemFooterDateTime(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                                                       now.wSecond, laid_out_.date, laid_out_.time);
      const std::wstring ks = win::ToWide(PreviewFooterText(real));
      SetTextAlign(dc, TA_BOTTOM | TA_RIGHT);
      TextOutW(dc, X(place.rightX), Y(place.bottom), ks.c_str(), static_cast<int>(ks.size()));
    }
    // The DC's alignment is restored for later drawing.
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SelectObject(dc, old_font);
    DeleteObject(font);
  }
}

INT_PTR TPDFOptionsWin::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      // Other owner-drawn items are left to default handling.
      if (item->CtlID != IDC_PDF_PREVIEW) return 0;
      DrawPreview(*item);
      handled = true;
      return TRUE;
    }
    case WM_VSCROLL: {
      if (reinterpret_cast<HWND>(lp) != Item(IDC_PDF_PAGE_SCROLL)) return 0;
      switch (LOWORD(wp)) {
        case SB_LINEUP:
        case SB_PAGEUP: GoToPage(page_ - 1); break;
        case SB_LINEDOWN:
        case SB_PAGEDOWN: GoToPage(page_ + 1); break;
        case SB_TOP: GoToPage(0); break;
        case SB_BOTTOM: GoToPage(static_cast<int>(pages_.size()) - 1); break;
        case SB_THUMBTRACK:
        // HIWORD carries the thumb position, within the 0 to count-1 range set in RebuildPreview.
        case SB_THUMBPOSITION: GoToPage(HIWORD(wp)); break;
        default: break;
      }
      handled = true;
      return 0;
    }
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->code != UDN_DELTAPOS) return 0;
      const int box = static_cast<int>(hdr->idFrom) - 1;  // each box sits just before its arrows
      const auto* change = reinterpret_cast<const NMUPDOWN*>(lp);
      // The box's text, not the arrows' position, is the value stepped, so a typed margin steps
      // from what is shown.
      const int now = ParseMarginInches(win::ToU16(Text(box)), separator_);
      SetText(box, win::ToWide(FormatMarginInches(StepMargin(now, change->iDelta), separator_)));
      handled = true;
      return TRUE;  // the arrows' own position does not move
    }
    default:
      return 0;
  }
}

}  // namespace

// The previous `active` is saved and restored so that a nested options dialog hands the hook back
// to the outer one. The hook is per thread; if it cannot be set, the dialog still runs, without
// page keys.
bool RunPdfOptionsDialog(HWND owner, PdfPageOptions& options, ConstImageView preview) {
  TPDFOptionsWin dialog(options, preview);
  TPDFOptionsWin* outer = TPDFOptionsWin::active;
  TPDFOptionsWin::active = &dialog;
  HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, DialogKeyFilter, nullptr, GetCurrentThreadId());
  const INT_PTR result = dialog.RunModal(owner, IDD_PDF_OPTIONS);
  if (hook) UnhookWindowsHookEx(hook);
  TPDFOptionsWin::active = outer;
  return result == IDOK;
}

}  // namespace cv::output
