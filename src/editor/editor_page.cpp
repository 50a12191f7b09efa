#include "editor/editor_page.h"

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
constexpr int kSeparatorWidth = 9;
constexpr int kSeparator = 0;
constexpr int kPageSeparator = -1;  // shown with the page buttons only

// The large toolbar, left to right.
constexpr int kToolOrder[] = {
    kEdOpen, kEdSaveAs, kEdDone, kSeparator, kEdPrint, kEdEmail, kEdOffice, kEdExternalEdit, kSeparator,
    kEdUndo, kEdRedo, kSeparator, kEdSelectMode, kEdCrop, kSeparator, kEdZoomTo, kPageSeparator,
    kEdPagePrevious, kEdPageNext, kSeparator, kEdDraw, kEdCaption, kEdEdge, kEdResize, kEdSpotlight,
    kEdBlurSelection,
};

bool IsDropDown(int id) {
  return id == kEdOffice || id == kEdExternalEdit || id == kEdSelectMode || id == kEdZoomTo;
}

std::wstring DoneCaption(int destination) {
  switch (destination) {
    case kFinishWord: return win::UiText(TextId::kDoneWord);
    case kFinishPowerPoint: return win::UiText(TextId::kDonePowerPoint);
    case kFinishFtp: return win::UiText(TextId::kDoneFtp);
    case kFinishClipboard: return win::UiText(TextId::kDoneClipboard);
    case kFinishFile: return win::UiText(TextId::kDoneFile);
    case kFinishAutoSave: return win::UiText(TextId::kDoneAutoSave);
    case kFinishPrinter: return win::UiText(TextId::kDonePrinter);
    case kFinishEmail: return win::UiText(TextId::kDoneEmail);
    case kFinishExcel: return win::UiText(TextId::kDoneExcel);
    default: return L"";
  }
}

int DoneImage(int destination) {
  switch (destination) {
    case kFinishWord: return kImgWord;
    case kFinishPowerPoint: return kImgPowerPoint;
    case kFinishFtp: return kImgFtp;
    case kFinishClipboard: return kImgClipboard;
    case kFinishFile: return kImgSaveAs;
    case kFinishAutoSave: return kImgAutoSave;
    case kFinishPrinter: return kImgPrint;
    case kFinishEmail: return kImgEmail;
    case kFinishExcel: return kImgExcel;
    default: return kImgDone;
  }
}

// Done buttons whose output exists in this build.
bool DoneWorks(int destination) {
  return destination == kFinishClipboard || destination == kFinishFile || destination == kFinishAutoSave ||
         destination == kFinishWord || destination == kFinishPowerPoint || destination == kFinishExcel;
}

}  // namespace

EditorPage::EditorPage(EditorWindow& window, EditorHost& host)
    : window_(window), host_(host), checker_timer_(*this, kCheckerTimer), watcher_timer_(*this, kWatcherTimer) {}

EditorPage::~EditorPage() {
  drop_target_.Revoke();
  for (HBITMAP b : menu_bitmaps_) DeleteObject(b);
  if (tooltip_) DestroyWindow(tooltip_);
}

std::wstring EditorPage::BaseCaption() const { return win::UiText(TextId::kEditorTitle); }

HWND EditorPage::MessageOwner() const { return window_.visible() ? window_.hwnd() : host_.PanelWindow(); }

bool EditorPage::Create(HWND parent, const RECT& rect) {
  RegisterWindowClass(kPageClass, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_ARROW), nullptr);
  images24_.Load(IDB_EDITOR24);
  images16_.Load(IDB_EDITOR16);
  panel_images16_.Load(IDB_TOOLBAR16);
  if (!Window::Create(kPageClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, rect.left,
                      rect.top, rect.right - rect.left, rect.bottom - rect.top, parent, nullptr)) {
    return false;
  }
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                             0, 0, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (tooltip_) SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 60000);
  CreateToolbar();
  const RECT view_rect{0, ToolbarHeight(), rect.right - rect.left, rect.bottom - rect.top};
  view_.Create(hwnd(), kViewId, view_rect, this);
  const auto& s = host_.Settings().program;
  view_.SetBackground(static_cast<COLORREF>(s.Get(prog::EditorBackgroundColor)), s.Get(prog::EditorChessBoard));
  view_.SetDimSelection(s.Get(prog::DimSelection));
  view_.SetSmoothReduction(win::OsGeneration() >= 6 || win::OsGeneration() == -1);
  view_.SetImage(&image_);
  status_ = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | SBARS_TOOLTIPS, 0,
                            0, 0, 0, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)),
                            GetModuleHandleW(nullptr), nullptr);
  if (tooltip_ && status_) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = status_;
    ti.uId = 1;
    ti.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
  LayOut();
  UpdateStatusBar();
  UpdateCommandStates();
  return true;
}

void EditorPage::ApplyLook(const win::Look* look) {
  look_ = look;
  for (auto& t : tools_) {
    if (t.button) t.button->SetLook(look);
  }
  if (hwnd()) InvalidateRect(hwnd(), nullptr, TRUE);
}

// ---- Toolbar ----

int EditorPage::ToolbarHeight() const { return win::Scale(54); }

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
      if (id == kEdZoomTo) caption = win::ToWide(view::ZoomMenuCaption(s.Get(prog::ZoomMenuNo)));
      if (id == kEdSelectMode) caption = win::UiText(TextId::kModeRectangle);
      button->SetCaption(caption);
      // The Office button shows the target chosen last.
      if (id == kEdOffice) ApplyOfficeFace(*button);
      if (info) {
        std::wstring hint(info->caption);
        if (id == kEdZoomTo) hint = win::UiText(TextId::kZoomTo);
        if (!info->keys.empty()) hint += L" (" + std::wstring(info->keys) + L")";
        button->SetTooltip(tooltip_, hint);
      }
      item.button = std::move(button);
    }
    tools_.push_back(std::move(item));
  }
  SetToolVisible(kEdDone, false);
  UpdateExternalFace();
  UpdatePageButtons();
}

EditorPage::ToolItem* EditorPage::FindTool(int id) {
  for (auto& t : tools_) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

void EditorPage::SetToolVisible(int id, bool visible) {
  if (ToolItem* t = FindTool(id)) t->visible = visible;
}

UINT EditorPage::TrackDropDown(HMENU menu, const RECT& button, HWND owner) {
  // A hint would otherwise stay up over the menu it belongs to.
  if (tooltip_) {
    SendMessageW(tooltip_, TTM_POP, 0, 0);
    SendMessageW(tooltip_, TTM_ACTIVATE, FALSE, 0);
  }
  drop_down_open_ = true;
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTBUTTON, button.left, button.bottom, 0, owner, nullptr);
  drop_down_open_ = false;
  if (tooltip_) SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
  return chosen;
}

int EditorPage::MonitorWidth() const {
  MONITORINFO mi{sizeof(mi)};
  HWND where = window_.hwnd() ? window_.hwnd() : host_.PanelWindow();
  GetMonitorInfoW(MonitorFromWindow(where, MONITOR_DEFAULTTONEAREST), &mi);
  return mi.rcMonitor.right - mi.rcMonitor.left;
}

void EditorPage::UpdateToolbarVisibility() {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  const int monitor_width = MonitorWidth();
  const int dpi = win::ScreenDpi();
  const bool vista = win::OsGeneration() >= 7 || win::OsGeneration() == -1;
  const bool finishing = finish_mode_ != kFinishNone;
  const bool resize = view::ShowResizeButton(monitor_width, dpi);
  const bool wide = view::ShowCaptionAndOfficeButtons(monitor_width);
  SetToolVisible(kEdOpen, !finishing);
  SetToolVisible(kEdSaveAs, !finishing);
  SetToolVisible(kEdDone, finishing);
  SetToolVisible(kEdOffice, !finishing && wide);
  SetToolVisible(kEdPrint, finish_mode_ != kFinishPrinter);
  SetToolVisible(kEdResize, resize);
  SetToolVisible(kEdEmail, resize && finish_mode_ != kFinishEmail);
  SetToolVisible(kEdCaption, wide);
  SetToolVisible(kEdSpotlight, rc.right > view::SpotlightThreshold(dpi, vista));
  SetToolVisible(kEdBlurSelection, rc.right > view::BlurThreshold(dpi, vista));
  const bool pages = page_count_ > 1;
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
      t.width = kSeparatorWidth;
      const bool show = t.visible && !last_was_separator;
      t.left = show ? x : -1;
      if (show) {
        x += kSeparatorWidth;
        last_was_separator = true;
      }
      continue;
    }
    if (!t.visible) {
      ShowWindow(t.button->hwnd(), SW_HIDE);
      continue;
    }
    t.width = win::ToolButton::CaptionedWidth(t.button->caption(), t.id == kEdDone, images24_.size(), IsDropDown(t.id));
    t.left = x;
    MoveWindow(t.button->hwnd(), x, y, t.width, height, TRUE);
    ShowWindow(t.button->hwnd(), SW_SHOWNA);
    x += t.width + 1;
    last_was_separator = false;
  }
  RECT strip{0, 0, width, ToolbarHeight()};
  InvalidateRect(hwnd(), &strip, TRUE);
}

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
  SelectObject(dc, old);
  DeleteObject(line);
  DeleteObject(light);
}

void EditorPage::OnPaint(HDC dc, const RECT&) { PaintToolbar(dc); }

void EditorPage::LayOut() {
  if (!hwnd()) return;
  RECT rc;
  GetClientRect(hwnd(), &rc);
  LayOutToolbar(rc.right);
  int status_height = 0;
  if (status_) {
    SendMessageW(status_, WM_SIZE, 0, 0);
    RECT sr;
    GetWindowRect(status_, &sr);
    status_height = static_cast<int>(sr.bottom - sr.top);
  }
  const int top = ToolbarHeight();
  MoveWindow(view_.hwnd(), 0, top, rc.right, std::max<int>(0, rc.bottom - top - status_height), TRUE);
  UpdateStatusBar();
}

void EditorPage::OnSize(int, int) { LayOut(); }

// ---- Status bar ----

void EditorPage::UpdateStatusBar() {
  if (!status_) return;
  std::wstring texts[4];
  if (!image_.empty()) {
    texts[0] = win::ToWide(view::ImageSizeText(image_.width(), image_.height(), file_name_.empty() ? 0 : file_size_));
  } else {
    texts[0] = win::ToWide(view::ImageSizeText(0, 0, 0));
  }
  texts[1] = win::ToWide(view::ZoomText(view_.zoom()));
  texts[2] = win::ToWide(view::SelectionText(std::nullopt));
  RECT bar;
  GetClientRect(status_, &bar);
  HDC dc = GetDC(status_);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(status_, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, texts[0].c_str(), static_cast<int>(texts[0].size()), &size);
  SelectObject(dc, old);
  ReleaseDC(status_, dc);
  const view::StatusWidths w = view::StatusPanelWidths(size.cx, bar.right);
  if (!std::equal(std::begin(w.panel), std::end(w.panel), std::begin(status_widths_))) {
    std::copy(std::begin(w.panel), std::end(w.panel), std::begin(status_widths_));
    int edges[4];
    int x = 0;
    for (int i = 0; i < 4; ++i) {
      x += w.panel[i];
      edges[i] = x;
    }
    edges[3] = -1;
    SendMessageW(status_, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
    for (auto& t : status_texts_) t.clear();  // new parts: write every text again
  }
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
    ti.rect = RECT{0, 0, status_widths_[0], bar.bottom};
    SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    const std::wstring hint = file_name_.empty() ? L"" : win::UiText(TextId::kOpenFolderHint);
    ti.lpszText = const_cast<wchar_t*>(hint.c_str());
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

// ---- Enabling ----

bool EditorPage::IsCommandEnabled(int id) const {
  if (!IsAvailable(id)) return false;
  switch (id) {
    case kEdUndo: return undo_.can_undo();
    case kEdRedo: return undo_.can_redo();
    case kEdSaveAs:
    case kEdSendWord:
    case kEdSendExcel:
    case kEdSendPowerPoint:
    case kEdOffice: return !view_empty();
    case kEdOpenFolder:
    case kEdProperties: return !file_name_.empty();
    case kEdZoomSelection: return false;  // needs a selection or a floating layer
    case kEdPagePrevious: return page_count_ > 1 && page_index_ > 0;
    case kEdPageNext: return page_count_ > 1 && page_index_ + 1 < page_count_;
    case kEdFitWidth: return !view_empty() && image_.width() >= 2;
    case kEdCaptureActive:
    case kEdCaptureWindow:
    case kEdCaptureRectangle:
    case kEdCaptureFreehand:
    case kEdCaptureFullScreen:
    case kEdCaptureFixed: return host_.CanCapture();
    case kEdRotateLeft:
    case kEdRotateRight:
    case kEdFlipHorizontal:
    case kEdFlipVertical: return !view_empty();
    case kEdRecentPrevious:
    case kEdRecentNext: {
      const auto& s = host_.Settings();
      return s.program.Get(prog::KeepRecentFiles) &&
             view::CanStepRecent(s.recent_files, file_name_,
                                 id == kEdRecentPrevious ? view::RecentStep::kPrevious : view::RecentStep::kNext);
    }
    case kEdDone: return DoneWorks(finish_mode_);
    default: return true;
  }
}

void EditorPage::UpdateCommandStates() {
  for (auto& t : tools_) {
    if (t.id <= 0 || !t.button) continue;
    const bool enabled = IsCommandEnabled(t.id);
    if ((IsWindowEnabled(t.button->hwnd()) != FALSE) != enabled) EnableWindow(t.button->hwnd(), enabled);
  }
}

void EditorPage::ShowNotYet() {
  window_.SetDialogOpen(true);
  win::ShowMessage(MessageOwner(), win::UiText(TextId::kNotAvailableYet), win::MessageIcon::kInformation);
  window_.SetDialogOpen(false);
}

// ---- Menus ----

namespace {

// Menu pictures are drawn by the page when the menu asks (WM_DRAWITEM): a 32-bit bitmap with alpha
// in a menu is not blended everywhere. The item data names the strip and the picture.
constexpr ULONG_PTR kPanelStrip = 0x10000;
ULONG_PTR MenuPicture(int image, bool panel_strip = false) {
  return static_cast<ULONG_PTR>(image + 1) | (panel_strip ? kPanelStrip : 0);
}

void AddItem(HMENU menu, int id, std::wstring caption = {}) {
  const EditorCommandInfo* info = FindEditorCommand(id);
  if (!info) return;
  std::wstring text = caption.empty() ? std::wstring(info->caption) : caption;
  if (!info->keys.empty()) text += L"\t" + std::wstring(info->keys);
  MENUITEMINFOW mi{sizeof(mi)};
  mi.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
  mi.fType = MFT_STRING;
  mi.wID = static_cast<UINT>(id);
  mi.dwTypeData = text.data();
  mi.fState = info->available ? MFS_ENABLED : MFS_DISABLED;
  if (info->image >= 0 && id < kEdCaptureActive) {
    mi.fMask |= MIIM_BITMAP | MIIM_DATA;
    mi.hbmpItem = HBMMENU_CALLBACK;
    mi.dwItemData = MenuPicture(info->image);
  }
  InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
}

void AddSeparator(HMENU menu) { AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }

HMENU AddSubmenu(HMENU parent, const wchar_t* caption) {
  HMENU sub = CreatePopupMenu();
  AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption);
  return sub;
}

}  // namespace

bool EditorPage::MeasureMenuPicture(MEASUREITEMSTRUCT& m) {
  if (MeasureProgramPicture(m)) return true;
  if (m.CtlType != ODT_MENU || !m.itemData) return false;
  m.itemWidth = static_cast<UINT>(images16_.size());
  m.itemHeight = static_cast<UINT>(images16_.size());
  return true;
}

bool EditorPage::DrawMenuPicture(const DRAWITEMSTRUCT& d) {
  if (DrawProgramPicture(d)) return true;
  if (d.CtlType != ODT_MENU || !d.itemData) return false;
  const win::ImageStrip& strip = (d.itemData & kPanelStrip) ? panel_images16_ : images16_;
  const int image = static_cast<int>(d.itemData & 0xFFFF) - 1;
  const int y = d.rcItem.top + (d.rcItem.bottom - d.rcItem.top - strip.size()) / 2;
  strip.Draw(d.hDC, image, d.rcItem.left, y, (d.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0);
  return true;
}

HMENU EditorPage::BuildMenuBar() {
  const auto add = [&](HMENU m, int id) { AddItem(m, id); };
  HMENU bar = CreateMenu();

  HMENU file = AddSubmenu(bar, win::UiText(TextId::kMenuFile));
  (void)file;  // filled each time it opens (UpdateMenu)

  HMENU edit = AddSubmenu(bar, win::UiText(TextId::kEdit));
  add(edit, kEdUndo);
  add(edit, kEdRedo);
  AddSeparator(edit);
  for (int id : {kEdCut, kEdCopy, kEdPaste, kEdDelete}) add(edit, id);
  AddSeparator(edit);
  for (int id : {kEdSelectAll, kEdSelectNone, kEdInvertSelection, kEdSelectionSize}) add(edit, id);
  HMENU modes = AddSubmenu(edit, win::UiText(TextId::kMenuSelectMode));
  for (int id : {kEdModePan, kEdModeRectangle, kEdModeCircle, kEdModeFreehand, kEdModePolygon, kEdModeRounded}) {
    add(modes, id);
  }
  AddSeparator(edit);
  add(edit, kEdCrop);
  add(edit, kEdTransparent);

  HMENU view = AddSubmenu(bar, win::UiText(TextId::kMenuView));
  for (int id : {kEdZoomIn, kEdZoomOut}) add(view, id);
  AddSeparator(view);
  for (int id : {kEdFitWindow, kEdFitWidth, kEdActualSize, kEdZoomSelection}) add(view, id);
  HMENU zoom_to = AddSubmenu(view, win::UiText(TextId::kZoomTo));
  for (int id = kEdZoom100; id <= kEdZoom900; ++id) add(zoom_to, id);

  HMENU image = AddSubmenu(bar, win::UiText(TextId::kMenuImage));
  HMENU rotate = AddSubmenu(image, win::UiText(TextId::kMenuRotate));
  for (int id : {kEdRotateLeft, kEdRotateRight, kEdFlipHorizontal, kEdFlipVertical, kEdRotateAngle}) add(rotate, id);
  for (int id : {kEdResize, kEdCanvasSize, kEdExpandCanvas}) add(image, id);
  AddSeparator(image);
  HMENU reduce = AddSubmenu(image, win::UiText(TextId::kMenuReduceColours));
  for (int id = kEdReduce256; id <= kEdReduce2; ++id) add(reduce, id);
  add(image, kEdColourCount);
  HMENU colour = AddSubmenu(image, win::UiText(TextId::kMenuColours));
  add(colour, kEdAdjustColours);
  add(colour, kEdPicker);

  HMENU effects = AddSubmenu(bar, win::UiText(TextId::kMenuEffects));
  for (int id : {kEdEdge, kEdReflection}) add(effects, id);
  AddSeparator(effects);
  for (int id : {kEdBlackWhite, kEdOldPhoto, kEdNegative}) add(effects, id);
  AddSeparator(effects);
  for (int id : {kEdSketch, kEdOilPainting}) add(effects, id);
  AddSeparator(effects);
  for (int id : {kEdSharpenBlur, kEdBlurSelection, kEdSpotlight}) add(effects, id);

  HMENU tools = AddSubmenu(bar, win::UiText(TextId::kMenuTools));
  for (int id : {kEdDraw, kEdCaption}) add(tools, id);
  AddSeparator(tools);
  for (int id : {kEdPicker, kEdRecorder}) add(tools, id);
  AddSeparator(tools);
  add(tools, kEdSettings);

  HMENU help = AddSubmenu(bar, win::UiText(TextId::kHelp));
  for (int id : {kEdHelp, kEdTutorial}) add(help, id);
  AddSeparator(help);
  add(help, kEdAbout);

  // The capture buttons of the menu bar row, at its right end.
  const auto& s = host_.Settings().program;
  if (s.Get(prog::ShowCaptureButtons)) {
    std::vector<int> captures = {kEdCaptureActive, kEdCaptureWindow, kEdCaptureRectangle, kEdCaptureFreehand,
                                 kEdCaptureFullScreen, kEdCaptureScrolling};
    if (s.Get(prog::IncludeFixed)) captures.push_back(kEdCaptureFixed);
    if (s.Get(prog::IncludeRecorder)) captures.push_back(kEdRecorder);
    if (s.Get(prog::IncludePicker)) captures.push_back(kEdPicker);
    bool first = true;
    for (int id : captures) {
      const EditorCommandInfo* info = FindEditorCommand(id);
      MENUITEMINFOW mi{sizeof(mi)};
      mi.fMask = MIIM_ID | MIIM_BITMAP | MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
      mi.fType = first ? MFT_RIGHTJUSTIFY : 0;
      mi.wID = static_cast<UINT>(id);
      mi.hbmpItem = HBMMENU_CALLBACK;
      mi.dwItemData = MenuPicture(info->image, id >= kEdCaptureActive);
      mi.fState = IsCommandEnabled(id) ? MFS_ENABLED : MFS_DISABLED;
      InsertMenuItemW(bar, GetMenuItemCount(bar), TRUE, &mi);
      first = false;
    }
  }
  return bar;
}

void EditorPage::UpdateMenu(HMENU menu) {
  HMENU bar = GetMenu(window_.hwnd());
  if (bar && menu == GetSubMenu(bar, 0)) {
    // The File menu changes with the file: rebuilt whenever it opens.
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    recent_menu_ = nullptr;
    const auto add = [&](int id, std::wstring caption = {}) { AddItem(menu, id, caption); };
    add(kEdOpen);
    if (host_.Settings().program.Get(prog::KeepRecentFiles)) {
      recent_menu_ = BuildRecentMenu();
      AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(recent_menu_), win::UiText(TextId::kMenuRecentFiles));
    }
    AddSeparator(menu);
    if (finish_mode_ == kFinishAutoSave) {
      // Finish mode "auto-save": Save As takes the done button's caption and saves automatically.
      add(kEdSaveAs, DoneCaption(kFinishAutoSave));
    } else {
      add(kEdSaveAs);
    }
    add(kEdSaveSelectionAs);
    AddSeparator(menu);
    for (int id : {kEdPrint, kEdEmail}) add(id);
    for (int id : {kEdSendWord, kEdSendExcel, kEdSendPowerPoint, kEdSendFtp}) add(id);
    AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(BuildExternalMenu()), win::UiText(TextId::kEditWithMenuCaption));
    if (!file_name_.empty()) {
      AddSeparator(menu);
      add(kEdOpenFolder);
      add(kEdProperties);
    }
    AddSeparator(menu);
    add(kEdClose);
  } else if (menu == recent_menu_) {
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    HMENU fresh = BuildRecentMenu();
    // Move the fresh items over (the handle of an open submenu must stay the same).
    while (GetMenuItemCount(fresh) > 0) {
      wchar_t text[512] = L"";
      MENUITEMINFOW mi{sizeof(mi)};
      mi.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
      mi.dwTypeData = text;
      mi.cch = 512;
      GetMenuItemInfoW(fresh, 0, TRUE, &mi);
      InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
      DeleteMenu(fresh, 0, MF_BYPOSITION);
    }
    DestroyMenu(fresh);
  }
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT id = GetMenuItemID(menu, i);
    if (id == static_cast<UINT>(-1) || id == 0) continue;
    if (id >= kEdRecentFirst && id <= kEdRecentLast) continue;  // set when built
    EnableMenuItem(menu, i, MF_BYPOSITION | (IsCommandEnabled(static_cast<int>(id)) ? MF_ENABLED : MF_GRAYED));
  }
}

// ---- Commands ----

bool EditorPage::OnCommand(int id, int code, HWND control) {
  if (control == status_) return false;
  if (control && code == BN_CLICKED) {
    // A large toolbar button.
    if (id == kEdZoomTo) {
      ToolItem* t = FindTool(kEdZoomTo);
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
    if (id == kEdExternalEdit) {
      ToolItem* t = FindTool(kEdExternalEdit);
      if (t && t->button->arrow_clicked()) {
        ShowExternalMenu();
      } else {
        ExternalEditClick();
      }
      return true;
    }
    return HandleCommand(id, 0);
  }
  return HandleCommand(id, code);
}

bool EditorPage::HandleCommand(int id, int code) {
  if (id >= kEdRecentFirst && id <= kEdRecentLast) {
    RecentCommand(id - kEdRecentFirst);
    return true;
  }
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
      const int step = std::max(1, static_cast<int>(std::ceil(view_.zoom() / 100.0)));
      view_.ScrollBy(id == kEdRecentNext ? -step : step, 0);
    }
    return true;
  }
  if (!IsCommandEnabled(id)) return true;  // shortcuts of commands that are off do nothing
  switch (id) {
    case kEdOpen: OpenCommand(); break;
    case kEdSaveAs:
      if (finish_mode_ == kFinishAutoSave) {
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
      if (undo_.Undo(image_)) ImageReplaced(true);
      break;
    case kEdRedo:
      if (undo_.Redo(image_)) ImageReplaced(true);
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
    case kEdRotateLeft:
    case kEdRotateRight:
    case kEdFlipHorizontal:
    case kEdFlipVertical:
      TransformCommand(id);
      break;
    default:
      if (id >= kEdZoomIn && id <= kEdZoomSelection) {
        ZoomCommand(id, from_keyboard);
      }
      break;
  }
  UpdateCommandStates();
  UpdateStatusBar();
  return true;
}

void EditorPage::SetFinishMode(int destination) {
  finish_mode_ = (destination >= kFinishWord && destination <= kFinishExcel) ? destination : kFinishNone;
  if (ToolItem* t = FindTool(kEdDone)) {
    t->button->SetCaption(DoneCaption(finish_mode_), true);
    t->button->SetImage(DoneImage(finish_mode_));
  }
  LayOut();
  UpdateCommandStates();
}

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
  const view::PageFacts facts{undo_.can_undo(), false, !file_name_.empty(), view_empty()};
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

bool EditorPage::SaveUndoStep(std::string caption, const std::optional<Rect>& changed_area) {
  if (image_.empty()) return false;
  const Status s = changed_area ? undo_.SaveRegionStep(std::move(caption), image_, *changed_area)
                                : undo_.SaveStep(std::move(caption), image_);
  UpdateCommandStates();
  return s.ok();
}

void EditorPage::TransformCommand(int id) {
  if (view_empty()) return;
  // Quarter turns and flips need no fill; the image library's steps carry no caption.
  if (id == kEdFlipHorizontal || id == kEdFlipVertical) {
    if (!SaveUndoStep("")) return;
    if (id == kEdFlipHorizontal) {
      FlipHorizontal(image_.view());
    } else {
      FlipVertical(image_.view());
    }
    view_.ImageChanged();
    return;
  }
  auto turned = Rotate(image_.view(), id == kEdRotateLeft ? QuarterTurn::k270 : QuarterTurn::k90);
  if (!turned || !SaveUndoStep("")) return;
  image_ = std::move(turned.value());
  ImageReplaced(false);
}

void EditorPage::ImageReplaced(bool keep_zoom) {
  const POINT scroll = view_.scroll_position();
  view_.SetImage(&image_);
  if (keep_zoom) view_.ScrollTo(scroll.x, scroll.y);
  UpdateStatusBar();
  UpdateCommandStates();
}

// ---- Messages ----

LRESULT EditorPage::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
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
      if (nm && nm->hwndFrom == status_ && nm->code == NM_CLICK) {
        const auto* mouse = reinterpret_cast<const NMMOUSE*>(lp);
        if (mouse->dwItemSpec == 0 && !file_name_.empty()) OpenFolderCommand();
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
      pending_drop_.clear();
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
  if (loading_) return;
  UpdateStatusBar();
}

void EditorPage::OnViewMouseMove(POINT) {
  // The view takes the keyboard while the pointer is over it and the editor is in front.
  if (GetForegroundWindow() == window_.hwnd() && GetFocus() != view_.hwnd()) SetFocus(view_.hwnd());
}

void EditorPage::OnViewContextMenu(POINT client) {
  HMENU menu = CreatePopupMenu();
  const auto add = [&](int id) { AddItem(menu, id); };
  if (finish_mode_ != kFinishNone) {
    add(kEdDone);
    ModifyMenuW(menu, kEdDone, MF_BYCOMMAND | MF_STRING, kEdDone, DoneCaption(finish_mode_).c_str());
    AddSeparator(menu);
  }
  if (finish_mode_ == kFinishNone) add(kEdOpen);
  if (finish_mode_ == kFinishAutoSave) {
    AddItem(menu, kEdSaveAs, DoneCaption(kFinishAutoSave));
  } else {
    add(kEdSaveAs);
  }
  AddSeparator(menu);
  add(kEdUndo);
  add(kEdRedo);
  AddSeparator(menu);
  for (int id : {kEdCopy, kEdPaste}) add(id);
  AddSeparator(menu);
  for (int id : {kEdZoomIn, kEdZoomOut, kEdFitWindow, kEdActualSize}) add(id);
  AddSeparator(menu);
  AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(BuildExternalMenu()), win::UiText(TextId::kEditWithMenuCaption));
  if (!file_name_.empty()) {
    add(kEdOpenFolder);
    add(kEdProperties);
  }
  AddSeparator(menu);
  add(kEdClose);
  UpdateMenu(menu);
  POINT screen = client;
  ClientToScreen(view_.hwnd(), &screen);
  const UINT chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, window_.hwnd(), nullptr);
  DestroyMenu(menu);
  // Zoom commands from this menu work about the place that was clicked.
  if (chosen == kEdZoomIn || chosen == kEdZoomOut) {
    SetCursorPos(screen.x, screen.y);
    HandleCommand(static_cast<int>(chosen), 1);
  } else if (chosen) {
    HandleCommand(static_cast<int>(chosen), 0);
  }
}

bool EditorPage::OnViewKeyDown(WPARAM vk) {
  const bool alt = GetKeyState(VK_MENU) < 0;
  switch (vk) {
    case VK_ESCAPE:
      return HandleWindowKey(WM_KEYDOWN, vk);
    case VK_SPACE:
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
