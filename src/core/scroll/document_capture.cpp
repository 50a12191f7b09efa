/*
 * Works out a browser's version flags and the document method's step sizes, and runs
 * CaptureDocument, which copies each grab to the page position that the document itself reports.
 * The body or the document element is chosen once, as whichever has the larger scroll height. The
 * capture then goes to the top-left, walks one column down in vertical steps, moves one horizontal
 * step sideways, returns to the top and repeats until a sideways step no longer moves. The page is
 * sized from the chosen element and grows if the document grows during the capture. After a stop
 * it is cut to the rows actually copied.
 */
#include "core/scroll/document_capture.h"

#include <algorithm>
#include <cmath>

namespace cv::scroll {

BrowserVersion ClassifyAppVersion(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  BrowserVersion v;
  // The trailing dot keeps "MSIE 10." from counting as version 1; versions 7 and 8 come out both
  // old and zoom-capable.
  for (char major = '1'; major <= '8'; ++major)
    if (upper.find(std::string("MSIE ") + major + '.') != std::string::npos) v.old = true;
  for (const char* mark : {"MSIE 7", "MSIE 8", "MSIE 9", "MSIE 10", "MSIE 11", "MSIE 12", "MSIE 13", "MSIE 14", "MSIE 15", "RV:11"})
    if (upper.find(mark) != std::string::npos) v.zoom_capable = true;
  return v;
}

// With cx_vscroll 17 the tolerance is 36, so widths 36 apart count as zoomed and 35 apart do not.
bool DocumentZoomed(int target_width, int client_width, int cx_vscroll) {
  return std::abs(target_width - client_width) >= 2 * cx_vscroll + 2;
}

int DocumentHeaderSkip(int hv) { return hv < 150 ? 0 : hv < 300 ? 50 : hv < 500 ? 80 : 100; }

int DocumentVerticalStep(int hv, int cy) {
  // The strip left for a horizontal scroll bar is 30 when cy is 0 or at least 50, else max(cy + 5,
  // 40). With cy 17 and hv 600: skip 100, strip 40, hv - skip - strip is 460, the 85% share is
  // 510, and half of hv is 300, so the step is 300. The step never exceeds half the visible height
  // and is at least 3.
  const int strip = cy == 0 || cy >= 50 ? 30 : std::max(cy + 5, 40);
  const int by_share = static_cast<int>(std::nearbyint(0.85 * hv));
  return std::max(3, std::min(hv / 2, std::min(hv - DocumentHeaderSkip(hv) - strip, by_share)));
}

int DocumentHorizontalStep(int w, int right_strip) {
  // A right strip that is negative, over 50, or half the width or more falls back to 80% of w.
  // Otherwise, with w 1000 and a strip of 19, the step is 0.85 * 981, rounded to 834.
  if (right_strip < 0 || right_strip > 50 || 2 * right_strip >= w) return static_cast<int>(std::nearbyint(0.8 * w));
  return static_cast<int>(std::nearbyint(0.85 * (w - right_strip)));
}

namespace {

// Grows the page keeping its pixels at their places; new pixels are black.
void GrowPage(PixelGrid& page, int width, int height) {
  if (width <= page.width && height <= page.height) return;
  PixelGrid bigger;
  bigger.Resize(std::max(width, page.width), std::max(height, page.height));
  for (int y = 0; y < page.height; ++y) std::copy_n(page.row(y), page.width, bigger.row(y));
  page = std::move(bigger);
}

}  // namespace

DocumentOutcome CaptureDocument(BrowserDocument& doc, ScrollTarget& screen, const DocumentGeometry& g, PixelGrid& page) {
  DocumentOutcome out;
  PixelGrid grab;
  if (!screen.Grab(grab)) return out;
  // b is the inner border: the grab is read from offset b on both axes, and b is taken off the
  // page size.
  const int b = g.old_browser || grab.width < 50 ? 2 : 0;
  auto body = doc.Body();
  auto root = doc.DocumentElement();
  if (!body || !root) return out;
  // other() is re-read each step only to notice when the wrong element is the one that scrolls.
  const bool body_primary = body->scroll_height > root->scroll_height;
  auto primary = [&] { return body_primary ? doc.Body() : doc.DocumentElement(); };
  auto other = [&] { return body_primary ? doc.DocumentElement() : doc.Body(); };
  const ScrollElement& p0 = body_primary ? *body : *root;
  // The page is the element's scroll area; the scroll bars in the screens fall outside it or are
  // covered by the next screen, whose steps are shorter than the visible area.
  int page_w = std::max(10, p0.scroll_width - b);
  int page_h = std::max(10, p0.scroll_height - b);
  const int w = grab.width - b, hv = grab.height - b;
  const int right_strip = b + g.cx_vscroll;
  const int skip = DocumentHeaderSkip(hv);
  const int v_step = DocumentVerticalStep(hv, g.cy_hscroll);
  const int h_step = DocumentHorizontalStep(w, right_strip);
  page.Resize(page_w, page_h);
  // out.end is still kFailed here; it becomes kDone only once scrolling to the origin has worked.
  if (!doc.ScrollTo(0, 0)) return out;
  screen.Wait(200);

  bool moved_sideways = false;
  int copied_bottom = 0;
  out.end = DocumentEnd::kDone;
  while (true) {
    int x = 0;
    int column_bottom = 0;
    // One column, top to bottom.
    while (true) {
      if (screen.StopRequested()) {
        out.end = DocumentEnd::kStopped;
        break;
      }
      const auto el = primary();
      const auto before_other = other();
      if (!el || !before_other) {
        out.end = DocumentEnd::kFailed;
        return out;
      }
      // The position comes from the document, not from a measured shift, so each grab lands
      // exactly where the element says it is scrolled to.
      x = el->scroll_left;
      const int y = el->scroll_top;
      // A page that grows while it is read (content loaded on the way) grows the picture.
      if (el->scroll_width - b > page_w || el->scroll_height - b > page_h) {
        page_w = std::max(page_w, el->scroll_width - b);
        page_h = std::max(page_h, el->scroll_height - b);
        GrowPage(page, page_w, page_h);
      }
      if (!screen.Grab(grab)) {
        out.end = DocumentEnd::kFailed;
        return out;
      }
      // Screens below the top leave out the header rows, so a fixed header is copied once. After a
      // sideways move, 5 grab columns are left out at the left so the seam falls inside shared
      // content.
      const int top = y > 0 ? skip : 0;
      const int left = moved_sideways && grab.width >= 50 ? 5 : 0;
      for (int r = top; r < hv && y + r < page_h; ++r) {
        // n clips the copy at the page's right edge, so a last column that reaches past page_w
        // copies only what fits.
        const int n = std::min(w - left, page_w - (x + left));
        if (n > 0) std::copy_n(grab.row(b + r) + b + left, n, page.row(y + r) + x + left);
      }
      column_bottom = std::min(page_h, y + hv);
      copied_bottom = std::max(copied_bottom, column_bottom);
      doc.ScrollBy(0, v_step);
      screen.Wait(75);
      // This check comes after ScrollBy, so once the visible area reaches the page bottom the
      // column ends without judging whether the scroll moved.
      if (column_bottom >= page_h) break;
      const auto after = primary();
      // An unchanged scroll_top ends the column. If the other element moved down in the meantime,
      // the document scrolls through that element and kWrongElement hands over.
      if (!after || after->scroll_top == y) {
        const auto now_other = other();
        if (now_other && now_other->scroll_top > before_other->scroll_top) {
          out.end = DocumentEnd::kWrongElement;
          return out;
        }
        break;
      }
      out.scrolled = true;
    }
    // Only kStopped reaches here as not kDone, because failures and kWrongElement have already
    // returned.
    if (out.end != DocumentEnd::kDone) break;
    // One step sideways; no movement ends the capture.
    const auto before_other = other();
    doc.ScrollBy(h_step, 0);
    screen.Wait(75);
    const auto el = primary();
    const auto now_other = other();
    if (!el || el->scroll_left == x) {
      if (now_other && before_other && now_other->scroll_left > before_other->scroll_left) out.end = DocumentEnd::kWrongElement;
      break;
    }
    // A move of at most one pixel, with the other element also moving at most one, counts as no
    // move and ends the capture as kDone.
    if (std::abs(el->scroll_left - x) <= 1 && (!now_other || !before_other || std::abs(now_other->scroll_left - before_other->scroll_left) <= 1)) break;
    out.scrolled = true;
    moved_sideways = true;
    // Going far up puts the next column's first screen at the top of the page.
    doc.ScrollBy(0, -100000);
    screen.Wait(100);
  }
  // After a stop the page ends where the copies ended.
  const int height = out.end == DocumentEnd::kStopped ? std::max(1, copied_bottom) : page.height;
  if (height < page.height) {
    PixelGrid cut;
    cut.Resize(page.width, height);
    for (int y = 0; y < height; ++y) std::copy_n(page.row(y), page.width, cut.row(y));
    page = std::move(cut);
  }
  return out;
}

}  // namespace cv::scroll
