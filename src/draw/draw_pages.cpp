// The Draw board's tool page: the controls under the view that set the properties of the next
// object and of the selected objects of the same kind.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "common/dib_section.h"
#include "common/dpi.h"
#include "common/hints.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "core/draw/render.h"
#include "draw/draw_board.h"
#include "draw/shadow_dialog.h"
#include "editor/image_dialog_parts.h"
#include "resources/dialog_ids.h"

namespace cv::draw {
namespace {

// Page numbers of the tools (the page control's tabs).
int PageOfTool(Tool t) {
  // Each object tool has its own tab number. Tools not listed here get page 0, the "ready" page
  // with no controls. Pages 11 (canvas) and 12 (fill colour) have no Tool of their own; PageOf
  // hands them out from the BoardTool instead.
  switch (t) {
    case Tool::kText: return 1;
    case Tool::kPencil: return 2;
    case Tool::kLine: return 3;
    case Tool::kRect: return 4;
    case Tool::kRectFilled: return 5;
    case Tool::kEllipse: return 6;
    case Tool::kEllipseFilled: return 7;
    case Tool::kMarker: return 8;
    case Tool::kWatermark: return 9;
    case Tool::kLineMarker: return 10;
    case Tool::kNumber: return 13;
    case Tool::kEraser: return 14;
    case Tool::kRightAngle: return 15;
  }
  return 0;
}

// This is the reverse of PageOfTool: it scans every tool and returns the first whose page matches.
// Pages no tool owns (0, 11, 12 or any unknown number) fall back to Tool::kRect. For example, page
// 12 yields kRect, so pages_[Tool::kRect] is the page state read while those pages are shown.
Tool ToolOfPage(int page) {
  for (int t = 0; t < kToolCount; ++t)
    if (PageOfTool(static_cast<Tool>(t)) == page) return static_cast<Tool>(t);
  return Tool::kRect;
}

// Pages 5 and 12 reuse captions from other parts of the program. Page 0 and any number outside
// 1..15 get the "ready" caption.
TextId CaptionOfPage(int page) {
  switch (page) {
    case 1: return TextId::kDrawPageText;
    case 2: return TextId::kDrawPagePencil;
    case 3: return TextId::kDrawPageLine;
    case 4: return TextId::kDrawPageRect;
    case 5: return TextId::kModeRectangle;
    case 6: return TextId::kDrawPageEllipse;
    case 7: return TextId::kDrawPageEllipseFilled;
    case 8: return TextId::kDrawPageMarker;
    case 9: return TextId::kDrawPageWatermark;
    case 10: return TextId::kDrawPageLineMarker;
    case 11: return TextId::kDrawPageCanvas;
    case 12: return TextId::kDrawFillColour;
    case 13: return TextId::kDrawPageNumber;
    case 14: return TextId::kDrawPageEraser;
    case 15: return TextId::kDrawPageRightAngle;
    default: return TextId::kDrawPageReady;
  }
}

// This is one control of the tool page. `style` is added to WS_CHILD when the control is created.
// `width` is scaled by win::Scale when LayOutPage places it.
struct PageControl {
  int id;
  const wchar_t* cls;
  DWORD style;
  int width;  // 96-DPI pixels
};

// The order here is the left-to-right order of the single control row. CreatePage, LayOutPage and
// ShowPage all walk this array. Each up-down control follows its edit box so that LayOutPage can
// pull it back against that box.
constexpr PageControl kControls[] = {
    {IDC_DRAW_LABEL_COLOUR, L"STATIC", SS_RIGHT | SS_CENTERIMAGE, 44},
    {IDC_DRAW_COLOUR, L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, 30},
    {IDC_DRAW_FILL_COLOUR, L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, 30},
    {IDC_DRAW_LABEL_WIDTH, L"STATIC", SS_RIGHT | SS_CENTERIMAGE, 48},
    {IDC_DRAW_WIDTH, L"EDIT", ES_NUMBER | WS_BORDER | WS_TABSTOP, 36},
    {IDC_DRAW_WIDTH_SPIN, UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_ALIGNRIGHT, 16},
    {IDC_DRAW_LABEL_STYLE, L"STATIC", SS_RIGHT | SS_CENTERIMAGE, 44},
    {IDC_DRAW_STYLE, L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP, 70},
    {IDC_DRAW_STAMP_STYLE, L"COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | WS_VSCROLL | WS_TABSTOP, 50},
    {IDC_DRAW_LABEL_SIZE, L"STATIC", SS_RIGHT | SS_CENTERIMAGE, 44},
    {IDC_DRAW_STAMP_SIZE, L"COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP, 48},
    {IDC_DRAW_LABEL_NUMBER, L"STATIC", SS_RIGHT | SS_CENTERIMAGE, 44},
    {IDC_DRAW_NUMBER_VALUE, L"EDIT", ES_NUMBER | WS_BORDER | WS_TABSTOP, 36},
    {IDC_DRAW_NUMBER_SPIN, UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_ALIGNRIGHT, 16},
    {IDC_DRAW_LABEL_FONT, L"STATIC", SS_RIGHT | SS_CENTERIMAGE, 44},
    {IDC_DRAW_TEXT_COLOUR, L"BUTTON", BS_OWNERDRAW | WS_TABSTOP, 30},
    {IDC_DRAW_ROUND, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 56},
    {IDC_DRAW_BACKGROUND, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 56},
    {IDC_DRAW_LABEL_OPACITY, L"STATIC", SS_RIGHT | SS_CENTERIMAGE, 70},
    {IDC_DRAW_OPACITY, TRACKBAR_CLASSW, TBS_HORZ | TBS_NOTICKS | TBS_TOOLTIPS | WS_TABSTOP, 110},
    {IDC_DRAW_SHADOW, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 60},
    {IDC_DRAW_SHADOW_SETTINGS, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 22},
    {IDC_DRAW_BLUR, L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 56},
};

// Which controls each page shows.
bool PageShows(int page, int id) {
  // `lines` covers pencil, line and right angle. `shapes` covers pages 2..10 except marker (8) and
  // watermark (9). `shadowed` leaves out canvas (11), fill colour (12) and eraser (14). For
  // example, page 13 (number) shows colour, fill, the style label, the stamp controls, opacity and
  // shadow, but no width. Page 0 shows no control at all.
  const bool lines = page == 2 || page == 3 || page == 15;
  const bool shapes = page >= 2 && page <= 10 && page != 9 && page != 8;
  const bool shadowed = (page >= 1 && page <= 10) || page == 13 || page == 15;
  switch (id) {
    case IDC_DRAW_LABEL_COLOUR:
    case IDC_DRAW_COLOUR: return shapes || lines || page == 8 || page == 12 || page == 13 || page == 14;
    case IDC_DRAW_FILL_COLOUR: return page == 5 || page == 7 || page == 13;
    case IDC_DRAW_LABEL_WIDTH:
    case IDC_DRAW_WIDTH:
    case IDC_DRAW_WIDTH_SPIN: return shapes || lines || page == 14;
    case IDC_DRAW_LABEL_STYLE: return lines || page == 13;
    case IDC_DRAW_STYLE: return lines;
    case IDC_DRAW_STAMP_STYLE:
    case IDC_DRAW_LABEL_SIZE:
    case IDC_DRAW_STAMP_SIZE:
    case IDC_DRAW_LABEL_NUMBER:
    case IDC_DRAW_NUMBER_VALUE:
    case IDC_DRAW_NUMBER_SPIN:
    case IDC_DRAW_LABEL_FONT:
    case IDC_DRAW_TEXT_COLOUR: return page == 13;
    case IDC_DRAW_ROUND: return page == 4 || page == 5;
    case IDC_DRAW_BACKGROUND: return page == 9;
    case IDC_DRAW_LABEL_OPACITY:
    case IDC_DRAW_OPACITY:
    case IDC_DRAW_SHADOW: return shadowed;
    case IDC_DRAW_SHADOW_SETTINGS: return shadowed;  // and only while the shadow is on
    case IDC_DRAW_BLUR: return page == 8 || page == 10 || page == 14;
    default: return false;
  }
}

}  // namespace

// Every control except the caption is created hidden and at a 10x10 placeholder size. ShowPage
// decides which are visible, and LayOutPage gives them their real places. font_ must already
// exist, because each control gets it on creation.
void DrawBoard::CreatePage() {
  HFONT bold = win::Font(win::UiFont::kToolbarCaptionBold);
  auto make = [&](int id, const wchar_t* cls, DWORD style, const wchar_t* text) {
    HWND w = CreateWindowExW(0, cls, text, WS_CHILD | style, 0, 0, 10, 10, hwnd(),
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return w;
  };
  // The caption first gets font_ from `make`, and then the bold font replaces it.
  HWND caption = make(IDC_DRAW_PAGE_CAPTION, L"STATIC", WS_VISIBLE | SS_LEFT, L"");
  SendMessageW(caption, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
  // This explanatory text is only made visible by ShowPage on page 0. On that page no other
  // control shows, so it can share the row position with them.
  make(IDC_DRAW_PAGE_TEXT, L"STATIC", SS_LEFT, win::UiText(TextId::kDrawPageReadyText));
  for (const PageControl& c : kControls) make(c.id, c.cls, c.style, L"");
  SetDlgItemTextW(hwnd(), IDC_DRAW_LABEL_COLOUR, win::UiText(TextId::kColoursLabel));
  SetDlgItemTextW(hwnd(), IDC_DRAW_LABEL_STYLE, win::UiText(TextId::kDrawStyleLabel));
  SetDlgItemTextW(hwnd(), IDC_DRAW_LABEL_SIZE, win::UiText(TextId::kStatusNewSize));
  SetDlgItemTextW(hwnd(), IDC_DRAW_LABEL_NUMBER, win::UiText(TextId::kDrawNumberLabel));
  SetDlgItemTextW(hwnd(), IDC_DRAW_LABEL_FONT, win::UiText(TextId::kDrawFontLabel));
  SetDlgItemTextW(hwnd(), IDC_DRAW_LABEL_OPACITY, win::UiText(TextId::kDrawOpacityLabel));
  SetDlgItemTextW(hwnd(), IDC_DRAW_ROUND, win::UiText(TextId::kDrawRound));
  SetDlgItemTextW(hwnd(), IDC_DRAW_BACKGROUND, win::UiText(TextId::kDrawBackground));
  SetDlgItemTextW(hwnd(), IDC_DRAW_SHADOW, win::UiText(TextId::kDrawShadowLabel));
  // The button is only a star; its meaning comes from the hint added below.
  SetDlgItemTextW(hwnd(), IDC_DRAW_SHADOW_SETTINGS, L"*");
  SetDlgItemTextW(hwnd(), IDC_DRAW_BLUR, win::UiText(TextId::kBlurShort));
  win::AddHint(tooltip_, hwnd(), IDC_DRAW_SHADOW_SETTINGS, win::UiText(TextId::kDrawShadowSettingsHint));
  win::AddHint(tooltip_, hwnd(), IDC_DRAW_TEXT_COLOUR, win::UiText(TextId::kDrawFontColourHint));
  win::AddHint(tooltip_, hwnd(), IDC_DRAW_FILL_COLOUR, win::UiText(TextId::kCaptionBackgroundHint));
  // The style combos are owner-drawn. Each item is added with its index as data, and DrawStyleItem
  // draws the picture for that index from itemID.
  for (int i = 0; i < kDecorationStyleCount; ++i) SendDlgItemMessageW(hwnd(), IDC_DRAW_STYLE, CB_ADDSTRING, 0, i);
  for (int i = 0; i < 4; ++i) SendDlgItemMessageW(hwnd(), IDC_DRAW_STAMP_STYLE, CB_ADDSTRING, 0, i);
  // The stamp size list holds plain strings for the three sizes, so its selection index is the
  // size index 0..2.
  for (TextId t : {TextId::kDrawSizeSmall, TextId::kAutoSubsamplingMedium, TextId::kDrawSizeLarge})
    SendDlgItemMessageW(hwnd(), IDC_DRAW_STAMP_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(win::UiText(t)));
  // The opacity trackbar works in percent, 0..100; PageChanged converts it with
  // OpacityFromPercent.
  SendDlgItemMessageW(hwnd(), IDC_DRAW_OPACITY, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendDlgItemMessageW(hwnd(), IDC_DRAW_WIDTH_SPIN, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hwnd(), IDC_DRAW_WIDTH)), 0);
  // This is only the initial range. ShowPage resets the lower bound to MinWidth of the page's tool
  // on every page change, and the upper bound of 60 matches the clamp in PageChanged.
  SendDlgItemMessageW(hwnd(), IDC_DRAW_WIDTH_SPIN, UDM_SETRANGE32, 0, 60);
  SendDlgItemMessageW(hwnd(), IDC_DRAW_NUMBER_SPIN, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hwnd(), IDC_DRAW_NUMBER_VALUE)), 0);
  // This range matches the 0..99 clamp applied to typed numbers in PageChanged.
  SendDlgItemMessageW(hwnd(), IDC_DRAW_NUMBER_SPIN, UDM_SETRANGE32, 0, 99);
}

// The caption takes the top strip. The explanatory text and the control row both start at top +
// 32, and the two never show together.
void DrawBoard::LayOutPage(int left, int top, int width) {
  const int row = win::Scale(22);
  MoveWindow(GetDlgItem(hwnd(), IDC_DRAW_PAGE_CAPTION), left, top + win::Scale(6), width, win::Scale(18), TRUE);
  MoveWindow(GetDlgItem(hwnd(), IDC_DRAW_PAGE_TEXT), left, top + win::Scale(32), width, win::Scale(36), TRUE);
  int x = left;
  const int y = top + win::Scale(32);
  const int page = PageOf();
  for (const PageControl& c : kControls) {
    HWND w = GetDlgItem(hwnd(), c.id);
    // Hidden controls are skipped without moving x, so the row packs only the current page's
    // controls. The layout therefore depends on PageOf and has to be redone when the page changes,
    // which ShowPage does through LayOut.
    if (!PageShows(page, c.id)) continue;
    int cw = win::Scale(c.width);
    int h = row;
    // A drop-down combo's window height includes its open list, so these three get 200 scaled
    // pixels rather than one row.
    if (c.id == IDC_DRAW_STYLE || c.id == IDC_DRAW_STAMP_STYLE || c.id == IDC_DRAW_STAMP_SIZE) h = win::Scale(200);
    if (c.id == IDC_DRAW_WIDTH_SPIN || c.id == IDC_DRAW_NUMBER_SPIN) {
      // The up-down control sits on the right of its number box.
      x -= win::Scale(2);
    }
    MoveWindow(w, x, y, cw, h, TRUE);
    // Each shown control is followed by a 4-pixel gap. The up-down controls take back 2 of those
    // pixels, so they sit closer to their edit box.
    x += cw + win::Scale(4);
  }
}

// With the select tool, the page follows the selection. When every selected object has the same
// tool, that tool's page is used; an empty or mixed selection gives 0. For example, two rectangles
// give page 4, while a rectangle with an ellipse gives page 0. Any other board tool uses the page
// of PageTool.
int DrawBoard::PageOf() const {
  switch (tool_) {
    case BoardTool::kSelect: {
      const auto& sel = board_.selection();
      if (sel.empty()) return 0;
      const Tool first = board_.objects()[sel[0]].tool();
      for (int i : sel)
        if (board_.objects()[i].tool() != first) return 0;
      return PageOfTool(first);
    }
    case BoardTool::kCanvas: return 11;
    case BoardTool::kFill: return 12;
    default: return PageOfTool(PageTool());
  }
}

// Visibility is refreshed on every call, while control values are loaded only when the page number
// differs from shown_page_. The shadow settings button appears only while the page's shadow flag
// is on. SW_SHOWNA shows a control without activating it.
void DrawBoard::ShowPage() {
  const int page = PageOf();
  HWND caption = GetDlgItem(hwnd(), IDC_DRAW_PAGE_CAPTION);
  SetWindowTextW(caption, win::UiText(CaptionOfPage(page)));
  ShowWindow(GetDlgItem(hwnd(), IDC_DRAW_PAGE_TEXT), page == 0 ? SW_SHOW : SW_HIDE);
  // For pages 0, 11 and 12 this is kRect's page state (see ToolOfPage).
  const Tool t = ToolOfPage(page);
  const ToolPage& g = pages_[t];
  for (const PageControl& c : kControls) {
    bool show = PageShows(page, c.id);
    if (c.id == IDC_DRAW_SHADOW_SETTINGS) show = show && g.shadow;
    ShowWindow(GetDlgItem(hwnd(), c.id), show ? SW_SHOWNA : SW_HIDE);
  }
  // loading_page_ is held while the values are written, so that the EN_CHANGE, selection and click
  // notifications these writes cause are ignored by PageChanged instead of being applied to the
  // selection.
  if (shown_page_ != page) {
    shown_page_ = page;
    LayOut();
    loading_page_ = true;
    // Values of the page as the page holds them.
    SetDlgItemTextW(hwnd(), IDC_DRAW_LABEL_COLOUR,
                    win::UiText(page == 13 ? TextId::kDrawStampLabel : TextId::kColoursLabel));
    // The label reads "border" for rectangle, filled rectangle and filled ellipse, "size" for the
    // eraser, and "width" for the rest.
    SetDlgItemTextW(hwnd(), IDC_DRAW_LABEL_WIDTH,
                    win::UiText(page == 4 || page == 5 || page == 7 ? TextId::kDrawBorderLabel
                                : page == 14                          ? TextId::kStatusNewSize
                                                                      : TextId::kDrawWidthLabel));
    // The lower end of the spin follows the tool, so a tool whose MinWidth is above 0 cannot be
    // spun down to 0.
    SendDlgItemMessageW(hwnd(), IDC_DRAW_WIDTH_SPIN, UDM_SETRANGE32, MinWidth(t), 60);
    SetDlgItemInt(hwnd(), IDC_DRAW_WIDTH, static_cast<UINT>(g.width), FALSE);
    SendDlgItemMessageW(hwnd(), IDC_DRAW_STYLE, CB_SETCURSEL, g.style, 0);
    SendDlgItemMessageW(hwnd(), IDC_DRAW_STAMP_STYLE, CB_SETCURSEL, pages_.number_style, 0);
    SendDlgItemMessageW(hwnd(), IDC_DRAW_STAMP_SIZE, CB_SETCURSEL, pages_.number_size, 0);
    SetDlgItemInt(hwnd(), IDC_DRAW_NUMBER_VALUE, static_cast<UINT>(pages_.number_value), FALSE);
    CheckDlgButton(hwnd(), IDC_DRAW_ROUND, g.round ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd(), IDC_DRAW_BACKGROUND, g.background ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd(), IDC_DRAW_SHADOW, g.shadow ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(hwnd(), IDC_DRAW_BLUR, g.blur ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageW(hwnd(), IDC_DRAW_OPACITY, TBM_SETPOS, TRUE, g.opacity_percent);
    for (int id : {IDC_DRAW_COLOUR, IDC_DRAW_FILL_COLOUR, IDC_DRAW_TEXT_COLOUR}) InvalidateRect(GetDlgItem(hwnd(), id), nullptr, TRUE);
    loading_page_ = false;
  } else if (GetFocus() != GetDlgItem(hwnd(), IDC_DRAW_NUMBER_VALUE) && page == 13 &&
             static_cast<int>(GetDlgItemInt(hwnd(), IDC_DRAW_NUMBER_VALUE, nullptr, FALSE)) != pages_.number_value) {
    loading_page_ = true;
    SetDlgItemInt(hwnd(), IDC_DRAW_NUMBER_VALUE, static_cast<UINT>(pages_.number_value), FALSE);
    loading_page_ = false;
  }
}

// This copies the page values into the board's template for the next object. The select, canvas
// and fill tools create no object from a page, so they are skipped.
void DrawBoard::FillTemplateForTool() {
  if (tool_ == BoardTool::kSelect || tool_ == BoardTool::kCanvas || tool_ == BoardTool::kFill) return;
  FillTemplate(PageTool(), pages_, board_.next_template());
}

// The first selected object's properties are copied into its tool's page, so that the page shows
// the selection. An empty or mixed selection leaves the pages untouched.
void DrawBoard::LoadPageFromSelection() {
  const auto& sel = board_.selection();
  if (sel.empty()) return;
  const int page = PageOf();
  if (page == 0) return;
  const Object& o = board_.objects()[sel[0]];
  ToolPage& g = pages_[o.tool()];
  switch (o.tool()) {
    // A marker's visible colour is its brush colour, which the colour button edits as g.fill (see
    // PageChanged). Number stamps take colours and stamp settings, but not the width.
    case Tool::kMarker: g.fill = o.brush_colour; break;
    case Tool::kNumber:
      g.colour = o.pen_colour, g.fill = o.brush_colour;
      pages_.number_style = o.number_style, pages_.number_size = o.number_size;
      pages_.number_text_colour = o.number_text_colour;
      break;
    default:
      g.colour = o.pen_colour;
      g.fill = o.brush_colour;
      g.width = o.pen_width;
      break;
  }
  // Only lines and polylines carry start and end decorations, so only they set the style.
  if (o.shape == Shape::kLine || o.shape == Shape::kPolyline) g.style = StyleOfDecorations(o.start, o.end);
  g.round = o.round();
  g.opacity_percent = PercentFromOpacity(o.opacity);
  g.shadow = o.shadow.enabled;
  g.shadow_values = o.shadow.values;
  g.blur = o.blur;
  // ShowPage loads control values only when the page number changes. The block after it therefore
  // writes them again, so that a new selection on the same page still shows its own values.
  ShowPage();
  // Force the values into the controls.
  loading_page_ = true;
  SetDlgItemInt(hwnd(), IDC_DRAW_WIDTH, static_cast<UINT>(g.width), FALSE);
  SendDlgItemMessageW(hwnd(), IDC_DRAW_STYLE, CB_SETCURSEL, g.style, 0);
  CheckDlgButton(hwnd(), IDC_DRAW_ROUND, g.round ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd(), IDC_DRAW_SHADOW, g.shadow ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd(), IDC_DRAW_BLUR, g.blur ? BST_CHECKED : BST_UNCHECKED);
  SendDlgItemMessageW(hwnd(), IDC_DRAW_OPACITY, TBM_SETPOS, TRUE, g.opacity_percent);
  for (int id : {IDC_DRAW_COLOUR, IDC_DRAW_FILL_COLOUR, IDC_DRAW_TEXT_COLOUR}) InvalidateRect(GetDlgItem(hwnd(), id), nullptr, TRUE);
  loading_page_ = false;
}

// The template is updated first, so the next object takes the new value even when nothing is
// selected. The change then reaches only selected objects of the page's tool for which `applies`
// holds; objects already at the value are skipped. Nothing is changed on page 0 or with an empty
// selection.
void DrawBoard::ApplyToSelection(const std::function<bool(const Object&)>& applies,
                                 const std::function<void(Object&)>& change) {
  FillTemplateForTool();
  const int page = PageOf();
  if (page == 0 || board_.selection().empty()) return;
  const Tool t = ToolOfPage(page);
  Report(board_.ChangeSelected([&](const Object& o) { return o.tool() == t && applies(o); }, change));
  Changed();
}

// This is the single handler for notifications from the page controls. Each case first stores the
// new value in the page state, then pushes it to the matching selected objects. After the switch,
// the template is refreshed once more and focus returns to the view.
void DrawBoard::PageChanged(int id, int code) {
  if (loading_page_) return;
  const int page = PageOf();
  const Tool t = ToolOfPage(page);
  ToolPage& g = pages_[t];
  // Number stamps are images, so a change to their colours or style has to rebuild that image
  // through glyphs_. The result of the rebuild is ignored.
  auto regenerate = [this](Object& o) { (void)RegenerateStamp(o, &glyphs_); };
  // This opens the colour dialog at the current value. On cancel it returns false and leaves the
  // value unchanged. On OK it writes through the reference and repaints the swatch button that was
  // clicked.
  auto pick = [&](uint32_t& value) {
    const auto c = editor::ChooseColour(hwnd(), value);
    if (!c) return false;
    value = *c;
    InvalidateRect(GetDlgItem(hwnd(), id), nullptr, TRUE);
    return true;
  };
  switch (id) {
    case IDC_DRAW_COLOUR: {
      if (code != BN_CLICKED) return;
      // The colour button edits a different value per page: the fill colour on page 12, the brush
      // colour on the marker page, and the pen colour otherwise. DrawStyleItem picks the swatch
      // colour the same way.
      uint32_t& value = page == 12 ? pages_.fill_colour : t == Tool::kMarker ? g.fill : g.colour;
      if (!pick(value)) return;
      const uint32_t v = value;
      ApplyToSelection([&](const Object& o) { return (t == Tool::kMarker ? o.brush_colour : o.pen_colour) != v; },
                       [&](Object& o) {
                         if (t == Tool::kMarker) o.brush_colour = v;
                         else o.pen_colour = v;
                         // Lines and polylines keep their brush colour equal to their pen colour.
                         if (o.shape == Shape::kLine || o.shape == Shape::kPolyline) o.brush_colour = v;
                         if (o.number) regenerate(o);
                       });
      break;
    }
    case IDC_DRAW_FILL_COLOUR: {
      if (code != BN_CLICKED || !pick(g.fill)) return;
      const uint32_t v = g.fill;
      ApplyToSelection([&](const Object& o) { return o.brush_colour != v; },
                       [&](Object& o) {
                         o.brush_colour = v;
                         if (o.number) regenerate(o);
                       });
      break;
    }
    case IDC_DRAW_TEXT_COLOUR: {
      if (code != BN_CLICKED || !pick(pages_.number_text_colour)) return;
      const uint32_t v = pages_.number_text_colour;
      ApplyToSelection([&](const Object& o) { return o.number_text_colour != v; },
                       [&](Object& o) {
                         o.number_text_colour = v;
                         regenerate(o);
                       });
      break;
    }
    case IDC_DRAW_WIDTH: {
      if (code != EN_CHANGE) return;
      BOOL ok = FALSE;
      const int v = static_cast<int>(GetDlgItemInt(hwnd(), IDC_DRAW_WIDTH, &ok, FALSE));
      if (!ok) return;
      // The box may briefly hold an out-of-range number while it is being typed, but the page and
      // the objects only receive the clamped width. For example, typing 75 stores 60.
      g.width = std::clamp(v, MinWidth(t), 60);
      const int w = g.width;
      ApplyToSelection([&](const Object& o) { return o.pen_width != w; },
                       [&](Object& o) {
                         o.pen_width = w;
                         // For filled objects other than text boxes, the width also switches the
                         // outline: width 0 turns pen_solid off, and any positive width turns it
                         // on again.
                         if (o.brush_solid && o.shape != Shape::kTextBox) o.pen_solid = w > 0;
                       });
      break;
    }
    case IDC_DRAW_STYLE: {
      if (code != CBN_SELCHANGE) return;
      // The combo index goes through RepairDecorationStyle before use. DecorationsOfStyle then
      // gives the start and end pair that is compared with, and written to, each object.
      g.style = RepairDecorationStyle(static_cast<int>(SendDlgItemMessageW(hwnd(), IDC_DRAW_STYLE, CB_GETCURSEL, 0, 0)));
      const Decorations d = DecorationsOfStyle(g.style);
      ApplyToSelection([&](const Object& o) { return o.start != d.start || o.end != d.end; },
                       [&](Object& o) { o.start = d.start, o.end = d.end; });
      break;
    }
    case IDC_DRAW_ROUND: {
      if (code != BN_CLICKED) return;
      g.round = IsDlgButtonChecked(hwnd(), IDC_DRAW_ROUND) == BST_CHECKED;
      const bool r = g.round;
      ApplyToSelection([&](const Object& o) { return o.round() != r; },
                       [&](Object& o) { o.name = r ? std::u16string(kRoundName) : std::u16string(); });
      break;
    }
    case IDC_DRAW_OPACITY: {
      // The position is stored on every notification, so the page follows a drag. Objects change
      // only on the end of tracking, the thumb position and the line or page steps, so a drag does
      // not produce a separate change for each thumb-track message.
      g.opacity_percent = static_cast<int>(SendDlgItemMessageW(hwnd(), IDC_DRAW_OPACITY, TBM_GETPOS, 0, 0));
      if (code != TB_ENDTRACK && code != TB_THUMBPOSITION && code != TB_LINEDOWN && code != TB_LINEUP &&
          code != TB_PAGEDOWN && code != TB_PAGEUP)
        return;
      const int v = OpacityFromPercent(g.opacity_percent);
      ApplyToSelection([&](const Object& o) { return o.opacity != v; }, [&](Object& o) { o.opacity = v; });
      break;
    }
    case IDC_DRAW_SHADOW: {
      if (code != BN_CLICKED) return;
      g.shadow = IsDlgButtonChecked(hwnd(), IDC_DRAW_SHADOW) == BST_CHECKED;
      const bool on = g.shadow;
      ApplyToSelection([&](const Object& o) { return o.shadow.enabled != on; },
                       [&](Object& o) { o.shadow.enabled = on; });
      // The shadow settings button is shown only while the shadow is on, so visibility is
      // refreshed here.
      ShowPage();
      break;
    }
    case IDC_DRAW_SHADOW_SETTINGS: {
      if (code != BN_CLICKED) return;
      // Cancelling the dialog leaves both the page values and the objects unchanged.
      ShadowDialog dialog(t, g.shadow_values);
      if (!dialog.ShowModal(hwnd())) return;
      g.shadow_values = dialog.values();
      const ShadowValues v = g.shadow_values;
      ApplyToSelection([&](const Object& o) { return !(o.shadow.values == v); },
                       [&](Object& o) { o.shadow.values = v; });
      break;
    }
    case IDC_DRAW_BLUR: {
      if (code != BN_CLICKED) return;
      g.blur = IsDlgButtonChecked(hwnd(), IDC_DRAW_BLUR) == BST_CHECKED;
      const bool on = g.blur;
      ApplyToSelection([&](const Object& o) { return o.blur != on; },
                       [&](Object& o) {
                         o.blur = on;
                         // For eraser objects, the highlighter flag follows the blur box.
                         if (o.eraser) o.highlighter = on;
                       });
      break;
    }
    case IDC_DRAW_BACKGROUND: {
      if (code != BN_CLICKED) return;
      g.background = IsDlgButtonChecked(hwnd(), IDC_DRAW_BACKGROUND) == BST_CHECKED;
      // Only images that are not stamps, have a non-empty name, and name a file that still exists
      // are rekeyed. For other tools the box changes only the page and the template.
      if (t == Tool::kWatermark) {
        // Placed watermarks are read again from their files and keyed by the new tick.
        const bool keep = g.background;
        ApplyToSelection(
            [](const Object& o) {
              return o.shape == Shape::kImage && !o.number && !o.name.empty() &&
                     GetFileAttributesW(win::ToWide(o.name).c_str()) != INVALID_FILE_ATTRIBUTES;
            },
            [keep](Object& o) { (void)RekeyWatermark(o, keep); });
      }
      FillTemplateForTool();
      break;
    }
    case IDC_DRAW_NUMBER_VALUE: {
      if (code != EN_CHANGE) return;
      BOOL ok = FALSE;
      const int v = static_cast<int>(GetDlgItemInt(hwnd(), IDC_DRAW_NUMBER_VALUE, &ok, FALSE));
      if (!ok) return;
      // The typed value is clamped to 0..99 and flagged in typed_number_. With a selection, the
      // selected stamps are renumbered from this value instead of going through ApplyToSelection.
      pages_.number_value = std::clamp(v, 0, 99);
      typed_number_ = true;
      if (!board_.selection().empty()) {
        Report(board_.RenumberSelectedStamps(pages_.number_value));
        Changed();
      }
      break;
    }
    case IDC_DRAW_STAMP_SIZE:
    case IDC_DRAW_STAMP_STYLE: {
      if (code != CBN_SELCHANGE) return;
      const int v = static_cast<int>(SendDlgItemMessageW(hwnd(), id, CB_GETCURSEL, 0, 0));
      // Size and style are pushed together. A stamp counts as changed when either value differs,
      // and each changed stamp's image is regenerated.
      if (id == IDC_DRAW_STAMP_SIZE) pages_.number_size = RepairStampSize(v);
      else pages_.number_style = RepairStampStyle(v);
      const int size = pages_.number_size, style = pages_.number_style;
      ApplyToSelection([&](const Object& o) { return o.number_size != size || o.number_style != style; },
                       [&](Object& o) {
                         o.number_size = size, o.number_style = style;
                         regenerate(o);
                       });
      break;
    }
    default: return;
  }
  FillTemplateForTool();
  // Buttons and lists give the keyboard back to the view; a number box keeps it for more digits.
  if (id != IDC_DRAW_WIDTH && id != IDC_DRAW_NUMBER_VALUE) SetFocus(view_.hwnd());
}

// Owner-drawn page items: colour swatches, the line styles and the stamp styles as pictures.
void DrawBoard::DrawStyleItem(const DRAWITEMSTRUCT& d) {
  // Colour buttons draw a swatch of the colour a click on them would edit, chosen as in
  // PageChanged. Combo items are drawn into a top-down DIB as a small rendered object and then
  // copied back to the item rectangle.
  const int page = PageOf();
  const Tool t = ToolOfPage(page);
  const ToolPage& g = pages_[t];
  if (d.CtlType == ODT_BUTTON) {
    uint32_t c = g.colour;
    if (d.CtlID == IDC_DRAW_COLOUR) c = page == 12 ? pages_.fill_colour : t == Tool::kMarker ? g.fill : g.colour;
    if (d.CtlID == IDC_DRAW_FILL_COLOUR) c = g.fill;
    if (d.CtlID == IDC_DRAW_TEXT_COLOUR) c = pages_.number_text_colour;
    editor::DrawColourSwatch(d, c);
    return;
  }
  RECT r = d.rcItem;
  const bool selected = d.itemState & ODS_SELECTED;
  FillRect(d.hDC, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // An itemID of -1 means there is no item to draw, such as the closed combo with nothing
  // selected. In that case only the background is filled.
  if (d.itemID == static_cast<UINT>(-1)) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  void* bits = nullptr;
  HBITMAP dib = win::CreateTopDownDib(w, h, &bits);
  if (!dib) return;
  HDC mem = CreateCompatibleDC(d.hDC);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, w, h, d.hDC, r.left, r.top, SRCCOPY);
  // The background copied from the DC gets an opaque alpha, so that the rendered object is
  // composited over a fully opaque picture.
  for (int i = 0; i < w * h; ++i) static_cast<uint8_t*>(bits)[i * 4 + 3] = 255;
  ImageView target(static_cast<uint8_t*>(bits), w, h, static_cast<ptrdiff_t>(w) * 4, PixelFormat::kBgra32);
  Object o;
  if (d.CtlID == IDC_DRAW_STYLE) {
    // The line as it will look, across the item.
    const Decorations dec = DecorationsOfStyle(static_cast<int>(d.itemID));
    o.shape = Shape::kLine;
    o.pen_width = 2;
    o.pen_colour = o.brush_colour = selected ? 0xFFFFFF : 0x000000;
    o.start = dec.start, o.end = dec.end;
    // The sample line runs from x = 6 to 8 pixels short of the right edge, at mid height. It is
    // white on the highlight colour and black otherwise. For example, a 70-pixel item draws from 6
    // to 62.
    o.x1 = 6, o.y1 = h / 2, o.x2 = w - 8, o.y2 = h / 2;
    (void)RenderObjects(target, std::span(&o, 1), {}, nullptr);
  } else {
    // The stamp preview uses the number page's colours and the stamp text colour. It is placed 4
    // pixels from the left and centred vertically. If no image is made, only the background stays.
    auto stamp = MakeStampImage(1, static_cast<int>(d.itemID), 0, pages_[Tool::kNumber].colour, pages_[Tool::kNumber].fill,
                                pages_.number_text_colour, &glyphs_);
    if (stamp) {
      o.shape = Shape::kImage;
      o.x1 = 4, o.y1 = (h - stamp->height()) / 2, o.x2 = o.x1 + stamp->width(), o.y2 = o.y1 + stamp->height();
      o.image = std::make_shared<const Image>(std::move(stamp.value()));
      (void)RenderObjects(target, std::span(&o, 1), {}, nullptr);
    }
  }
  // The old bitmap is selected back before the memory DC and the DIB are deleted.
  BitBlt(d.hDC, r.left, r.top, w, h, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(dib);
}

}  // namespace cv::draw
