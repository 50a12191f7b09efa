/*
 * Runs one editor window's page: a custom-painted large toolbar along the top, the image view
 * below it and a four-part status bar at the bottom, all around one EditorDocument. Create loads
 * the picture strips, makes the child windows and applies the settings. LayOut works out which
 * toolbar buttons show (monitor width, finish mode, page count) and places them. Commands from
 * buttons, menus and accelerators pass through OnCommand to HandleCommand, which checks
 * IsCommandEnabled, puts a floating layer down unless the command works on it, dispatches, then
 * refreshes button states and status texts. Two timers, started on first activation, keep the
 * enabling current and watch externally edited files.
 */
#include "editor/editor_page.h"
#include "editor/selection_clipboard.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "common/dpi.h"
#include "common/message_box.h"
#include "common/os_version.h"
#include "common/text.h"
#include "core/image/transform.h"
#include "core/view/status_text.h"
#include "editor/editor_window.h"
#include "resources/resource_ids.h"
#include "common/ui_text.h"

namespace cv::editor {

namespace {

constexpr wchar_t kPageClass[] = L"CorvaneImagePage";
constexpr int kViewId = IDC_EDITOR_VIEW;
constexpr int kStatusId = IDC_EDITOR_STATUS;
constexpr UINT_PTR kCheckerTimer = 1;
constexpr UINT_PTR kWatcherTimer = 2;
// Scaled with win::Scale when the toolbar is laid out.
constexpr int kSeparatorWidth = 9;  // at 96 DPI
// Separator ids are 0 or below, so every test of `id > 0` tells buttons from separators.
constexpr int kSeparator = 0;
// Toggled together with the page buttons by UpdateToolbarVisibility.
constexpr int kPageSeparator = -1;  // shown with the page buttons only

// The large toolbar, left to right.
constexpr int kToolOrder[] = {
    kEdOpen, kEdSaveAs, kEdDone, kSeparator, kEdPrint, kEdEmail, kEdOffice, kEdExternalEdit, kSeparator,
    kEdUndo, kEdRedo, kSeparator, kEdSelectMode, kEdCrop, kSeparator, kEdZoomTo, kPageSeparator,
    kEdPagePrevious, kEdPageNext, kSeparator, kEdDraw, kEdCaption, kEdEdge, kEdResize, kEdSpotlight,
    kEdBlurSelection,
};

// These buttons draw a drop-down arrow and are measured wider for it. For Office, External Edit
// and Zoom To, OnCommand sends arrow clicks to a menu.
bool IsDropDown(int id) {
  return id == kEdOffice || id == kEdExternalEdit || id == kEdSelectMode || id == kEdZoomTo;
}

const DestinationInfo& Done(Destination d) { return DestinationDetails(d); }

}  // namespace

// A destination whose done caption is empty has no Done button, and the page then shows Open and
// Save As instead.
std::wstring DoneButtonCaption(Destination d) { return win::ToWide(DestinationDetails(d).doneCaption); }
bool HasDoneButton(Destination d) { return !DestinationDetails(d).doneCaption.empty(); }

EditorPage::EditorPage(EditorWindow& window, EditorHost& host)
    : window_(window), host_(host), checker_timer_(*this, kCheckerTimer), watcher_timer_(*this, kWatcherTimer) {}

// Drops stop before the page's members go, so no drop callback reaches a page being torn down.
EditorPage::~EditorPage() {
  drop_target_.Revoke();
  if (tooltip_) DestroyWindow(tooltip_);
}

std::wstring EditorPage::BaseCaption() const { return win::UiText(TextId::kEditorTitle); }

// Prompts go over the editor while it is shown. While it works hidden they go to the capture
// panel, so a message box never gets an invisible owner.
HWND EditorPage::MessageOwner() const { return window_.visible() ? window_.hwnd() : host_.PanelWindow(); }

bool EditorPage::Create(HWND parent, const RECT& rect) {
  // CS_DBLCLKS makes the page receive double-click messages.
  RegisterWindowClass(kPageClass, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_ARROW), nullptr);
  // The pictures at the screen's DPI, from the strip that scales best to it.
  images24_.LoadForSize({{IDB_EDITOR16, 16}, {IDB_EDITOR24, 24}}, win::Scale(24));
  images16_.LoadForSize({{IDB_EDITOR16, 16}, {IDB_EDITOR24, 24}}, win::Scale(16));
  panel_images16_.LoadForSize({{IDB_TOOLBAR16, 16}, {IDB_TOOLBAR22, 22}}, win::Scale(16));
  // WS_EX_CONTROLPARENT lets dialog-style keyboard navigation reach the child controls.
  if (!Window::Create(kPageClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, rect.left,
                      rect.top, rect.right - rect.left, rect.bottom - rect.top, parent, nullptr)) {
    return false;
  }
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                             0, 0, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  // Hints stay up for a minute instead of the control's short default.
  if (tooltip_) SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 60000);
  CreateToolbar();
  // The view starts below the toolbar strip. LayOut later also takes the status bar's height off
  // the bottom.
  const RECT view_rect{0, ToolbarHeight(), rect.right - rect.left, rect.bottom - rect.top};
  view_.Create(hwnd(), kViewId, view_rect, this);
  const auto& s = host_.Settings().program;
  view_.SetBackground(static_cast<COLORREF>(s.Get(prog::EditorBackgroundColor)), s.Get(prog::EditorChessBoard));
  view_.SetDimSelection(s.Get(prog::DimSelection));
  // Smooth reduction is on from OS generation 6 up, and also when the generation is reported as
  // -1.
  view_.SetSmoothReduction(win::OsGeneration() >= 6 || win::OsGeneration() == -1);
  // The view keeps a pointer to the document's image. Pixels are replaced through
  // doc_.ReplaceImage, and ImageReplaced passes the pointer again so the view lays the new size
  // out.
  view_.SetImage(&doc_.image());
  status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | SBARS_TOOLTIPS, 0,
                            0, 0, 0, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)),
                            GetModuleHandleW(nullptr), nullptr);
  // One tool covers the status bar's first panel. TTF_SUBCLASS lets the tooltip see the bar's
  // mouse messages. UpdateStatusBar sets its rectangle and text.
  if (tooltip_ && status_) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = status_;
    ti.uId = 1;
    ti.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  // The selection mode of the settings; anything out of range counts as the rectangle.
  const int mode = s.Get(prog::SelectMode);
  SetSelectMode(mode >= 0 && mode <= 5 ? static_cast<SelectMode>(mode) : SelectMode::kRectangle);
  // Layout comes before the status texts, since UpdateStatusBar sizes its panels from the bar's
  // final width.
  LayOut();
  UpdateStatusBar();
  UpdateCommandStates();
  return true;
}

// A null look is allowed: painting and new buttons then fall back to win::DefaultLook.
void EditorPage::ApplyLook(const win::Look* look) {
  look_ = look;
  for (auto& t : tools_) {
    if (t.button) t.button->SetLook(look);
  }
  if (hwnd()) InvalidateRect(hwnd(), nullptr, TRUE);
}

// ---- Toolbar ----

int EditorPage::ToolbarHeight() const { return win::Scale(54); }

// Every entry of kToolOrder gets a ToolItem, separators included, so tools_ keeps the
// left-to-right order. Only positive ids get a button window, sized 10 by 10 until LayOutToolbar
// places it.
void EditorPage::CreateToolbar() {
  const auto& s = host_.Settings().program;
  for (int id : kToolOrder) {
    ToolItem item;
    item.id = id;
    if (id > 0) {
      const EditorCommandInfo* info = FindEditorCommand(id);
      auto button = std::make_unique<win::ToolButton>();
      const RECT r{0, 0, 10, 10};
      button->Create(hwnd(), id, r, &images24_, info ? info->image : kImgNone, look_ ? look_ : &win::DefaultLook(),
                     win::ToolButton::Glyph::kImage, IsDropDown(id));
      std::wstring caption(ToolbarCaption(id));
      // Zoom To shows the caption of the zoom entry stored in the settings, and the mode button
      // starts with the rectangle caption.
      if (id == kEdZoomTo) caption = win::ToWide(view::ZoomMenuCaption(s.Get(prog::ZoomMenuNo)));
      if (id == kEdSelectMode) caption = win::UiText(TextId::kModeRectangle);
      button->SetCaption(caption);
      // The Office button shows the target chosen last.
      if (id == kEdOffice) ApplyOfficeFace(*button);
      if (info) {
        std::wstring hint(info->caption);
        if (id == kEdZoomTo) hint = win::UiText(TextId::kZoomTo);
        // A caption with shortcut text gets it in brackets: caption Open with keys Ctrl+O gives
        // the hint "Open (Ctrl+O)".
        if (!info->keys.empty()) hint += L" (" + std::wstring(info->keys) + L")";
        button->SetTooltip(tooltip_, hint);
      }
      item.button = std::move(button);
    }
    tools_.push_back(std::move(item));
  }
  // Done starts hidden. UpdateToolbarVisibility shows it once the finish mode has a done caption.
  SetToolVisible(kEdDone, false);
  UpdateExternalFace();
  UpdatePageButtons();
}

// Linear search of the short list, giving null for ids not on the toolbar. Every plain separator
// has id 0, so only the first of them can be found by id.
EditorPage::ToolItem* EditorPage::FindTool(int id) {
  for (auto& t : tools_) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

void EditorPage::SetToolVisible(int id, bool visible) {
  if (ToolItem* t = FindTool(id)) t->visible = visible;
}

// TPM_RETURNCMD makes TrackPopupMenu return the chosen id, or 0 when dismissed, instead of posting
// WM_COMMAND. The menu opens under the button's bottom-left corner.
UINT EditorPage::TrackDropDown(HMENU menu, const RECT& button, HWND owner) {
  // A hint would otherwise stay up over the menu it belongs to.
  if (tooltip_) {
    SendMessageW(tooltip_, TTM_POP, 0, 0);
    SendMessageW(tooltip_, TTM_ACTIVATE, FALSE, 0);
  }
  // Read by the WM_NOTIFY handler, which pops any hint that shows while the menu is up.
  drop_down_open_ = true;
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, button.left, button.bottom, 0, owner, nullptr);
  drop_down_open_ = false;
  if (tooltip_) SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
  return chosen;
}

int EditorPage::MonitorWidth() const {
  MONITORINFO mi{sizeof(mi)};
  // Before the editor window exists, the panel's monitor decides the width.
  HWND where = window_.hwnd() ? window_.hwnd() : host_.PanelWindow();
  GetMonitorInfoW(MonitorFromWindow(where, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcMonitor.right - mi.rcMonitor.left;
}

// Only the visible flags are set here; LayOutToolbar hides or places the windows from them.
void EditorPage::UpdateToolbarVisibility() {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const int monitor_width = MonitorWidth();
  const int dpi = win::SystemDpi();
  const bool vista = win::OsGeneration() >= 7 || win::OsGeneration() == -1;
  const bool finishing = HasDoneButton(finish_mode_);
  const bool resize = view::ShowResizeButton(monitor_width, dpi);
  const bool wide = view::ShowCaptionAndOfficeButtons(monitor_width);
  // In finish mode Done replaces Open and Save As.
  SetToolVisible(kEdOpen, !finishing);
  SetToolVisible(kEdSaveAs, !finishing);
  SetToolVisible(kEdDone, finishing);
  SetToolVisible(kEdOffice, !finishing && wide);
  // Print and E-mail hide when the finish destination is that same one.
  SetToolVisible(kEdPrint, finish_mode_ != Destination::kPrinter);
  SetToolVisible(kEdResize, resize);
  SetToolVisible(kEdEmail, resize && finish_mode_ != Destination::kEmail);
  SetToolVisible(kEdCaption, wide);
  // Spotlight and Blur Selection drop out as the page's client width falls below thresholds that
  // depend on DPI and OS generation.
  SetToolVisible(kEdSpotlight, rc.right > view::SpotlightThreshold(dpi, vista));
  SetToolVisible(kEdBlurSelection, rc.right > view::BlurThreshold(dpi, vista));
  // The page buttons and their separator show only for a file with more than one page.
  const bool pages = doc_.page_count() > 1;
  SetToolVisible(kEdPagePrevious, pages);
  SetToolVisible(kEdPageNext, pages);
  SetToolVisible(kPageSeparator, pages);
}

void EditorPage::LayOutToolbar(int width) {
  UpdateToolbarVisibility();
  const int height = ToolbarHeight() - win::Scale(6);
  int x = win::Scale(4);
  const int y = win::Scale(3);
  bool last_was_separator = true;  // no separator at the start or twice in a row
  for (auto& t : tools_) {
    if (t.id <= 0) {
      t.width = win::Scale(kSeparatorWidth);
      // A separator is placed only after a shown button, so hidden neighbours never leave two
      // lines side by side. A left of -1 tells PaintToolbar not to draw it.
      const bool show = t.visible && !last_was_separator;
      t.left = show ? x : -1;
      if (show) {
        x += t.width;
        last_was_separator = true;
      }
      continue;
    }
    if (!t.visible) {
      ShowWindow(t.button->hwnd(), SW_HIDE);
      continue;
    }
    // The width follows the caption text, the picture size and any drop-down arrow, with a
    // separate flag for Done.
    t.width = win::ToolButton::CaptionedWidth(t.button->caption(), t.id == kEdDone, images24_.size(), IsDropDown(t.id));
    t.left = x;
    MoveWindow(t.button->hwnd(), x, y, t.width, height, TRUE);
    ShowWindow(t.button->hwnd(), SW_SHOWNA);
    // One pixel of gap between neighbouring buttons.
    x += t.width + 1;
    last_was_separator = false;
  }
  // The whole strip is repainted because separator positions may have moved.
  RECT strip{0, 0, width, ToolbarHeight()};
  InvalidateRect(hwnd(), &strip, TRUE);
}

// Draws the gradient face, each placed separator as a dark line with a white line one pixel to its
// right, and a bottom border line. The buttons paint themselves.
void EditorPage::PaintToolbar(HDC dc) {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const win::Look& look = look_ ? *look_ : win::DefaultLook();
  RECT strip{0, 0, rc.right, ToolbarHeight()};
  win::FillVerticalGradient(dc, strip, look.face, look.face_bottom);
  HPEN line = CreatePen(PS_SOLID, 1, look.separator);
  HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, line);
  for (const auto& t : tools_) {
    // Buttons, and separators that were not placed (left below 0), are skipped.
    if (t.id > 0 || t.left < 0) continue;
    const int x = t.left + t.width / 2;
    SelectObject(dc, line);
    MoveToEx(dc, x, win::Scale(8), nullptr);
    LineTo(dc, x, ToolbarHeight() - win::Scale(8));
    SelectObject(dc, light);
    MoveToEx(dc, x + 1, win::Scale(8), nullptr);
    LineTo(dc, x + 1, ToolbarHeight() - win::Scale(8));
  }
  SelectObject(dc, line);
  MoveToEx(dc, 0, ToolbarHeight() - 1, nullptr);
  LineTo(dc, rc.right, ToolbarHeight() - 1);
  // The original pen goes back into the DC before both pens are deleted, since a pen still
  // selected into a DC must not be deleted.
  SelectObject(dc, old);
  DeleteObject(line);
  DeleteObject(light);
}

// Only the toolbar strip is painted here, because the view and the status bar cover the rest.
void EditorPage::OnPaint(HDC dc, const RECT&) { PaintToolbar(dc); }

void EditorPage::LayOut() {
  if (!hwnd()) return;
  RECT rc;
  GetClientRect(hwnd(), &rc);
  LayOutToolbar(rc.right);
  int status_height = 0;
  if (status_) {
    // WM_SIZE makes the status bar place itself along the page's bottom edge, and its height is
    // then read back.
    SendMessageW(status_, WM_SIZE, 0, 0);
    RECT sr;
    GetWindowRect(status_, &sr);
    status_height = static_cast<int>(sr.bottom - sr.top);
  }
  const int top = ToolbarHeight();
  // The view fills what is left, clamped to zero height when the page is shorter than the toolbar
  // and status bar together.
  MoveWindow(view_.hwnd(), 0, top, rc.right, std::max<int>(0, rc.bottom - top - status_height), TRUE);
  UpdateStatusBar();
}

void EditorPage::OnSize(int, int) { LayOut(); }

// ---- Status bar ----

void EditorPage::UpdateStatusBar() {
  if (!status_) return;
  std::wstring texts[4];
  if (!doc_.image().empty()) {
    // Panel 0 shows the image size, plus the file size when the document has a file name; a
    // capture passes 0.
    texts[0] = win::ToWide(view::ImageSizeText(doc_.image().width(), doc_.image().height(), doc_.file_name().empty() ? 0 : doc_.file_size()));
  } else {
    texts[0] = win::ToWide(view::ImageSizeText(0, 0, 0));
  }
  texts[1] = win::ToWide(view::ZoomText(view_.zoom()));
  std::optional<view::IntRect> marked;
  // A floating layer's place wins over the selection's bounds. Both become left, top, right,
  // bottom: x 10 with width 20 gives 10 to 30.
  if (layer_) {
    const Rect& p = layer_->place;
    marked = view::IntRect{p.x, p.y, p.x + p.width, p.y + p.height};
  } else if (selection_) {
    const Rect& b = selection_->bounds;
    marked = view::IntRect{b.x, b.y, b.x + b.width, b.y + b.height};
  }
  texts[2] = win::ToWide(view::SelectionText(marked));
  // During an edge drag, panels 0 and 2 show the drag's readout instead.
  if (track_ == Track::kEdge && !edge_readout_[0].empty()) {
    texts[0] = edge_readout_[0];
    texts[2] = edge_readout_[1];
  }
  RECT bar;
  GetClientRect(status_, &bar);
  // Panel 0's text is measured in the status bar's own font so its panel can be made wide enough.
  HDC dc = GetDC(status_);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(status_, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, texts[0].c_str(), static_cast<int>(texts[0].size()), &size);
  SelectObject(dc, old);
  ReleaseDC(status_, dc);
  const view::StatusWidths w = view::StatusPanelWidths(size.cx, bar.right, win::SystemScale());
  // Parts are set again only when the computed widths change.
  if (!std::equal(std::begin(w.panel), std::end(w.panel), std::begin(status_widths_))) {
    std::copy(std::begin(w.panel), std::end(w.panel), std::begin(status_widths_));
    int edges[4];
    int x = 0;
    for (int i = 0; i < 4; ++i) {
      x += w.panel[i];
      edges[i] = x;
    }
    // The last part runs to the bar's right edge, whatever width was computed for it.
    edges[3] = -1;
    SendMessageW(status_, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
    for (auto& t : status_texts_) t.clear();  // new parts: write every text again
  }
  // Only the first three panels get text. Each is sent only when it differs from the cached text,
  // which keeps the half-second timer from rewriting the bar.
  for (int i = 0; i < 3; ++i) {
    if (texts[i] == status_texts_[i]) continue;
    status_texts_[i] = texts[i];
    SendMessageW(status_, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(texts[i].c_str()));
  }
  if (tooltip_) {
    // Panel 0 invites a click that opens the file's folder.
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = status_;
    ti.uId = 1;
    // The hint's area follows panel 0's current width.
    ti.rect = RECT{0, 0, status_widths_[0], bar.bottom};
    SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    // A capture with no file name gets an empty hint, so no tip appears over its panel.
    const std::wstring hint = doc_.file_name().empty() ? L"" : win::UiText(TextId::kOpenFolderHint);
    ti.lpszText = const_cast<wchar_t*>(hint.c_str());
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

// ---- Enabling ----

bool EditorPage::IsCommandEnabled(int id) const {
  // Commands whose feature is not in this build are off everywhere, before any rule of their own.
  if (!IsAvailable(id)) return false;
  switch (id) {
    // Undo is on while a layer floats, even with no saved step. Redo stays off until the layer is
    // put down.
    case kEdUndo: return doc_.undo().can_undo() || layer_.has_value();
    case kEdRedo: return doc_.undo().can_redo() && !layer_;
    case kEdCut:
    // Cut and Crop need a floating layer or a finished selection, not one still being drawn as a
    // polygon or lasso.
    case kEdCrop: return layer_.has_value() || (selection_.has_value() && track_ != Track::kPolygon && track_ != Track::kLasso);
    case kEdPaste: return !view_empty() && ClipboardOffersPicture();
    case kEdCopy:
    case kEdSelectAll:
    case kEdSelectNone:
    case kEdSelectionSize:
    case kEdTransparent: return !view_empty();
    case kEdDelete: return selection_.has_value() || layer_.has_value();
    case kEdBlurSelection: return !view_empty();
    case kEdSaveSelectionAs: return selection_.has_value() || layer_.has_value();
    case kEdInvertSelection: return selection_.has_value();
    case kEdSaveAs:
    case kEdSendWord:
    case kEdSendExcel:
    case kEdSendPowerPoint:
    case kEdOffice: return !view_empty();
    case kEdOpenFolder:
    case kEdProperties: return !doc_.file_name().empty();
    case kEdZoomSelection: return selection_.has_value() || layer_.has_value();
    case kEdPagePrevious: return doc_.page_count() > 1 && doc_.page_index() > 0;
    case kEdPageNext: return doc_.page_count() > 1 && doc_.page_index() + 1 < doc_.page_count();
    // Fit Width needs an image at least two pixels wide.
    case kEdFitWidth: return !view_empty() && doc_.image().width() >= 2;
    case kEdCaptureActive:
    case kEdCaptureWindow:
    case kEdCaptureRectangle:
    case kEdCaptureFreehand:
    case kEdCaptureFullScreen:
    case kEdCaptureScrolling:
    // The capture buttons depend on the host; the editor-only instance's host returns false.
    case kEdCaptureFixed: return host_.CanCapture();
    case kEdRotateLeft:
    case kEdRotateRight:
    case kEdFlipHorizontal:
    case kEdFlipVertical:
    case kEdRotateAngle:
    case kEdResize:
    case kEdCanvasSize:
    case kEdExpandCanvas:
    case kEdReduce256:
    case kEdReduce128:
    case kEdReduce64:
    case kEdReduce32:
    case kEdReduce16:
    case kEdReduce8:
    case kEdReduce4:
    case kEdReduce2:
    case kEdColourCount:
    case kEdBlackWhite:
    case kEdOldPhoto:
    case kEdNegative:
    case kEdSharpenBlur:
    case kEdOilPainting:
    case kEdSketch:
    case kEdAdjustColours:
    case kEdSpotlight: return !view_empty();
    case kEdRecentPrevious:
    // Stepping needs the recent list kept in the settings and a neighbour of the current file in
    // that list.
    case kEdRecentNext: {
      const auto& s = host_.Settings();
      return s.program.Get(prog::KeepRecentFiles) &&
             view::CanStepRecent(s.recent_files, doc_.file_name(),
                                 id == kEdRecentPrevious ? view::RecentStep::kPrevious : view::RecentStep::kNext);
    }
    // Done is on only when its destination's feature is built.
    case kEdDone: return Done(finish_mode_).built;
    // Any command without a rule is on whenever it is available.
    default: return true;
  }
}

void EditorPage::UpdateCommandStates() {
  for (auto& t : tools_) {
    if (t.id <= 0 || !t.button) continue;
    const bool enabled = IsCommandEnabled(t.id);
    // EnableWindow is called only where the state differs.
    if ((IsWindowEnabled(t.button->hwnd()) != FALSE) != enabled) EnableWindow(t.button->hwnd(), enabled);
  }
}

void EditorPage::ShowNotYet() {
  // SetDialogOpen brackets the box, as it does around every prompt on this page.
  window_.SetDialogOpen(true);
  win::ShowMessage(MessageOwner(), win::UiText(TextId::kNotAvailableYet), win::MessageIcon::kInformation);
  window_.SetDialogOpen(false);
}

// ---- Commands ----

bool EditorPage::OnCommand(int id, int code, HWND control) {
  // Commands from the status bar are not handled here.
  if (control == status_) return false;
  // A toolbar button sends BN_CLICKED together with its window. Menus and accelerators come
  // without a control, with code 0 and 1.
  if (control && code == BN_CLICKED) {
    // A large toolbar button.
    if (id == kEdZoomTo) {
      ToolItem* t = FindTool(kEdZoomTo);
      // A split button: its arrow opens a menu, and its face applies the current choice.
      if (t && t->button->arrow_clicked()) {
        ShowZoomMenu();
      } else {
        ApplyZoomFace();
      }
      return true;
    }
    if (id == kEdOffice) {
      ToolItem* t = FindTool(kEdOffice);
      OfficeButtonCommand(t && t->button->arrow_clicked());
      return true;
    }
    if (id == kEdSelectMode) {
      ModeMenuCommand();
      return true;
    }
    if (id == kEdExternalEdit) {
      ToolItem* t = FindTool(kEdExternalEdit);
      if (t && t->button->arrow_clicked()) {
        ShowExternalMenu();
      } else {
        ExternalEditClick();
      }
      return true;
    }
    // Code 0 is passed, so a button click is never taken for a key press.
    return HandleCommand(id, 0);
  }
  // Menus give code 0 and accelerators 1. HandleCommand reads 1 as the keyboard.
  return HandleCommand(id, code);
}

bool EditorPage::HandleCommand(int id, int code) {
  // Recent entries map to indices 0 to 8: id 5703 opens entry 2.
  if (id >= kEdRecentFirst && id <= kEdRecentLast) {
    RecentCommand(id - kEdRecentFirst);
    return true;
  }
  // External editor ids map to list indices 0 to 98.
  if (id >= kEdExternalFirst && id <= kEdExternalLast) {
    if (code == 1) {
      // A held key must not start the editor again and again.
      MSG pending;
      while (PeekMessageW(&pending, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      }
    }
    EditWithExternal(static_cast<size_t>(id - kEdExternalFirst));
    return true;
  }
  if (!FindEditorCommand(id)) return false;
  const bool from_keyboard = code == 1;
  // Alt+Left / Alt+Right walk the recent files; without one to walk to they scroll by a pixel.
  if ((id == kEdRecentPrevious || id == kEdRecentNext) && !IsCommandEnabled(id)) {
    if (from_keyboard) {
      // One image pixel in screen pixels, at least 1: at zoom 250 the step is ceil(2.5), which is
      // 3.
      const int step = std::max(1, static_cast<int>(std::ceil(view_.zoom() / 100.0)));
      view_.ScrollBy(id == kEdRecentNext ? -step : step, 0);
    }
    return true;
  }
  if (!IsCommandEnabled(id)) return true;  // shortcuts of commands that are off do nothing
  // Everything but the layer's own commands and the view's zoom puts a floating layer down first.
  const bool layer_command = id == kEdCut || id == kEdCopy || id == kEdPaste || id == kEdDelete || id == kEdCrop ||
                             id == kEdUndo || id == kEdSelectMode || id == kEdBlurSelection || id == kEdSaveSelectionAs || (id >= kEdZoomIn && id <= kEdZoomTo) ||
                             // these put it down selecting what it covered
                             id == kEdBlackWhite || id == kEdOldPhoto || id == kEdNegative || id == kEdSharpenBlur ||
                             id == kEdOilPainting || id == kEdSketch || id == kEdSpotlight;
  // The layer is put down first so the other commands work on pixels that include it.
  if (layer_ && !layer_command) MergeLayer();
  switch (id) {
    case kEdOpen: OpenCommand(); break;
    case kEdSettings: host_.ShowSettings(); break;
    case kEdSaveAs:
      if (finish_mode_ == Destination::kAutoSave) {
        AutoSaveCommand();
      } else {
        SaveAsCommand();
      }
      break;
    case kEdOpenFolder: OpenFolderCommand(); break;
    case kEdProperties: PropertiesCommand(); break;
    case kEdClose: window_.RequestClose(); break;
    case kEdRecentPrevious: StepRecentCommand(view::RecentStep::kPrevious); break;
    case kEdRecentNext: StepRecentCommand(view::RecentStep::kNext); break;
    case kEdRecentClear: ClearRecentCommand(); break;
    case kEdExternalEdit: ExternalEditClick(); break;
    case kEdSendWord: OfficeCommand(OfficeApp::kWord, false, nullptr); break;
    case kEdSendExcel: OfficeCommand(OfficeApp::kExcel, false, nullptr); break;
    case kEdSendPowerPoint: OfficeCommand(OfficeApp::kPowerPoint, false, nullptr); break;
    case kEdOffice: OfficeButtonCommand(false); break;
    case kEdExternalEditors: ManageExternalEditors(); break;
    case kEdUndo:
    case kEdRedo:
    case kEdCut:
    case kEdCopy:
    case kEdPaste:
    case kEdDelete:
    case kEdSelectAll:
    case kEdSelectNone:
    case kEdInvertSelection:
    case kEdSelectMode:
    case kEdSelectionSize:
    case kEdCrop:
    case kEdTransparent:
    case kEdBlurSelection:
    case kEdSaveSelectionAs:
    case kEdModePan:
    case kEdModeRectangle:
    case kEdModeCircle:
    case kEdModeFreehand:
    case kEdModePolygon:
    case kEdModeRounded:
      // Selection, clipboard and selection-mode commands share one handler.
      SelectionCommand(id);
      break;
    case kEdPagePrevious: StepPage(-1); break;
    case kEdPageNext: StepPage(1); break;
    case kEdZoomTo: ApplyZoomFace(); break;
    case kEdDone: DoneCommand(); break;
    case kEdCaptureActive: CaptureIntoPage(EditorCapture::kActiveWindow); break;
    case kEdCaptureWindow: CaptureIntoPage(EditorCapture::kWindowObject); break;
    case kEdCaptureRectangle: CaptureIntoPage(EditorCapture::kRectangle); break;
    case kEdCaptureFreehand: CaptureIntoPage(EditorCapture::kFreehand); break;
    case kEdCaptureFullScreen: CaptureIntoPage(EditorCapture::kFullScreen); break;
    case kEdCaptureFixed: CaptureIntoPage(EditorCapture::kFixed); break;
    case kEdCaptureScrolling: CaptureIntoPage(EditorCapture::kScrolling); break;
    case kEdRotateLeft:
    case kEdRotateRight:
    case kEdFlipHorizontal:
    case kEdFlipVertical:
      TransformCommand(id);
      break;
    case kEdRotateAngle: RotateAngleCommand(); break;
    case kEdResize: ResizeCommand(); break;
    case kEdCanvasSize: CanvasCommand(false); break;
    case kEdExpandCanvas: CanvasCommand(true); break;
    case kEdColourCount: ColourCountCommand(); break;
    case kEdCaption: CaptionCommand(); break;
    case kEdDraw: DrawCommand(); break;
    case kEdEdge: EdgeCommand(); break;
    default:
      if (IsAdjustCommand(id)) {
        AdjustCommand(id);
        break;
      }
      if (id >= kEdReduce256 && id <= kEdReduce2) {
        // Reduce ids are consecutive, so the colour count halves per step: kEdReduce256 gives 256,
        // kEdReduce64 (index 2) gives 64, kEdReduce2 (index 7) gives 2.
        ReduceColoursCommand(256 >> (id - kEdReduce256));
        break;
      }
      // This covers the zoom ids up to Zoom Selection. Zoom To is handled above, and the page ids
      // that follow it fall outside the range.
      if (id >= kEdZoomIn && id <= kEdZoomSelection) {
        ZoomCommand(id, from_keyboard);
      }
      break;
  }
  // After any handled command, the buttons and the status bar show the new state without waiting
  // for the timer.
  UpdateCommandStates();
  UpdateStatusBar();
  return true;
}

// Sets the Done button's caption and picture, then lays the page out again, since the finish mode
// decides which of Open, Save As, Done, Print and E-mail show.
void EditorPage::SetFinishMode(Destination destination) {
  finish_mode_ = destination;
  if (ToolItem* t = FindTool(kEdDone)) {
    t->button->SetCaption(DoneButtonCaption(finish_mode_), true);
    t->button->SetImage(Done(finish_mode_).donePicture);
  }
  LayOut();
  UpdateCommandStates();
}

// Runs once. The timers (every half second and every second), the focus and the drop registration
// wait for the first activation.
void EditorPage::FirstActivation() {
  if (first_activation_done_) return;
  first_activation_done_ = true;
  checker_timer_.Start(500);
  watcher_timer_.Start(1000);
  SetFocus(view_.hwnd());
  drop_target_.Register(
      view_.hwnd(),
      [this](const win::FileDropTarget::Files& files) {
        std::vector<std::u16string> names;
        for (const auto& f : files) names.push_back(win::ToU16(f));
        return view::DecideDrop(names, [this](const std::u16string& p) { return FileExists(p); }) !=
               view::DropAction::kRefuse;
      },
      [this](const win::FileDropTarget::Files& files) { HandleDrop(files); });
}

void EditorPage::OnTimer(UINT_PTR id) {
  if (id == kCheckerTimer) {
    UpdateCommandStates();
    UpdateStatusBar();
  } else if (id == kWatcherTimer) {
    ExternalFileTimer();
  }
}

bool EditorPage::QueryClose() {
  // The facts passed are: an undo step exists, a layer floats, the document has a file name, and
  // the view is empty.
  const view::PageFacts facts{doc_.undo().can_undo(), layer_.has_value(), !doc_.file_name().empty(), view_empty()};
  const view::SavePrompt prompt =
      view::DecideSavePrompt(view::SaveMoment::kCloseEditor, facts, host_.Settings().program.Get(prog::RemindSave));
  if (prompt == view::SavePrompt::kNone) return true;
  window_.SetDialogOpen(true);
  const win::MessageResult r = win::ShowMessage(MessageOwner(), win::UiText(TextId::kChangedBeforeClose),
                                                win::MessageIcon::kConfirmation, win::MessageButtons::kYesNoCancel);
  window_.SetDialogOpen(false);
  if (r == win::MessageResult::kCancel) return false;
  if (r == win::MessageResult::kNo) return true;
  // Yes: save first; a save that did not happen keeps the editor open, so nothing is lost.
  auto_close_suppressed_ = true;
  // An empty result from SaveAsCommand counts as not saved.
  const bool saved = !SaveAsCommand().empty();
  auto_close_suppressed_ = false;
  return saved;
}

bool EditorPage::HandleWindowKey(UINT msg, WPARAM vk) {
  if (msg == WM_KEYDOWN && vk == VK_ESCAPE) {
    window_.RequestClose();
    return true;
  }
  return false;
}

// Returns false when there is no image or the step could not be kept. TransformCommand then leaves
// the image untouched.
bool EditorPage::SaveUndoStep(std::string caption, const std::optional<Rect>& changed_area) {
  if (doc_.empty()) return false;
  const Status s = doc_.SaveUndoStep(std::move(caption), changed_area);
  UpdateCommandStates();
  return s.ok();
}

void EditorPage::TransformCommand(int id) {
  if (view_empty()) return;
  // Quarter turns and flips need no fill; the image library's steps carry no caption.
  if (id == kEdFlipHorizontal || id == kEdFlipVertical) {
    if (!SaveUndoStep("")) return;
    if (id == kEdFlipHorizontal) {
      FlipHorizontal(doc_.image().view());
    } else {
      FlipVertical(doc_.image().view());
    }
    view_.ImageChanged();
    return;
  }
  // Left is a 270-degree quarter turn and right is a 90-degree one.
  auto turned = Rotate(doc_.image().view(), id == kEdRotateLeft ? QuarterTurn::k270 : QuarterTurn::k90);
  // Rotate makes a new image, and the step is saved only once it exists. If either fails, the old
  // image stays with no step added.
  if (!turned || !SaveUndoStep("")) return;
  doc_.ReplaceImage(std::move(turned.value()));
  // Width and height may swap, so the view gets the image again, and the scroll position is not
  // kept.
  ImageReplaced(false);
}

void EditorPage::ImageReplaced(bool keep_zoom) {
  // (The handles follow through OnViewChanged when the view lays the new image out.)
  // A selection that no longer fits the image goes.
  if (selection_ && (selection_->bounds.x + selection_->bounds.width > doc_.image().width() ||
                     selection_->bounds.y + selection_->bounds.height > doc_.image().height())) {
    selection_.reset();
    view_.SetSelection(std::nullopt);
  }
  // The scroll is read before SetImage lays the image out anew; with keep_zoom it is put back.
  const POINT scroll = view_.scroll_position();
  view_.SetImage(&doc_.image());
  if (keep_zoom) view_.ScrollTo(scroll.x, scroll.y);
  UpdateStatusBar();
  UpdateCommandStates();
}

// ---- Messages ----

LRESULT EditorPage::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Erasing is skipped: the page paints its toolbar strip itself and the children cover the
    // rest.
    case WM_ERASEBKGND:
      return 1;
    // Draws the toolbar into the DC the message supplies, the same as a paint.
    case WM_PRINTCLIENT:
      PaintToolbar(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_DESTROY:
      // Closing: the view stops taking drops and the timers stop before the windows go.
      drop_target_.Revoke();
      checker_timer_.Stop();
      watcher_timer_.Stop();
      break;
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lp);
      // A click on panel 0 opens the file's folder when there is a file. Clicks on other panels do
      // nothing and are still reported as handled.
      if (nm && nm->hwndFrom == status_ && nm->code == NM_CLICK) {
        const auto* mouse = reinterpret_cast<const NMMOUSE*>(lp);
        if (mouse->dwItemSpec == 0 && !doc_.file_name().empty()) OpenFolderCommand();
        return TRUE;
      }
      if (nm && nm->hwndFrom == tooltip_ && nm->code == TTN_SHOW && drop_down_open_) {
        // A hint whose timer ran out while a drop-down is open goes again at once.
        PostMessageW(tooltip_, TTM_POP, 0, 0);
      }
      break;
    }
    case WM_APP + 1: {
      // A drop, handled after the drag has ended so that the prompt does not block Explorer.
      const std::wstring path = std::move(pending_drop_);
      // A moved-from string is left in an unspecified state, so it is cleared explicitly.
      pending_drop_.clear();
      // The editor comes to the front only when the file opened.
      if (!path.empty() && OpenFile(win::ToU16(path), true, true)) SetForegroundWindow(window_.hwnd());
      return 0;
    }
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

// ---- View events ----

void EditorPage::OnViewChanged() {
  // While a file loads, view changes do not reach the status bar or the handles.
  if (loading_) return;
  UpdateStatusBar();
  RefreshHandles();
}

void EditorPage::OnViewMouseMove(POINT client) {
  // Any selection or edge drag in progress follows the pointer.
  if (track_ != Track::kNone) TrackMove(client);
  // The view takes the keyboard while the pointer is over it and the editor is in front.
  if (GetForegroundWindow() == window_.hwnd() && GetFocus() != view_.hwnd()) SetFocus(view_.hwnd());
}

bool EditorPage::OnViewKeyDown(WPARAM vk) {
  // Alt is read from the key state, since the view hands over only the key code.
  const bool alt = GetKeyState(VK_MENU) < 0;
  switch (vk) {
    case VK_ESCAPE:
      if (track_ == Track::kEdge) {
        // Esc drops the edge drag: nothing changes.
        EdgeDragXor();
        edge_xor_.reset();
        track_ = Track::kNone;
        if (GetCapture() == view_.hwnd()) ReleaseCapture();
        edge_readout_[0].clear();
        edge_readout_[1].clear();
        UpdateStatusBar();
        return true;
      }
      if (track_ == Track::kPolygon) {
        // Esc drops the polygon being drawn, not the window.
        track_ = Track::kNone;
        path_.clear();
        ClearSelection();
        return true;
      }
      return HandleWindowKey(WM_KEYDOWN, vk);
    case VK_RETURN:
      if (track_ == Track::kPolygon) {
        FinishPolygon();
      } else if (layer_) {
        MergeLayer();
      } else if (!view_empty()) {
        // Enter with no polygon and no floating layer crops. It goes through HandleCommand as a
        // key, so a disabled Crop does nothing.
        HandleCommand(kEdCrop, 1);
      }
      return true;
    case VK_SPACE:
      if (track_ == Track::kPolygon) {
        // A vertex at the pointer.
        POINT pt;
        if (PointerInView(&pt)) {
          const POINT ip = view_.ImagePointAt(pt);
          // The last point of path_ follows the pointer. Space fixes it where the pointer is and
          // appends a new floating last point.
          path_.back() = Point{ip.x, ip.y};
          path_.push_back(path_.back());
        }
        return true;
      }
      // Space toggles between 100% about the pointer and the fit zoom.
      if (!view::SameZoom(view_.zoom(), 100)) {
        ZoomAboutPointer(100);
      } else {
        view_.SetZoom(FitValue());
      }
      UpdateStatusBar();
      return true;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
      // Without Alt, the arrows first go to the selection, with the Shift state passed along; if
      // it does not take them, the view scrolls.
      if (!alt && ArrowKeyOnSelection(vk, GetKeyState(VK_SHIFT) < 0)) return true;
      if (alt) {
        // One image pixel at the current zoom.
        const int step = std::max(1, static_cast<int>(std::ceil(view_.zoom() / 100.0)));
        const int dx = vk == VK_LEFT ? -step : vk == VK_RIGHT ? step : 0;
        const int dy = vk == VK_UP ? -step : vk == VK_DOWN ? step : 0;
        view_.ScrollBy(dx, dy);
        return true;
      }
      return false;  // the view scrolls by 60 pixels
    default:
      return false;
  }
}

}  // namespace cv::editor
