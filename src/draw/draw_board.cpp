/*
 * A modal drawing board over a page's picture, run by its own message loop in Run until CloseBoard
 * sets closed_; the owner is disabled meanwhile. Keystrokes reach HandleKey from that loop before
 * dispatch, and clicks reach OnCommand. Both lead to SetTool or a board_ operation, whose Status
 * goes to Report and whose effect Changed shows by refreshing buttons and view. One timer loads
 * stored objects once when re-editing; another keeps buttons and the page controls current. OK
 * writes back through board_.WriteBack; Cancel, Escape and closing ask through AskLeave first.
 */
#include "draw/draw_board.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <tuple>
#include <utility>

#include "common/wait_cursor.h"
#include "common/app_state.h"
#include "common/dpi.h"
#include "common/hints.h"
#include "common/message_box.h"
#include "common/text.h"
#include "core/draw/render.h"
#include "core/image/codec.h"
#include "common/ui_text.h"
#include "core/settings/settings_keys.h"
#include "resources/dialog_ids.h"

namespace cv::draw {
namespace {

constexpr UINT_PTR kLoadTimer = 1;   // the stored objects come back a moment after the board shows
constexpr UINT_PTR kPageTimer = 2;   // keeps the page and buttons in step with tool and selection
constexpr int kButton = 28;          // tool buttons, 96-DPI pixels
// Pitch of one button row in 96-DPI pixels.
constexpr int kRow = 30;
constexpr int kColumns = 66;         // room of the two button columns
// Height of the page strip under the view, 96-DPI pixels.
constexpr int kPageHeight = 80;
// Width of the OK and Cancel buttons, 96-DPI pixels.
constexpr int kOkWidth = 84;

// One owner-drawn button: its command id, the hint used as both window text and tooltip, and its
// grid cell.
struct ButtonInfo {
  int id;
  TextId hint;
  int column;  // 0 left, 1 right
  int row;     // in rows of kRow; fractions for the 40-pixel gaps are added in LayOut
};

// The tool rows, left column first; then undo | redo, zoom in | actual size, fit.
constexpr ButtonInfo kButtons[] = {
    {IDC_DRAW_SELECT, TextId::kDrawHintSelect, 0, 0},
    {IDC_DRAW_CANVAS, TextId::kDrawHintCanvas, 1, 0},
    {IDC_DRAW_TEXT, TextId::kDrawHintText, 0, 1},
    {IDC_DRAW_NUMBER, TextId::kDrawHintNumber, 1, 1},
    {IDC_DRAW_LINE, TextId::kDrawHintLine, 0, 2},
    {IDC_DRAW_PENCIL, TextId::kDrawHintPencil, 1, 2},
    {IDC_DRAW_RIGHT_ANGLE, TextId::kDrawHintRightAngle, 0, 3},
    {IDC_DRAW_ERASER, TextId::kDrawHintEraser, 1, 3},
    {IDC_DRAW_RECT, TextId::kDrawHintRect, 0, 4},
    {IDC_DRAW_RECT_FILLED, TextId::kDrawHintRectFilled, 1, 4},
    {IDC_DRAW_ELLIPSE, TextId::kDrawHintEllipse, 0, 5},
    {IDC_DRAW_ELLIPSE_FILLED, TextId::kDrawHintEllipseFilled, 1, 5},
    {IDC_DRAW_LINE_MARKER, TextId::kDrawHintLineMarker, 0, 6},
    {IDC_DRAW_MARKER, TextId::kDrawHintMarker, 1, 6},
    {IDC_DRAW_FILL, TextId::kDrawFillColour, 0, 7},
    {IDC_DRAW_WATERMARK, TextId::kDrawHintWatermark, 1, 7},
    {IDC_DRAW_EXPAND, TextId::kDrawHintExpand, 0, 8},
    {IDC_DRAW_DELETE, TextId::kDrawHintDelete, 1, 8},
    {IDC_DRAW_UNDO, TextId::kDrawHintUndo, 0, 9},
    {IDC_DRAW_REDO, TextId::kDrawHintRedo, 1, 9},
    {IDC_DRAW_ZOOM_IN, TextId::kDrawHintZoomIn, 0, 10},
    {IDC_DRAW_ACTUAL, TextId::kDrawHintActual, 1, 10},
    {IDC_DRAW_FIT, TextId::kCommandFitWindow, 0, 11},
};

// Both conversions are plain offsets, so the ids from IDC_DRAW_SELECT must follow BoardTool's
// order.
BoardTool ToolOfButton(int id) { return static_cast<BoardTool>(id - IDC_DRAW_SELECT); }
int ButtonOfTool(BoardTool t) { return IDC_DRAW_SELECT + static_cast<int>(t); }
// Only ids in this range count as tools; the other buttons are handled as commands in OnCommand.
bool IsToolButton(int id) { return id >= IDC_DRAW_SELECT && id <= IDC_DRAW_WATERMARK; }

// Tools this board offers now; the text, canvas and expand tools come with their editing.
bool Available(int id) { return id != IDC_DRAW_TEXT && id != IDC_DRAW_CANVAS && id != IDC_DRAW_EXPAND; }

}  // namespace

// The two timers are bound to this window with the ids OnTimer tests.
DrawBoard::DrawBoard(AppSettings& settings, PageSide& page, RecordList& records, bool standalone)
    : settings_(settings), page_(page), records_(records), board_(&glyphs_), view_(*this), standalone_(standalone),
      load_timer_(*this, kLoadTimer), page_timer_(*this, kPageTimer) {}

// Destroys the window only if Run has not already done so.
DrawBoard::~DrawBoard() {
  if (back_) DeleteObject(back_);
  if (hwnd()) Destroy();
}

bool DrawBoard::Run(HWND owner) {
  // Set before Open so that Report has a parent for an error shown before any window exists.
  owner_ = owner;
  if (Status s = board_.Open(page_, records_); !s) {
    Report(s);
    return false;
  }
  // Tool pages are read from settings here and written back in CloseBoard, whether or not the
  // board is saved.
  pages_ = LoadToolPages(settings_.board);
  win::Window::RegisterWindowClass(kDrawBoardClass, CS_DBLCLKS, nullptr, LoadCursor(nullptr, IDC_ARROW),
                                   GetSysColorBrush(COLOR_BTNFACE));
  win::Window::RegisterWindowClass(kDrawViewClass, CS_DBLCLKS, nullptr, nullptr, nullptr);
  // Restored size 1000 x 560 (smaller on small monitors); the board starts maximized.
  HMONITOR mon = MonitorFromWindow(owner ? owner : GetDesktopWindow(), MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{sizeof(mi)};
  GetMonitorInfoW(mon, &mi);
  const int mw = mi.rcWork.right - mi.rcWork.left, mh = mi.rcWork.bottom - mi.rcWork.top;
  // Example: a work area 1100 wide gives 950, and one 900 wide gives 810.
  const int w = mw >= 1200 ? 1000 : mw >= 1000 ? 950 : mw * 9 / 10;
  const int h = mh >= 700 ? 560 : mh >= 600 ? 545 : mh * 9 / 10;
  // Standalone, the board is a window of its own: a taskbar button and a minimize button.
  const DWORD style = (WS_OVERLAPPEDWINDOW & ~(standalone_ ? 0 : WS_MINIMIZEBOX)) | WS_CLIPCHILDREN;
  // Centred on the monitor's work area.
  if (!Create(kDrawBoardClass, win::UiText(TextId::kDrawCaption), style, standalone_ ? WS_EX_APPWINDOW : 0,
              mi.rcWork.left + (mw - w) / 2, mi.rcWork.top + (mh - h) / 2, w, h, owner)) {
    return false;
  }
  // Only an owner that was enabled is disabled and enabled again, so an owner that was already
  // disabled stays so.
  const bool disable_owner = owner && IsWindowEnabled(owner);
  if (disable_owner) EnableWindow(owner, FALSE);
  board_.Shown();
  // Only re-editing has stored objects to bring back; OnTimer stops this timer, so it fires once.
  if (board_.re_editing()) load_timer_.Start(50);
  page_timer_.Start(250);
  // The tool is set before showing so the buttons and page come up in its state.
  SetTool(BoardTool::kSelect);
  ShowWindow(hwnd(), SW_SHOWMAXIMIZED);
  // The board shows the area the page's view shows.
  const Point at = BoardScrollFor(page_.view_place(), zoom_);
  scroll_x_ = at.x, scroll_y_ = at.y;
  ViewSized();
  UpdateWindow(hwnd());
  SetForegroundWindow(hwnd());
  SetFocus(view_.hwnd());
  win::BusyScope busy;
  MSG msg;
  // Ends when CloseBoard sets closed_ or the window is gone.
  while (!closed_ && hwnd()) {
    const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r <= 0) {
      // WM_QUIT is posted again so the outer loop also sees it and quits; an error (-1) only ends
      // this loop.
      if (r == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Key-downs for the board or any of its children go to HandleKey first; a handled key is
    // neither translated nor dispatched, so no WM_CHAR follows it.
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) &&
        (msg.hwnd == hwnd() || IsChild(hwnd(), msg.hwnd)) && HandleKey(msg)) {
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The owner is enabled before the board is destroyed and brought forward after, and IsWindow
  // covers an owner that has gone meanwhile.
  if (disable_owner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (hwnd()) Destroy();
  if (owner && IsWindow(owner)) SetForegroundWindow(owner);
  // True only when OK wrote something back.
  return wrote_;
}

bool DrawBoard::OnCreate() {
  // Made before the controls, as CreateControls gives it to OK and Cancel.
  font_ = win::Font(win::UiFont::kDialog);
  CreateControls();
  return true;
}

void DrawBoard::CreateControls() {
  tooltip_ = win::CreateHintWindow(hwnd());
  for (const ButtonInfo& b : kButtons) {
    // Placed at the origin; LayOut moves every button to its cell. Tools not offered yet are
    // created disabled.
    HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, kButton, kButton,
                                  hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)), nullptr, nullptr);
    SetWindowTextW(button, win::UiText(b.hint));
    EnableWindow(button, Available(b.id));
    win::AddHint(tooltip_, hwnd(), b.id, win::UiText(b.hint));
  }
  view_.Create(kDrawViewClass, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_CLIPSIBLINGS,
               WS_EX_CLIENTEDGE, 0, 0, 100, 100, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_DRAW_VIEW)));
  // Standalone, OK reads as Save and Cancel as discard.
  const auto ok = standalone_ ? std::tuple{IDC_DRAW_OK, TextId::kDrawSave, TextId::kDrawHintSave}
                             : std::tuple{IDC_DRAW_OK, TextId::kDrawOk, TextId::kDrawHintOk};
  const auto cancel = std::tuple{IDC_DRAW_CANCEL, TextId::kDrawCancel,
                                 standalone_ ? TextId::kDrawHintDiscard : TextId::kDrawHintCancel};
  for (auto [id, text, hint] : {ok, cancel}) {
    HWND b = CreateWindowExW(0, L"BUTTON", win::UiText(text), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 80, 26,
                             hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    win::AddHint(tooltip_, hwnd(), id, win::UiText(hint));
  }
  // The page controls come last, after the view and buttons.
  CreatePage();
}

void DrawBoard::OnSize(int width, int height) { LayOut(); }

void DrawBoard::LayOut() {
  // Nothing to place until the view exists.
  if (!view_.hwnd()) return;
  RECT c;
  GetClientRect(hwnd(), &c);
  const int W = c.right, H = c.bottom;
  const int S = win::Scale(kRow);
  // Centres a 575-pixel column, kept between 2 and 70 scaled pixels from the top. At 96 DPI, H 700
  // gives 62, H 900 gives 70 and H 500 gives 2.
  const int top = std::max(win::Scale(2), std::min(win::Scale(70), (H - win::Scale(575)) / 2));
  for (const ButtonInfo& b : kButtons) {
    // Row 9 lands at top + 280 and row 10 at top + 320 (96-DPI); the fit button on row 11 is at
    // top + 350.
    int y = top + b.row * S;
    if (b.row >= 9) y += win::Scale(10);   // undo and redo 40 pixels below the tools
    if (b.row >= 10) y += win::Scale(10);  // the zoom buttons 40 below those
    const int x = win::Scale(4) + b.column * win::Scale(kButton + 3);
    MoveWindow(GetDlgItem(hwnd(), b.id), x, y, win::Scale(kButton), win::Scale(kButton), TRUE);
  }
  // The zoom buttons hide when the fit button would not fit.
  const bool zoom_fits = top + 11 * S + win::Scale(20 + kButton) <= H;
  for (int id : {IDC_DRAW_ZOOM_IN, IDC_DRAW_ACTUAL, IDC_DRAW_FIT})
    ShowWindow(GetDlgItem(hwnd(), id), zoom_fits ? SW_SHOW : SW_HIDE);
  const int left = win::Scale(kColumns + 4);
  const int page_h = win::Scale(kPageHeight);
  const int gap = win::Scale(4);
  // The view fills the area right of the button columns and above the page strip, never under 10
  // pixels a side.
  MoveWindow(view_.hwnd(), left, gap, std::max(10, W - left - gap), std::max(10, H - page_h - 2 * gap), TRUE);
  const int ok_w = win::Scale(kOkWidth), ok_h = win::Scale(26);
  // Cancel sits in the bottom-right corner, with OK one button and gap above it.
  MoveWindow(GetDlgItem(hwnd(), IDC_DRAW_CANCEL), W - gap - ok_w, H - gap - ok_h, ok_w, ok_h, TRUE);
  MoveWindow(GetDlgItem(hwnd(), IDC_DRAW_OK), W - gap - ok_w, H - 2 * gap - 2 * ok_h, ok_w, ok_h, TRUE);
  // The page strip spans from the button columns to the OK and Cancel column.
  LayOutPage(left, H - page_h, std::max(10, W - left - ok_w - 3 * gap));
  ViewSized();
}

void DrawBoard::OnTimer(UINT_PTR id) {
  if (id == kLoadTimer) {
    // Stopped first so the load runs only once.
    load_timer_.Stop();
    Report(board_.LoadRecordObjects());
    InvalidateView();
  } else if (id == kPageTimer) {
    UpdateButtons();
    ShowPage();
  }
}

void DrawBoard::SetTool(BoardTool tool) {
  // A tool not offered yet, e.g. from F2, is ignored.
  if (!Available(ButtonOfTool(tool))) return;
  // Any drag in progress ends before the tool changes, so it cannot finish with the new tool.
  EndDrag();
  tool_ = tool;
  // The number tool starts at the board's next stamp number unless a number was typed.
  if (tool == BoardTool::kNumber && !typed_number_) pages_.number_value = board_.NextStampNumber();
  // A watermark tool without a loaded picture falls back to selection.
  if (tool == BoardTool::kWatermark && !LoadWatermark()) tool_ = BoardTool::kSelect;
  FillTemplateForTool();
  if (tool_ != BoardTool::kSelect) {
    // A drawing tool keeps only selected objects of its own kind.
    board_.ClearSelection();
  }
  UpdateButtons();
  ShowPage();
  LoadPageFromSelection();
  InvalidateView();
}

// Asks for a picture, turns it into a watermark with the watermark page's background and puts it
// in the next template. Returns false on a cancelled dialog, an unreadable or empty picture, a
// failed conversion or lack of memory. The chosen file is stored before any of these later
// failures.
bool DrawBoard::LoadWatermark() {
  // The dialog starts at the last watermark when that file is still there.
  std::wstring last = win::ToWide(pages_.watermark_file);
  if (!last.empty() && GetFileAttributesW(last.c_str()) == INVALID_FILE_ATTRIBUTES) {
    pages_.watermark_file.clear();
    last.clear();
  }
  const std::wstring filter = win::DialogFilter(win::UiText(TextId::kWatermarkFilter));
  wchar_t file[MAX_PATH] = {};
  // Copies at most MAX_PATH - 1 characters so the zeroed buffer stays terminated.
  if (!last.empty()) wcsncpy(file, last.c_str(), MAX_PATH - 1);
  OPENFILENAMEW ofn{sizeof(ofn)};
  ofn.hwndOwner = hwnd();
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!GetOpenFileNameW(&ofn)) return false;
  // Windows wide characters are 16-bit, so each unit copies straight into the UTF-16 path.
  const std::u16string path(file, file + wcslen(file));
  pages_.watermark_file = path;
  auto loaded = LoadImageFile(path);
  if (!loaded || loaded->empty()) return false;  // a picture that cannot be read leaves the tool as it was
  auto keyed = WatermarkImage(loaded->view(), pages_[Tool::kWatermark].background);
  if (!keyed) return false;
  // Allocating the image may throw; failure then only returns false and the tool reverts.
  try {
    Object& t = board_.next_template();
    t.image = std::make_shared<const Image>(std::move(keyed.value()));
    t.name = path;  // the Background box reads the picture again from here
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void DrawBoard::UpdateButtons() {
  // All buttons repaint so the pressed look follows the current tool.
  for (const ButtonInfo& b : kButtons) InvalidateRect(GetDlgItem(hwnd(), b.id), nullptr, FALSE);
  EnableWindow(GetDlgItem(hwnd(), IDC_DRAW_UNDO), board_.can_undo());
  EnableWindow(GetDlgItem(hwnd(), IDC_DRAW_REDO), board_.can_redo());
  EnableWindow(GetDlgItem(hwnd(), IDC_DRAW_DELETE), !board_.selection().empty());
}

// Called after each board edit to refresh the buttons and view together.
void DrawBoard::Changed() {
  UpdateButtons();
  InvalidateView();
}

void DrawBoard::Report(const Status& s) {
  // Success shows nothing.
  if (s) return;
  const std::string& reason = s.error();  // short English reasons from the core
  // Each byte widens to one wide character, which is enough for plain English text.
  win::ShowMessage(hwnd() ? hwnd() : owner_, std::wstring(reason.begin(), reason.end()), win::MessageIcon::kError);
}

bool DrawBoard::OnCommand(int id, int code, HWND control) {
  if (IsToolButton(id) && code == BN_CLICKED) {
    SetTool(ToolOfButton(id));
    // Focus goes back to the view so keys act on the drawing.
    SetFocus(view_.hwnd());
    return true;
  }
  switch (id) {
    case IDC_DRAW_OK: OkCommand(); return true;
    case IDC_DRAW_CANCEL:
      if (AskLeave()) CloseBoard(false);
      return true;
    case IDC_DRAW_DELETE: Report(board_.DeleteSelected()); Changed(); SetFocus(view_.hwnd()); return true;
    // Undo and redo rebuild the background cache, as Flatten does, since the step may touch the
    // background.
    case IDC_DRAW_UNDO: Report(board_.Undo()); RebuildBackgroundCache(); Changed(); SetFocus(view_.hwnd()); return true;
    case IDC_DRAW_REDO: Report(board_.Redo()); RebuildBackgroundCache(); Changed(); SetFocus(view_.hwnd()); return true;
    case IDC_DRAW_ZOOM_IN: SetZoom(4.0, std::nullopt); SetFocus(view_.hwnd()); return true;
    case IDC_DRAW_ACTUAL: SetZoom(1.0, std::nullopt); SetFocus(view_.hwnd()); return true;
    case IDC_DRAW_FIT: SetZoom(FitZoom(), std::nullopt); SetFocus(view_.hwnd()); return true;
    default: break;
  }
  // Every page control in this id range is handled by PageChanged with its notification code.
  if (id >= IDC_DRAW_PAGE_CAPTION && id <= IDC_DRAW_PAGE_TEXT) {
    PageChanged(id, code);
    return true;
  }
  return false;
}

LRESULT DrawBoard::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DRAWITEM: {
      const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      // Page items are drawn as style items; every other owner-drawn control here is a tool
      // button.
      if (d.CtlID >= IDC_DRAW_PAGE_CAPTION && d.CtlID <= IDC_DRAW_PAGE_TEXT) DrawStyleItem(d);
      else DrawToolButton(d);
      return TRUE;
    }
    case WM_MEASUREITEM: {
      auto& m = *reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      // Every owner-drawn list item is 16 scaled pixels high.
      m.itemHeight = win::Scale(16);
      return TRUE;
    }
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lp) == GetDlgItem(hwnd(), IDC_DRAW_OPACITY)) {
        // The opacity slider's scroll code goes to PageChanged like a command.
        PageChanged(IDC_DRAW_OPACITY, LOWORD(wp));
        return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* h = reinterpret_cast<const NMHDR*>(lp);
      // Returning 0 lets the up-down control apply its step.
      if (h->code == UDN_DELTAPOS) return 0;
      break;
    }
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
      mm->ptMinTrackSize = {win::Scale(640), win::Scale(420)};
      return 0;
    }
    default: break;
  }
  return win::Window::HandleMessage(msg, wp, lp);
}

bool DrawBoard::OnClose() {
  // Closing goes through AskLeave like Cancel; CloseBoard only hides the window, and Run destroys
  // it after its loop.
  if (AskLeave()) CloseBoard(false);
  return false;
}

bool DrawBoard::AskLeave() {
  // No question when nothing changed or when the save reminder is off.
  if (!board_.changed() || !settings_.program.Get(prog::RemindSave)) return true;
  return win::ShowMessage(hwnd(), win::UiText(TextId::kDrawLeaveQuestion), win::MessageIcon::kConfirmation,
                          win::MessageButtons::kYesNo) == win::MessageResult::kYes;
}

void DrawBoard::OkCommand() {
  // A drag in progress ends before its state is written.
  EndDrag();
  // The wait cursor shows only while writing back.
  auto written = [&] {
    win::WaitCursor busy;
    return board_.WriteBack(page_, records_, GetTickCount64(), standalone_);
  }();
  // A failed write reports the error and leaves the board open.
  if (!written) {
    Report(Status(Error{written.error()}));
    return;
  }
  // Only a write that changed something moves the page's view and, standalone, saves the image.
  if (*written) {
    // The page's view goes to where the board is.
    if (auto to = SourceScrollAfterOk({scroll_x_, scroll_y_}, zoom_)) page_.ShowAt(*to);
    if (standalone_ && !page_.SaveImage()) {
      // Not saved: the page's picture goes back and the board stays with its objects.
      page_.DropTopUndoStep();
      return;
    }
  }
  // Run returns this value once the loop ends.
  wrote_ = *written;
  CloseBoard(true);
}

void DrawBoard::CloseBoard(bool ok) {
  // Cancelling discards the board's changes; the tool pages and board settings are saved either
  // way.
  if (!ok) board_.Cancel();
  SaveToolPages(pages_, settings_.board);
  settings_.SaveBoard();
  page_timer_.Stop();
  load_timer_.Stop();
  // Ends Run's loop; the window is only hidden here and Run destroys it.
  closed_ = true;
  if (owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
  ShowWindow(hwnd(), SW_HIDE);
}

// Returns true when the key is used. Function keys, Ctrl+S or Ctrl+W, Escape and the Alt
// alignments act even in an edit box; every later key is left to an edit box.
bool DrawBoard::HandleKey(const MSG& msg) {
  const WPARAM vk = msg.wParam;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0, alt = GetKeyState(VK_MENU) < 0;
  // Window-level keys first.
  if (vk >= VK_F1 && vk <= VK_F12) {
    static constexpr BoardTool kF[] = {BoardTool::kSelect,     BoardTool::kCanvas,  BoardTool::kText,
                                       BoardTool::kNumber,     BoardTool::kLine,    BoardTool::kPencil,
                                       BoardTool::kRightAngle, BoardTool::kEraser,  BoardTool::kRect,
                                       BoardTool::kEllipse,    BoardTool::kLineMarker, BoardTool::kMarker};
    // F1 to F12 map in order; with Ctrl, F9 and F10 pick the filled rectangle and ellipse, e.g.
    // Ctrl+F9 gives kRectFilled.
    BoardTool t = kF[vk - VK_F1];
    if (ctrl && t == BoardTool::kRect) t = BoardTool::kRectFilled;
    if (ctrl && t == BoardTool::kEllipse) t = BoardTool::kEllipseFilled;
    SetTool(t);
    return true;
  }
  // Ctrl+W saves only in a standalone board.
  if (ctrl && (vk == 'S' || (vk == 'W' && standalone_))) {
    OkCommand();
    return true;
  }
  if (vk == VK_ESCAPE) {
    // A first Escape only ends a drag; with no drag, it asks to leave.
    if (drag_ != Drag::kNone) {
      EndDrag();
      InvalidateView();
      return true;
    }
    if (AskLeave()) CloseBoard(false);
    return true;
  }
  if (alt) {
    static constexpr std::pair<WPARAM, Align> kAlign[] = {{'T', Align::kTop},   {'L', Align::kLeft},
                                                          {'R', Align::kRight}, {'B', Align::kBottom},
                                                          {'W', Align::kWidth}, {'H', Align::kHeight},
                                                          {'S', Align::kSize}};
    for (auto [key, how] : kAlign)
      if (vk == key) {
        Report(board_.AlignSelected(how));
        Changed();
        return true;
      }
    // Other Alt keys return false and go on to normal dispatch.
    return false;
  }
  // The rest act on the view; an edit box of the page keeps its own keys.
  wchar_t cls[32] = {};
  GetClassNameW(msg.hwnd, cls, 32);
  if (lstrcmpiW(cls, L"Edit") == 0) return false;
  if (ctrl) {
    switch (vk) {
      case 'Z': OnCommand(IDC_DRAW_UNDO, BN_CLICKED, nullptr); return true;
      case 'Y': OnCommand(IDC_DRAW_REDO, BN_CLICKED, nullptr); return true;
      // Select is set first because a drawing tool clears the selection.
      case 'A':
        SetTool(BoardTool::kSelect);
        board_.SelectAll();
        LoadPageFromSelection();
        Changed();
        return true;
      case 'D':
        SetTool(BoardTool::kSelect);
        board_.ClearSelection();
        Changed();
        return true;
      case 'F':
        // An empty list flattens every object, as the menu's Flatten All does.
        Report(board_.Flatten({}));
        RebuildBackgroundCache();
        Changed();
        return true;
      default: break;
    }
  }
  switch (vk) {
    case VK_DELETE: OnCommand(IDC_DRAW_DELETE, BN_CLICKED, nullptr); return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      // With no selection, arrows scroll 50 pixels; with one, Shift resizes it by 1 and otherwise
      // it moves by 1.
      const int dx = vk == VK_LEFT ? -1 : vk == VK_RIGHT ? 1 : 0, dy = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : 0;
      if (board_.selection().empty()) {
        scroll_x_ += dx * 50, scroll_y_ += dy * 50;
        ClampScroll();
        UpdateScrollBars();
        InvalidateView();
      } else if (shift) {
        Report(board_.ResizeSelected(dx, dy));
        Changed();
      } else {
        Report(board_.MoveSelected(dx, dy));
        Changed();
      }
      return true;
    }
    case VK_HOME: scroll_x_ = scroll_y_ = 0; ClampScroll(); UpdateScrollBars(); InvalidateView(); return true;
    // A very large scroll that ClampScroll brings back to the far edge.
    case VK_END: scroll_x_ = scroll_y_ = 1 << 28; ClampScroll(); UpdateScrollBars(); InvalidateView(); return true;
    case VK_PRIOR:
    case VK_NEXT:
      scroll_y_ += vk == VK_NEXT ? 500 : -500;
      ClampScroll();
      UpdateScrollBars();
      InvalidateView();
      return true;
    case VK_ADD:
    // Plus goes to 1 from below 1 and to 4 from 1 or more; minus goes to 1 from above 1, else to
    // the fit zoom. Example: zoom 0.5 and plus gives 1, and plus again gives 4.
    case VK_OEM_PLUS: SetZoom(zoom_ >= 1 ? 4.0 : 1.0, std::nullopt); return true;
    case VK_SUBTRACT:
    case VK_OEM_MINUS: SetZoom(zoom_ > 1 ? 1.0 : FitZoom(), std::nullopt); return true;
    case VK_DIVIDE:
    case VK_OEM_2:
    case VK_SPACE:
    case '1':
    case VK_NUMPAD1: SetZoom(1.0, std::nullopt); return true;
    case VK_TAB:
      // Only when this setting is on; otherwise Tab passes through.
      if (settings_.ini.tabJumpingInDraw) {
        static constexpr BoardTool kCycle[] = {BoardTool::kSelect, BoardTool::kCanvas, BoardTool::kText,
                                               BoardTool::kLine};
        int i = -1;
        for (int k = 0; k < 4; ++k)
          if (kCycle[k] == tool_) i = k;
        BoardTool next = BoardTool::kSelect;
        // A tool outside the cycle jumps to select.
        if (i >= 0) {
          // Tools not offered yet are stepped over.
          for (int step = 1; step <= 4; ++step) {
            // Adding 4 before the second modulo keeps the index non-negative: from select (0),
            // Shift with step 1 gives ((-1) % 4 + 4) % 4 = 3, the line tool.
            const BoardTool c = kCycle[((i + (shift ? -step : step)) % 4 + 4) % 4];
            if (Available(ButtonOfTool(c))) {
              next = c;
              break;
            }
          }
        }
        SetTool(next);
        return true;
      }
      return false;
    default: break;
  }
  return false;
}

// With one object selected, the menu holds that object's commands; otherwise it holds delete,
// align, reverse and flatten commands for the selection, or Flatten All when nothing is selected.
// TPM_RETURNCMD returns the choice, which is handled right away.
void DrawBoard::ShowObjectMenu(POINT screen) {
  HMENU menu = CreatePopupMenu();
  // Align commands take ids 20 to 26 in menu order, cast to Align at the end, so the names list
  // must follow Align's order.
  enum : UINT { kToFront = 1, kToBack, kDelete, kReverse, kFlatten, kFlattenAll, kStraighten, kActual, kAlignBase = 20 };
  const auto& sel = board_.selection();
  const auto& objs = board_.objects();
  if (sel.size() == 1) {
    const int i = sel[0];
    const Object& o = objs[i];
    if (o.shape == Shape::kImage && !o.highlighter && o.image) {
      // Actual size is offered greyed unless the object's size differs from its picture's.
      const bool differs = std::abs(o.width()) != o.image->width() || std::abs(o.height()) != o.image->height();
      AppendMenuW(menu, MF_STRING | (differs ? 0 : MF_GRAYED), kActual, win::UiText(TextId::kMenuActualLayerSize));
    }
    if (o.shape == Shape::kLine && o.bend) AppendMenuW(menu, MF_STRING, kStraighten, win::UiText(TextId::kDrawMenuStraighten));
    // The last object in the list is frontmost, so To Front is greyed for it and To Back for index
    // 0.
    AppendMenuW(menu, MF_STRING | (i + 1 < static_cast<int>(objs.size()) ? 0 : MF_GRAYED), kToFront,
                win::UiText(TextId::kDrawMenuToFront));
    AppendMenuW(menu, MF_STRING | (i > 0 ? 0 : MF_GRAYED), kToBack, win::UiText(TextId::kDrawMenuToBack));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kDelete, win::UiText(TextId::kCommandDelete));
    if (CanReverse(o)) AppendMenuW(menu, MF_STRING, kReverse, win::UiText(TextId::kDrawMenuReverse));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kFlatten, win::UiText(TextId::kDrawMenuFlatten));
  } else {
    AppendMenuW(menu, MF_STRING | (sel.empty() ? MF_GRAYED : 0), kDelete, win::UiText(TextId::kCommandDelete));
    HMENU align = CreatePopupMenu();
    const TextId names[] = {TextId::kDrawAlignTop,   TextId::kDrawAlignLeft,  TextId::kDrawAlignRight,
                            TextId::kDrawAlignBottom, TextId::kDrawAlignWidth, TextId::kDrawAlignHeight,
                            TextId::kDrawAlignSize};
    for (int k = 0; k < 7; ++k) AppendMenuW(align, MF_STRING, kAlignBase + k, win::UiText(names[k]));
    AppendMenuW(menu, MF_POPUP | (sel.size() > 1 ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(align),
                win::UiText(TextId::kDrawMenuAlign));
    // Reverse appears for a group only when every selected object is a line or a plain polyline
    // and at least one can be reversed.
    bool all_lines = !sel.empty(), any_style = false;
    for (int i : sel) {
      const Object& o = objs[i];
      all_lines &= o.shape == Shape::kLine || (o.shape == Shape::kPolyline && !o.highlighter && !o.eraser);
      any_style |= CanReverse(o);
    }
    if (all_lines && any_style) AppendMenuW(menu, MF_STRING, kReverse, win::UiText(TextId::kDrawMenuReverse));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    if (sel.empty())
      AppendMenuW(menu, MF_STRING | (objs.empty() ? MF_GRAYED : 0), kFlattenAll, win::UiText(TextId::kDrawMenuFlattenAll));
    else
      AppendMenuW(menu, MF_STRING, kFlatten, win::UiText(TextId::kDrawMenuFlatten));
  }
  const UINT chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(), nullptr);
  DestroyMenu(menu);
  // -1 with no selection; the single-object commands only appear with exactly one selected.
  const int first = sel.empty() ? -1 : sel[0];
  switch (chosen) {
    case kToFront: Report(board_.BringToFront(first)); break;
    case kToBack: Report(board_.SendToBack(first)); break;
    case kDelete: Report(board_.DeleteSelected()); break;
    case kReverse: Report(board_.ReverseSelected()); break;
    case kStraighten: Report(board_.Straighten(first)); break;
    case kActual: Report(board_.ActualSize(first)); break;
    case kFlatten: Report(board_.Flatten(sel)); RebuildBackgroundCache(); break;
    case kFlattenAll: Report(board_.Flatten({})); RebuildBackgroundCache(); break;
    default:
      if (chosen >= kAlignBase && chosen < kAlignBase + 7) Report(board_.AlignSelected(static_cast<Align>(chosen - kAlignBase)));
      break;
  }
  // Runs after any choice, a dismissed menu included.
  Changed();
}

// ---- Tool button pictures ----

void DrawBoard::DrawToolButton(const DRAWITEMSTRUCT& d) {
  // Paints one square button: a pressed or raised frame, then a small picture from GDI shapes
  // scaled to the button's side. All pens and brushes are made per paint and deleted after the old
  // ones are selected back.
  HDC dc = d.hDC;
  RECT r = d.rcItem;
  const int id = static_cast<int>(d.CtlID);
  // The current tool shows pressed, as does a button while clicked.
  const bool down = (IsToolButton(id) && ToolOfButton(id) == tool_) || (d.itemState & ODS_SELECTED);
  const bool disabled = d.itemState & ODS_DISABLED;
  FillRect(dc, &r, GetSysColorBrush(down ? COLOR_3DLIGHT : COLOR_BTNFACE));
  if (down) {
    HBRUSH frame = CreateSolidBrush(RGB(0, 120, 215));
    FrameRect(dc, &r, frame);
    DeleteObject(frame);
  } else {
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  }
  const int s = r.right - r.left;
  // Fractions of the side map to pixels; both use the width, since the buttons are square.
  auto X = [&](double f) { return r.left + static_cast<int>(f * s); };
  auto Y = [&](double f) { return r.top + static_cast<int>(f * s); };
  // A disabled button draws every colour in the grey-text colour.
  const COLORREF ink = disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(40, 40, 40);
  const COLORREF red = disabled ? ink : RGB(220, 30, 30);
  HPEN pen = CreatePen(PS_SOLID, std::max(1, s / 14), ink);
  HPEN red_pen = CreatePen(PS_SOLID, std::max(2, s / 10), red);
  HBRUSH red_brush = CreateSolidBrush(red);
  HBRUSH yellow = CreateSolidBrush(disabled ? ink : RGB(255, 230, 0));
  HGDIOBJ old_pen = SelectObject(dc, pen);
  // Outlines stay unfilled unless a case selects a brush.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Makes a Tahoma font of the given pixel height, centres the text on the button and deletes the
  // font after selecting the old one back.
  auto text = [&](const wchar_t* t, COLORREF c, int height, bool bold) {
    HFONT f = CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                          ANTIALIASED_QUALITY, 0, L"Tahoma");
    HGDIOBJ of = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, c);
    RECT tr = r;
    DrawTextW(dc, t, -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, of);
    DeleteObject(f);
  };
  switch (id) {
    case IDC_DRAW_SELECT: {
      const POINT arrow[] = {{X(.32), Y(.18)}, {X(.32), Y(.78)}, {X(.46), Y(.64)}, {X(.58), Y(.86)},
                             {X(.66), Y(.8)},  {X(.55), Y(.6)},  {X(.74), Y(.58)}};
      SelectObject(dc, GetStockObject(WHITE_BRUSH));
      Polygon(dc, arrow, 7);
      break;
    }
    case IDC_DRAW_CANVAS: {
      // A case that creates its own pen or brush selects a kept one back before deleting it.
      HPEN dash = CreatePen(PS_DOT, 1, ink);
      SelectObject(dc, dash);
      Rectangle(dc, X(.22), Y(.25), X(.78), Y(.75));
      SelectObject(dc, pen);
      DeleteObject(dash);
      break;
    }
    case IDC_DRAW_TEXT: text(L"A", ink, s * 2 / 3, true); break;
    case IDC_DRAW_NUMBER:
      SelectObject(dc, red_brush);
      SelectObject(dc, GetStockObject(NULL_PEN));
      Ellipse(dc, X(.2), Y(.2), X(.8), Y(.8));
      text(L"1", RGB(255, 255, 255), s / 2, true);
      break;
    case IDC_DRAW_LINE: {
      SelectObject(dc, red_pen);
      MoveToEx(dc, X(.22), Y(.78), nullptr);
      LineTo(dc, X(.7), Y(.3));
      const POINT head[] = {{X(.8), Y(.2)}, {X(.5), Y(.3)}, {X(.7), Y(.5)}};
      SelectObject(dc, red_brush);
      Polygon(dc, head, 3);
      break;
    }
    case IDC_DRAW_PENCIL: {
      SelectObject(dc, red_pen);
      const POINT wave[] = {{X(.2), Y(.7)}, {X(.35), Y(.35)}, {X(.5), Y(.65)}, {X(.65), Y(.3)}, {X(.8), Y(.6)}};
      Polyline(dc, wave, 5);
      break;
    }
    case IDC_DRAW_RIGHT_ANGLE: {
      SelectObject(dc, red_pen);
      const POINT l[] = {{X(.25), Y(.25)}, {X(.25), Y(.72)}, {X(.78), Y(.72)}};
      Polyline(dc, l, 3);
      break;
    }
    case IDC_DRAW_ERASER: {
      HBRUSH pink = CreateSolidBrush(disabled ? ink : RGB(240, 150, 170));
      SelectObject(dc, pink);
      const POINT e[] = {{X(.2), Y(.62)}, {X(.5), Y(.3)}, {X(.8), Y(.52)}, {X(.5), Y(.84)}};
      Polygon(dc, e, 4);
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      DeleteObject(pink);
      break;
    }
    case IDC_DRAW_RECT:
      SelectObject(dc, red_pen);
      Rectangle(dc, X(.2), Y(.3), X(.8), Y(.72));
      break;
    case IDC_DRAW_RECT_FILLED:
      SelectObject(dc, yellow);
      Rectangle(dc, X(.2), Y(.3), X(.8), Y(.72));
      break;
    case IDC_DRAW_ELLIPSE:
      SelectObject(dc, red_pen);
      Ellipse(dc, X(.18), Y(.26), X(.82), Y(.76));
      break;
    case IDC_DRAW_ELLIPSE_FILLED:
      SelectObject(dc, yellow);
      Ellipse(dc, X(.18), Y(.26), X(.82), Y(.76));
      break;
    case IDC_DRAW_LINE_MARKER: {
      HPEN thick = CreatePen(PS_SOLID, std::max(4, s / 4), disabled ? ink : RGB(255, 230, 0));
      SelectObject(dc, thick);
      MoveToEx(dc, X(.25), Y(.7), nullptr);
      LineTo(dc, X(.75), Y(.35));
      SelectObject(dc, pen);
      DeleteObject(thick);
      break;
    }
    case IDC_DRAW_MARKER: {
      RECT m{X(.16), Y(.34), X(.84), Y(.66)};
      FillRect(dc, &m, yellow);
      MoveToEx(dc, X(.24), Y(.5), nullptr);
      LineTo(dc, X(.76), Y(.5));
      break;
    }
    case IDC_DRAW_FILL: {
      SelectObject(dc, red_brush);
      const POINT drop[] = {{X(.5), Y(.18)}, {X(.72), Y(.55)}, {X(.62), Y(.78)}, {X(.38), Y(.78)}, {X(.28), Y(.55)}};
      Polygon(dc, drop, 5);
      break;
    }
    case IDC_DRAW_WATERMARK: {
      Rectangle(dc, X(.18), Y(.24), X(.82), Y(.76));
      HBRUSH blue = CreateSolidBrush(disabled ? ink : RGB(60, 130, 220));
      SelectObject(dc, blue);
      const POINT hill[] = {{X(.24), Y(.7)}, {X(.44), Y(.42)}, {X(.58), Y(.58)}, {X(.66), Y(.5)}, {X(.76), Y(.7)}};
      Polygon(dc, hill, 5);
      SelectObject(dc, GetStockObject(NULL_BRUSH));
      DeleteObject(blue);
      break;
    }
    case IDC_DRAW_EXPAND: text(L"\u21D4", ink, s * 2 / 3, false); break;
    case IDC_DRAW_DELETE: {
      HPEN x = CreatePen(PS_SOLID, std::max(2, s / 9), red);
      SelectObject(dc, x);
      MoveToEx(dc, X(.28), Y(.28), nullptr);
      LineTo(dc, X(.72), Y(.72));
      MoveToEx(dc, X(.72), Y(.28), nullptr);
      LineTo(dc, X(.28), Y(.72));
      SelectObject(dc, pen);
      DeleteObject(x);
      break;
    }
    case IDC_DRAW_UNDO: text(L"\u21B6", ink, s * 2 / 3, true); break;
    case IDC_DRAW_REDO: text(L"\u21B7", ink, s * 2 / 3, true); break;
    case IDC_DRAW_ZOOM_IN: {
      Ellipse(dc, X(.2), Y(.2), X(.64), Y(.64));
      MoveToEx(dc, X(.6), Y(.6), nullptr);
      LineTo(dc, X(.8), Y(.8));
      MoveToEx(dc, X(.3), Y(.42), nullptr);
      LineTo(dc, X(.54), Y(.42));
      MoveToEx(dc, X(.42), Y(.3), nullptr);
      LineTo(dc, X(.42), Y(.54));
      break;
    }
    case IDC_DRAW_ACTUAL: text(L"1:1", ink, s * 2 / 5, true); break;
    case IDC_DRAW_FIT: {
      const POINT c1[] = {{X(.22), Y(.4)}, {X(.22), Y(.22)}, {X(.4), Y(.22)}};
      const POINT c2[] = {{X(.6), Y(.22)}, {X(.78), Y(.22)}, {X(.78), Y(.4)}};
      const POINT c3[] = {{X(.78), Y(.6)}, {X(.78), Y(.78)}, {X(.6), Y(.78)}};
      const POINT c4[] = {{X(.4), Y(.78)}, {X(.22), Y(.78)}, {X(.22), Y(.6)}};
      Polyline(dc, c1, 3), Polyline(dc, c2, 3), Polyline(dc, c3, 3), Polyline(dc, c4, 3);
      break;
    }
    default: break;
  }
  // The originals go back first so none of the deleted objects is still selected in the device
  // context.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(pen);
  DeleteObject(red_pen);
  DeleteObject(red_brush);
  DeleteObject(yellow);
}

}  // namespace cv::draw
