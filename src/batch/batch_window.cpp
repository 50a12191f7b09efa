/*
 * Base of the batch tools' windows: a modal dialog with a thumbnail list, Add, Remove and Edit
 * buttons, a tip and a progress row, while subclasses supply the right-hand buttons, an options
 * band above the buttons and the Ctrl+S action. ShowModal installs a thread message-filter hook
 * that finds the window through the global g_active, so Ctrl+S reaches the one batch window that
 * is running. Long work is bracketed by BeginProgress, one StepProgress per item and EndProgress,
 * which disables the other controls, pumps messages between steps and afterwards restores the
 * controls and calls Refresh and ListChanged. Editing hides the window while the host's editor
 * runs and reloads the thumbnail only when the file's write time changed.
 */
#include "batch/batch_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>

#include "common/file_dialogs.h"
#include "common/dpi.h"
#include "common/message_pump.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "core/batch/image_list.h"
#include "resources/dialog_ids.h"

namespace cv::batch {
namespace {

// One-shot timer that brings the window's own popup to the front after the disabled window is
// activated; OnTimer kills it on its first tick.
constexpr UINT_PTR kForegroundTimer = 1;
// Set and cleared by ShowModal, and cleared by the destructor, so the hook does not reach a
// destroyed window.
BatchWindow* g_active = nullptr;  // the batch window whose keys the filter watches


FILETIME WriteTime(const std::u16string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // An all-zero FILETIME stands for a missing or unreadable file; EditCommand compares two of
  // these, so a file that vanishes during editing also counts as changed.
  if (!GetFileAttributesExW(win::W(path.c_str()), GetFileExInfoStandard, &data)) return FILETIME{};
  return data.ftLastWriteTime;
}

// The "created" box: the message, its folder check box, OK.
class CreatedBox final : public win::Dialog {
 public:
  // Holds the message text and the initial state of the open-folder check box; open_folder() gives
  // the state at closing.
  CreatedBox(std::wstring text, bool open_folder) : text_(std::move(text)), open_folder_(open_folder) {}
  bool open_folder() const { return open_folder_; }

 protected:
  bool OnInit() override {
    SendDlgItemMessageW(hwnd(), IDC_DONE_ICON, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_INFORMATION)), 0);
    SetText(IDC_DONE_TEXT, text_);
    SetChecked(IDC_DONE_OPEN_FOLDER, open_folder_);
    // Room for every line of the text: the box grows downwards.
    HWND label = Item(IDC_DONE_TEXT);
    RECT r;
    GetWindowRect(label, &r);
    // Turns the label's screen rectangle into dialog client coordinates, which SetWindowPos
    // expects for child windows.
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    // Measures the text at the label's width and font; DT_CALCRECT only fills need.bottom and
    // draws nothing.
    RECT need{0, 0, r.right - r.left, 0};
    DrawTextW(dc, text_.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    // Extra lines also get a little space before the check box.
    const int grow = need.bottom > r.bottom - r.top ? need.bottom - (r.bottom - r.top) + win::Scale(6) : 0;
    // For a label 40 pixels high whose text needs 70, grow is 30 plus 6 scaled pixels: the label
    // becomes 70 high, the check box and OK move down by grow, and the box grows by the same
    // amount.
    if (grow > 0) {
      SetWindowPos(label, nullptr, 0, 0, r.right - r.left, need.bottom, SWP_NOMOVE | SWP_NOZORDER);
      for (int id : {IDC_DONE_OPEN_FOLDER, IDOK}) {
        RECT c;
        GetWindowRect(Item(id), &c);
        MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&c), 2);
        SetWindowPos(Item(id), nullptr, c.left, c.top + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      }
      RECT w;
      GetWindowRect(hwnd(), &w);
      SetWindowPos(hwnd(), nullptr, 0, 0, w.right - w.left, w.bottom - w.top + grow, SWP_NOMOVE | SWP_NOZORDER);
    }
    // Centred only after any growth, so the final size is used.
    PlaceCentred(GetWindow(hwnd(), GW_OWNER), nullptr);
    return true;
  }
  bool OnOk() override {
    open_folder_ = Checked(IDC_DONE_OPEN_FOLDER);
    return true;
  }
  bool OnCommand(int id, int, HWND) override {
    // Esc also keeps the tick, so ShowCreated stores it whichever way the box ends; returning
    // false leaves the closing itself to the dialog.
    if (id == IDCANCEL) open_folder_ = Checked(IDC_DONE_OPEN_FOLDER);
    return false;
  }

 private:
  std::wstring text_;
  bool open_folder_;
};

}  // namespace

BatchWindow::BatchWindow(BatchHost& host, const wchar_t* window_class, int template_id, int min_width, int height,
                         TextId loading_label, TextId tip)
    : host_(host),
      window_class_(window_class),
      template_id_(template_id),
      min_width_(min_width),
      height_(height),
      loading_label_(loading_label),
      tip_(tip) {}

BatchWindow::~BatchWindow() {
  // Unhooks here too in case the window is destroyed while the hook is still installed.
  if (key_filter_) UnhookWindowsHookEx(key_filter_);
  if (g_active == this) g_active = nullptr;
}

void BatchWindow::ShowModal(HWND owner) {
  RegisterDialogClass(window_class_, GetSysColorBrush(COLOR_BTNFACE));
  // The hook reads g_active for every message it filters, so it must be set before the hook goes
  // in.
  g_active = this;
  key_filter_ = SetWindowsHookExW(WH_MSGFILTER, KeyFilter, nullptr, GetCurrentThreadId());
  RunModal(owner, template_id_);
  // Removed again after the loop ends, so Ctrl+S in other windows of this thread is no longer
  // caught.
  if (key_filter_) UnhookWindowsHookEx(key_filter_);
  key_filter_ = nullptr;
  g_active = nullptr;
}

// Ctrl+S anywhere in the window runs its action (the dialog manager would give the key to the
// focused control, which has no use for it).
LRESULT CALLBACK BatchWindow::KeyFilter(int code, WPARAM wp, LPARAM lp) {
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  // Acts only for code >= 0; GetKeyState is negative while Ctrl is down. The key must go to this
  // window or one of its children, and nothing happens while work runs.
  if (code >= 0 && g_active && g_active->hwnd() && m->message == WM_KEYDOWN && m->wParam == 'S' &&
      GetKeyState(VK_CONTROL) < 0 && (m->hwnd == g_active->hwnd() || IsChild(g_active->hwnd(), m->hwnd)) &&
      !g_active->working_) {
    g_active->Action();
    // TRUE ends the key's processing, so the focused control never receives it.
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

bool BatchWindow::OnInit() {
  caption_ = Text(0);
  {
    // The template's title is kept so StepProgress can put the percentage before it and
    // EndProgress can restore it.
    wchar_t title[256] = L"";
    GetWindowTextW(hwnd(), title, 256);
    caption_ = title;
  }
  // Resource 1 of the program's own module is both the large and the small window icon.
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  // A placeholder size; LayOut gives the list its real place.
  RECT rect{0, 0, 10, 10};
  list_.Create(hwnd(), IDC_BATCH_LIST, rect);
  // Every list change refreshes the frame caption, tip and buttons and then lets the subclass
  // react; Delete and the edit gesture in the list run the same commands as the buttons.
  list_.on_changed = [this] {
    Refresh();
    ListChanged();
  };
  list_.on_delete = [this] { RemoveCommand(); };
  list_.on_edit = [this] { EditCommand(); };
  // The size follows the owner's monitor; centred on it.
  HMONITOR monitor = MonitorFromWindow(GetWindow(hwnd(), GW_OWNER), MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{sizeof(mi)};
  GetMonitorInfoW(monitor, &mi);
  const int monitor_width = mi.rcMonitor.right - mi.rcMonitor.left;
  // The width comes from the width of the owner's monitor and the scaled minimum; the height is
  // the scaled template value, and the window is centred in the monitor's work area.
  const int width = BatchWindowWidth(monitor_width, win::Scale(min_width_));
  const int height = win::Scale(height_);
  const RECT& work = mi.rcWork;
  SetWindowPos(hwnd(), nullptr, work.left + (work.right - work.left - width) / 2,
               work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER);
  LayOut();
  Refresh();
  SetFocus(Item(IDC_BATCH_ADD));
  // Focus has just been put on Add; in the WM_INITDIALOG convention, false keeps it there.
  return false;
}

// Lays out from the bottom up: the button row along the bottom edge, the subclass's options band
// above it, then the frame and the list filling what remains; buttons keep their template sizes.
void BatchWindow::LayOut() {
  RECT client;
  GetClientRect(hwnd(), &client);
  const int w = client.right;
  const int margin = win::Scale(8);
  const int gap = win::Scale(6);
  auto size_of = [&](int id) {
    RECT r;
    GetWindowRect(Item(id), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  const SIZE button = size_of(IDC_BATCH_ADD);
  const int buttons_top = client.bottom - margin - button.cy;
  int x = margin;
  for (int id : {IDC_BATCH_ADD, IDC_BATCH_REMOVE, IDC_BATCH_EDIT}) {
    const SIZE s = size_of(id);
    SetWindowPos(Item(id), nullptr, x, buttons_top, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    x += s.cx + gap;
  }
  // x already ends one gap past the last left button, so the text area starts two gaps after it.
  const int left_end = x + gap;
  int right = w - margin;
  // Placed from the right edge inwards; afterwards right is the inner edge of this group less one
  // gap.
  for (int id : RightButtons()) {
    const SIZE s = size_of(id);
    right -= s.cx;
    SetWindowPos(Item(id), nullptr, right, buttons_top, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    right -= gap;
  }
  // The tip and the progress row share the space between the two groups of buttons.
  const SIZE label = size_of(IDC_BATCH_PROGRESS_LABEL);
  // Tip and label are centred vertically on the button row.
  const int text_top = buttons_top + (button.cy - label.cy) / 2;
  SetWindowPos(Item(IDC_BATCH_TIP), nullptr, left_end, text_top, std::max(0, right - gap - left_end), label.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(Item(IDC_BATCH_PROGRESS_LABEL), nullptr, left_end, text_top, label.cx, label.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  const int bar_left = left_end + label.cx + gap;
  // The bar starts after the label, 3 scaled pixels inside the button height at top and bottom,
  // and stays at least 10 pixels wide when the buttons leave no room.
  SetWindowPos(Item(IDC_BATCH_PROGRESS), nullptr, bar_left, buttons_top + win::Scale(3),
               std::max(10, right - gap - bar_left), button.cy - win::Scale(6), SWP_NOZORDER | SWP_NOACTIVATE);
  const int options_top = LayOutOptions(buttons_top - gap, w);
  const int group_bottom = options_top - gap;
  SetWindowPos(Item(IDC_BATCH_GROUP), nullptr, margin, win::Scale(4), w - 2 * margin, group_bottom - win::Scale(4),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The list sits below the frame's title (4 plus 18 scaled pixels from the top) and 8 scaled
  // pixels inside the frame on each side and at the bottom.
  const int list_top = win::Scale(4) + win::Scale(18);
  SetWindowPos(list_.hwnd(), nullptr, margin + win::Scale(8), list_top, w - 2 * margin - win::Scale(16),
               group_bottom - list_top - win::Scale(8), SWP_NOZORDER | SWP_NOACTIVATE);
}

void BatchWindow::Refresh() {
  const int n = list_.count();
  // The frame's caption carries the image count.
  SetText(IDC_BATCH_GROUP, win::ToWide(ImageCountCaption(n)));
  Enable(IDC_BATCH_REMOVE, n > 0 && !working_);
  Enable(IDC_BATCH_EDIT, n > 0 && !working_);
  // The tip shows while it fits beside the buttons, there are images and no work runs.
  HWND tip = Item(IDC_BATCH_TIP);
  RECT r;
  GetClientRect(tip, &r);
  HDC dc = GetDC(tip);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(tip, WM_GETFONT, 0, 0)));
  const std::wstring text = win::UiText(tip_);
  SIZE extent{};
  // Measured in the control's own font; a tip wider than the control's client area is hidden
  // rather than shown clipped.
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(tip, dc);
  ShowWindow(tip, n > 0 && !working_ && extent.cx <= r.right ? SW_SHOWNA : SW_HIDE);
}

void BatchWindow::BeginProgress(TextId label, int steps, bool percent_in_caption) {
  working_ = true;
  list_.SetBusy(true);
  // At least one step, so the percentage in StepProgress never divides by zero.
  progress_steps_ = std::max(1, steps);
  progress_position_ = 0;
  percent_in_caption_ = percent_in_caption;
  SetText(IDC_BATCH_PROGRESS_LABEL, win::UiText(label));
  SendDlgItemMessageW(hwnd(), IDC_BATCH_PROGRESS, PBM_SETRANGE32, 0, progress_steps_);
  SendDlgItemMessageW(hwnd(), IDC_BATCH_PROGRESS, PBM_SETPOS, 0, 0);
  ShowWindow(Item(IDC_BATCH_TIP), SW_HIDE);
  ShowWindow(Item(IDC_BATCH_PROGRESS_LABEL), SW_SHOWNA);
  ShowWindow(Item(IDC_BATCH_PROGRESS), SW_SHOWNA);
  // Every child except the list and the progress pair is disabled; the list is only marked busy so
  // it still paints.
  for (HWND c = GetWindow(hwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (c != list_.hwnd() && c != Item(IDC_BATCH_PROGRESS) && c != Item(IDC_BATCH_PROGRESS_LABEL)) EnableWindow(c, FALSE);
  }
  // WM_SETCURSOR keeps this wait cursor while working_ is set.
  SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  UpdateWindow(hwnd());
}

void BatchWindow::StepProgress() {
  ++progress_position_;
  SendDlgItemMessageW(hwnd(), IDC_BATCH_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(progress_position_), 0);
  if (percent_in_caption_) {
    // Step 1 of 3 gives lround(33.33) = 33, so the caption reads "33%  " followed by the kept
    // title.
    const long percent = std::lround(progress_position_ * 100.0 / progress_steps_);
    SetWindowTextW(hwnd(), (std::to_wstring(percent) + L"%  " + caption_).c_str());
  }
  // Messages run between steps, which is why the commands and the drop handler check working_
  // themselves.
  win::ProcessPendingMessages();
}

void BatchWindow::EndProgress() {
  working_ = false;
  list_.SetBusy(false);
  ShowWindow(Item(IDC_BATCH_PROGRESS_LABEL), SW_HIDE);
  ShowWindow(Item(IDC_BATCH_PROGRESS), SW_HIDE);
  // Re-enables every child, even ones that were disabled before; Refresh then disables Remove and
  // Edit again for an empty list.
  for (HWND c = GetWindow(hwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) EnableWindow(c, TRUE);
  SetWindowTextW(hwnd(), caption_.c_str());
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  Refresh();
  ListChanged();
}

void BatchWindow::AddFiles(std::vector<std::u16string> chosen) {
  // FilesToAdd decides which chosen paths are added; when none remain, no progress row appears.
  const std::vector<std::u16string> files = FilesToAdd(std::move(chosen));
  if (files.empty()) return;
  BeginProgress(loading_label_, static_cast<int>(files.size()), false);
  for (const auto& path : files) {
    list_.Add(path);
    StepProgress();
  }
  EndProgress();
}

void BatchWindow::AddCommand() {
  auto& s = settings();
  std::wstring start = win::ToWide(s.Get(prog::lastSaveAsPath));
  if (!win::FolderExists(start)) start = win::ShellFolder(CSIDL_DESKTOPDIRECTORY);
  win::FileDialogOptions o{hwnd(), win::ToWide(ImageListFilter()), start};
  std::vector<std::u16string> chosen;
  for (const auto& path : win::AskOpenFiles(o)) chosen.push_back(win::ToU16(path));
  // Sorted so files are added in name order and the first one names the folder to remember.
  std::sort(chosen.begin(), chosen.end());
  if (!chosen.empty()) {
    const std::u16string& f = chosen.front();
    // The first file's folder with its trailing backslash; with no backslash, find_last_of gives
    // npos and npos + 1 wraps to 0, so an empty string is stored.
    s.Set(prog::lastSaveAsPath, f.substr(0, f.find_last_of(u'\\') + 1));
  }
  AddFiles(std::move(chosen));
}

void BatchWindow::RemoveCommand() {
  // Needed because the list's Delete key calls here directly, not through the disabled button.
  if (working_) return;
  list_.RemoveSelected();
}

void BatchWindow::EditCommand() {
  if (working_) return;
  // Only the first selected image is edited; nothing happens without a selection.
  const int index = list_.FirstSelected();
  if (index < 0) return;
  const std::u16string path = list_.Paths()[static_cast<size_t>(index)];
  const FILETIME before = WriteTime(path);
  // Hidden while the host's editor runs; EditFile returns only after the editor is closed.
  ShowWindow(hwnd(), SW_HIDE);
  host_.EditFile(path);
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  win::WaitProcessingMessages(150);
  const FILETIME after = WriteTime(path);
  // Any difference in the last write time, later or earlier, reloads that thumbnail and tells the
  // subclass.
  if (CompareFileTime(&before, &after) != 0) {
    list_.Reload(index);
    ListChanged();
  }
}

void BatchWindow::ShowCreated(const std::u16string& path, const std::vector<std::u16string>& skipped) {
  // Only the file name after the last slash or backslash appears in the message.
  const size_t slash = path.find_last_of(u"\\/");
  std::wstring text = win::FormatUiText(TextId::kCreatedSuccessfully,
                                        {win::ToWide(slash == std::u16string::npos ? path : path.substr(slash + 1))});
  if (!skipped.empty()) {
    // Skipped images add a count line and then one line per name.
    text += L"\r\n\r\n" + win::FormatUiText(TextId::kImagesSkipped, {std::to_wstring(skipped.size())});
    for (const auto& s : skipped) text += L"\r\n" + win::ToWide(s);
  }
  CreatedBox box(text, settings().Get(prog::ScanOpenFolder));
  const INT_PTR answer = box.RunModal(hwnd(), IDD_BATCH_DONE);
  // The tick is stored however the box ends, but the folder opens only on OK and when the file
  // still exists.
  settings().Set(prog::ScanOpenFolder, box.open_folder());
  if (answer == IDOK && box.open_folder() && GetFileAttributesW(win::W(path.c_str())) != INVALID_FILE_ATTRIBUTES) {
    win::ShowFileInFolder(path);
  }
}

bool BatchWindow::OnCommand(int id, int code, HWND) {
  // Only button clicks are handled here.
  if (code != BN_CLICKED) return false;
  switch (id) {
    case IDC_BATCH_ADD:
      AddCommand();
      return true;
    case IDC_BATCH_REMOVE:
      RemoveCommand();
      return true;
    case IDC_BATCH_EDIT:
      EditCommand();
      return true;
    case IDCANCEL:
      return working_;  // Esc does nothing while the work runs
    default:
      return false;
  }
}

INT_PTR BatchWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_DROPFILES: {
      HDROP drop = reinterpret_cast<HDROP>(wp);
      std::vector<std::u16string> files;
      // 0xFFFFFFFF as the index asks for the number of dropped files.
      const UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        // A call without a buffer gives the name length without the terminator, hence the +1; the
        // string is trimmed back to that length afterwards.
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size()));
        name.resize(std::wcslen(name.c_str()));
        files.push_back(win::ToU16(name));
      }
      // Drop data is freed before the possibly long AddFiles; drops while work runs are discarded.
      DragFinish(drop);
      if (!working_) AddFiles(std::move(files));
      handled = true;
      return 0;
    }
    case WM_NCACTIVATE:
      // Activated from behind one of its own dialogs: that dialog comes to the front.
      if (wp && !IsWindowEnabled(hwnd())) SetTimer(hwnd(), kForegroundTimer, 30, nullptr);
      return 0;
    case WM_SETCURSOR:
      // Keeps the wait cursor over the window during work, instead of the cursor the control under
      // the mouse would set.
      if (working_) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        handled = true;
        return TRUE;
      }
      return 0;
    default:
      return 0;
  }
}

void BatchWindow::OnTimer(UINT_PTR id) {
  if (id != kForegroundTimer) return;
  KillTimer(hwnd(), kForegroundTimer);
  // GetLastActivePopup gives the window itself when it has no popup; then nothing is brought
  // forward, nor while the window is hidden, as during editing.
  HWND popup = GetLastActivePopup(hwnd());
  if (popup && popup != hwnd() && IsWindowVisible(hwnd())) SetForegroundWindow(popup);
}

}  // namespace cv::batch
