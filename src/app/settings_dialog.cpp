/*
 * Runs the program's settings dialog: a tab control over nine child pages made from separate
 * templates, whose controls are all reached through Ctl, which searches the pages and then the
 * dialog itself. Opening fills a SettingsForm from the stored settings, pushes it into the
 * controls with FormToControls and applies the visibility and placement rules in UpdateRules,
 * which each relevant click or edit runs again. OK reads the controls back into a form, lets
 * CommitSettingsForm check and store it, and either shows the failure on its tab or passes the
 * changes to the host's ApplySettings. The file also holds the startup shortcut, the collapsed
 * bar's options dialog and the folder and colour pickers, whose custom colours are kept in the
 * settings.
 */
#include "app/settings_dialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cwchar>

#include "app/command_table.h"
#include "app/folder_browser.h"
#include "app/hotkey_dialog.h"
#include "app/template_dialog.h"
#include "common/file_dialogs.h"
#include "common/dpi.h"
#include "common/hints.h"
#include "common/image_strip.h"
#include "common/input_box.h"
#include "common/message_box.h"
#include "common/process.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "core/app/custom_colours.h"
#include "core/output/file_naming.h"
#include "core/output/save_formats.h"
#include "core/output/template_list.h"
#include "core/output/text_edit.h"
#include "core/settings/settings_keys.h"
#include "output/pdf_options_dialog.h"
#include "resources/dialog_ids.h"

namespace cv::app {

namespace {

using List = std::vector<std::u16string>;

// Indexed by tab number, the same numbers SettingsTab casts to; templates, captions and the pages_
// array must stay in that one order.
constexpr std::array<int, kSettingsTabCount> kPageTemplates{
    IDD_SETTINGS_TOOLBAR, IDD_SETTINGS_CAPTURE, IDD_SETTINGS_HOTKEYS, IDD_SETTINGS_FILE_NAME, IDD_SETTINGS_AUTO_SAVE,
    IDD_SETTINGS_FTP,     IDD_SETTINGS_PRINT,   IDD_SETTINGS_EDITOR,  IDD_SETTINGS_OTHER};
constexpr std::array<TextId, kSettingsTabCount> kTabCaptions{
    TextId::kSettingsTabToolbar,  TextId::kSettingsTabCapture, TextId::kSettingsTabHotkeys,
    TextId::kSettingsTabFileName, TextId::kSettingsTabAutoSave, TextId::kSettingsTabFtp,
    TextId::kPrint,    TextId::kSettingsTabEditor,  TextId::kSettingsTabOther};

// A UI string in the UTF-16 form the form's lists use.
std::u16string T(TextId id) { return win::ToU16(win::UiText(id)); }

// The commands behind the eight optional buttons, in the order of their check boxes.
constexpr std::array<Command, kOptionalButtonCount> kOptionalCommands{
    kCmdOpenFile, kCmdFixed, kCmdRecorder, kCmdMagnifier, kCmdPicker, kCmdCrosshair, kCmdRuler, kCmdRepeat};

// The controls of the format row, which the FTP tab borrows from the auto-save tab.
constexpr std::array<int, 12> kFormatRow{IDC_SET_FORMAT_LABEL, IDC_SET_FORMAT, IDC_SET_QUALITY_LABEL, IDC_SET_BMP,
                                         IDC_SET_GIF,          IDC_SET_JPEG,   IDC_SET_PNG,           IDC_SET_TIF,
                                         IDC_SET_GREY,         IDC_SET_PDF_SETUP, IDC_SET_SUBSAMPLING_LABEL,
                                         IDC_SET_SUBSAMPLING};
// Indexed by the format number 0..4 that UpdateFormatRow gets from FormatSettingFromIndex, so BMP,
// GIF, JPEG, PNG and TIFF must stay in this order.
constexpr std::array<int, 5> kQualityBoxes{IDC_SET_BMP, IDC_SET_GIF, IDC_SET_JPEG, IDC_SET_PNG, IDC_SET_TIF};
// How far, in dialog units, the folder and FTP blocks move down while the JPEG subsampling row
// shows.
constexpr int kSubsamplingRowDlu = 16;
// Height in dialog units of the counter row; the file-name hints move up by it when the counter is
// hidden.
constexpr int kCounterRowDlu = 18;
// The password box shows this instead of a stored password.
constexpr wchar_t kPasswordPlaceholder[] = L"\x25CF\x25CF\x25CF\x25CF\x25CF\x25CF\x25CF\x25CF";

// Decimal text of each value, in the given order, for the fixed combo lists.
List Numbers(std::initializer_list<int> values) {
  List out;
  for (int v : values) out.push_back(win::ToU16(std::to_wstring(v)));
  return out;
}

std::wstring Wide(std::u16string_view s) { return win::ToWide(s); }

// Local date as eight zero-padded digits, year then month then day; month 3 and day 7 end in 0307.
std::u16string Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t text[16];
  swprintf(text, 16, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return win::ToU16(text);
}

// True for empty text and for text TrimBlanks reduces to nothing.
bool IsBlank(std::u16string_view text) { return output_text::TrimBlanks(text).empty(); }

constexpr wchar_t kShortcutName[] = L"Corvane Capture.lnk";

// Controls whose place the rules change: the folder block, the FTP block, the file-name hints and
// the new-day box. The ranges rely on each block's ids being consecutive.
bool IsMovingControl(int id) {
  return (id >= IDC_SET_FOLDER_LABEL && id <= IDC_SET_FOLDER_HINT_LAST) ||
         (id >= IDC_SET_FTP_SERVER_LABEL && id <= IDC_SET_FTP_URL_TAIL) ||
         (id >= IDC_SET_NAME_HINT_FIRST && id <= IDC_SET_NAME_HINT_LAST) || id == IDC_SET_NEW_DAY;
}

}  // namespace

// ---- The start-up shortcut -------------------------------------------------------------------

bool TSettingsWin::StartupShortcutExists() {
  // Both the user's and the common startup folder count; a folder that cannot be resolved is
  // skipped.
  for (int csidl : {CSIDL_STARTUP, CSIDL_COMMON_STARTUP}) {
    const std::wstring folder = win::ShellFolder(csidl, true);
    if (!folder.empty() && win::FileExists(folder + kShortcutName)) return true;
  }
  return false;
}

// Turning off deletes the shortcut from both startup folders; turning on writes it only into the
// user's, so a common shortcut can be removed here but is not created.
void TSettingsWin::SetStartupShortcut(bool on) {
  if (!on) {
    for (int csidl : {CSIDL_STARTUP, CSIDL_COMMON_STARTUP}) {
      const std::wstring folder = win::ShellFolder(csidl, true);
      if (!folder.empty()) DeleteFileW((folder + kShortcutName).c_str());
    }
    return;
  }
  const std::wstring folder = win::ShellFolder(CSIDL_STARTUP, true);
  if (folder.empty()) return;
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring working(program);
  // Working directory is the program's folder, trailing backslash kept.
  working.erase(working.find_last_of(L'\\') + 1);
  // CoUninitialize is called only when CoInitialize succeeded, which includes S_FALSE for a thread
  // already initialised, so the calls stay balanced.
  const HRESULT init = CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    link->SetPath(program);
    link->SetArguments(L"-Silent");
    link->SetDescription(L"Corvane Capture");
    link->SetWorkingDirectory(working.c_str());
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      file->Save((folder + kShortcutName).c_str(), TRUE);
      file->Release();
    }
    link->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
}

// ---- The dialog ------------------------------------------------------------------------------

TSettingsWin::TSettingsWin(SettingsHost& host, SettingsOpening mode, int remembered_tab)
    : host_(host), mode_(mode), remembered_tab_(remembered_tab) {}

// The brush and the bold font come from OnInit and are owned by the dialog until here.
TSettingsWin::~TSettingsWin() {
  if (bold_font_) DeleteObject(bold_font_);
  if (white_) DeleteObject(white_);
}

// center_on_ must be set before RunModal, because OnInit reads it. Hotkeys are re-registered after
// the dialog closes, OK or Cancel, when a binding changed or a key entry suspended them.
bool TSettingsWin::ShowModal(HWND owner, HWND center_on) {
  center_on_ = center_on;
  const bool ok = RunModal(owner, IDD_SETTINGS) == IDOK;
  if (hotkeys_changed_ || hotkey_entry_used_) host_.ResumeHotkeys();
  return ok;
}

bool TSettingsWin::Create(HWND owner) { return CreateModeless(owner, IDD_SETTINGS); }

// Callbacks through which FillSettingsForm, ResetSettingsTab and CommitSettingsForm reach folders,
// files, the startup shortcut and the user.
SettingsFormServices TSettingsWin::Services() {
  SettingsFormServices s;
  s.folder_exists = [](const std::u16string& f) { return win::FolderExists(Wide(f)); };
  s.create_folder = [](const std::u16string& f) { return win::MakeFolderPath(Wide(f)); };
  s.file_exists = [](const std::u16string& f) { return win::FileExists(Wide(f)); };
  s.expand_macros = [](const std::u16string& f) {
    return ExpandFolderMacros(f, win::CurrentKnownFolders(), win::CurrentUserIdentity());
  };
  s.shortcut_exists = [] { return StartupShortcutExists(); };
  // The auto-save tab is brought forward first, so the folder box is in view while the question is
  // asked; only OK counts as yes.
  s.confirm_create_folder = [this](const std::u16string& f) {
    ShowTab(static_cast<int>(SettingsTab::kAutoSave));
    return win::ShowMessage(hwnd(), win::FormatUiText(TextId::kCreateOutputFolderQuestion, {Wide(f)}),
                            win::MessageIcon::kConfirmation, win::MessageButtons::kOkCancel) == win::MessageResult::kOk;
  };
  // The date and the system dpi are captured at each call of Services.
  s.today = Today();
  s.screen_dpi = win::SystemDpi();
  s.support_bmp = host_.Settings().ini.supportBmp;
  return s;
}

// The first page holding the id wins, so ids must be unique across pages; the format row's
// controls are found on whichever page they were moved to. Ids on no page, like the tabs or OK,
// come from the dialog itself.
HWND TSettingsWin::Ctl(int id) const {
  for (HWND page : pages_) {
    if (!page) continue;
    if (HWND h = GetDlgItem(page, id)) return h;
  }
  return GetDlgItem(hwnd(), id);
}

bool TSettingsWin::Chk(int id) const { return SendMessageW(Ctl(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void TSettingsWin::SetChk(int id, bool on) { SendMessageW(Ctl(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

// A buffer of length + 1 leaves room for the terminator; the string is then cut back to the
// reported length.
std::u16string TSettingsWin::Txt(int id) const {
  HWND h = Ctl(id);
  const int length = GetWindowTextLengthW(h);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(h, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return win::ToU16(text);
}

void TSettingsWin::SetTxt(int id, std::u16string_view text) { SetWindowTextW(Ctl(id), Wide(text).c_str()); }
int TSettingsWin::Cur(int id) const { return static_cast<int>(SendMessageW(Ctl(id), CB_GETCURSEL, 0, 0)); }
// An index of -1 clears the selection.
void TSettingsWin::SetCur(int id, int index) { SendMessageW(Ctl(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

// The list is cleared first, so a refill replaces its items rather than adding to them.
void TSettingsWin::FillList(int id, const List& items) {
  HWND h = Ctl(id);
  SendMessageW(h, CB_RESETCONTENT, 0, 0);
  for (const auto& item : items) SendMessageW(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
}

void TSettingsWin::Show(int id, bool on) { ShowWindow(Ctl(id), on ? SW_SHOWNA : SW_HIDE); }

// Moves a control to its template position plus an offset in dialog units, converted with the
// first page's font; a control not in origins_ stays put. Offsets are measured from the template,
// not added up, so a later call with 0 puts it back. E.g. dy 16 puts a control recorded at y 200
// at 200 plus 16 units in pixels.
void TSettingsWin::Place(int id, int dx, int dy) {
  auto it = origins_.find(id);
  if (it == origins_.end()) return;
  RECT d{0, 0, dx, dy};
  MapDialogRect(pages_[0], &d);
  SetWindowPos(Ctl(id), nullptr, it->second.x + d.right, it->second.y + d.bottom, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Tabs are inserted first; the tab control's display area, in dialog client coordinates, then
// sizes every page. Each page is a child dialog whose PageProc receives this pointer.
void TSettingsWin::CreatePages() {
  tabs_ = Item(IDC_SET_TABS);
  for (int i = 0; i < kSettingsTabCount; ++i) {
    const std::wstring caption = win::UiText(kTabCaptions[static_cast<size_t>(i)]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  RECT area;
  GetWindowRect(tabs_, &area);
  // A RECT is mapped as its two corner points.
  MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&area), 2);
  // FALSE turns the tab control's window rectangle into the display area below the tabs.
  SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (int i = 0; i < kSettingsTabCount; ++i) {
    HWND page = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kPageTemplates[static_cast<size_t>(i)]),
                                   hwnd(), PageProc, reinterpret_cast<LPARAM>(this));
    pages_[static_cast<size_t>(i)] = page;
    SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE);
    // The template positions of the controls that move with the rules.
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(child);
      // Positions are recorded before any rule moves a control, so Place always measures from the
      // template.
      if (!IsMovingControl(id)) continue;
      RECT r;
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
      origins_[id] = POINT{r.left, r.top};
    }
  }
}

// WM_INITDIALOG stores the dialog pointer in DWLP_USER; messages that come before it find no
// pointer and are left to the default handling.
INT_PTR CALLBACK TSettingsWin::PageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(page, DWLP_USER, lp);
    return FALSE;
  }
  auto* self = reinterpret_cast<TSettingsWin*>(GetWindowLongPtrW(page, DWLP_USER));
  if (!self) return FALSE;
  try {
    if (msg == WM_COMMAND) {
      // Page commands go to the dialog's single OnCommand, so the ids of all pages share one
      // space.
      return self->OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)) ? TRUE : FALSE;
    }
    bool handled = false;
    const INT_PTR result = self->PageMessage(msg, wp, lp, handled);
    if (!handled) return FALSE;
    // WM_CTLCOLOR* messages return the brush itself; other handled messages put their result in
    // DWLP_MSGRESULT and return TRUE, as a dialog procedure must.
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) return result;
    SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
    return TRUE;
  } catch (...) {
    // An exception does not leave the window procedure; the message then counts as unhandled.
    return FALSE;
  }
}

// Colours the hotkey fields, paints the owner-drawn icons and colour buttons, and turns the margin
// and gamma arrows into text steps; handled stays false for everything else.
INT_PTR TSettingsWin::PageMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_CTLCOLORSTATIC: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
      // Only the hotkey fields are coloured; other statics keep their default colours.
      if (id < IDC_SET_KEY_FIRST || id >= IDC_SET_KEY_FIRST + kHotkeyCount) return 0;
      const HotkeyBinding b = hotkeys_[static_cast<size_t>(id - IDC_SET_KEY_FIRST)];
      HDC dc = reinterpret_cast<HDC>(wp);
      // Blue text for a bound key, black for none, on the white brush.
      SetTextColor(dc, b.code != 0 ? RGB(0, 0, 255) : RGB(0, 0, 0));
      SetBkColor(dc, RGB(255, 255, 255));
      handled = true;
      return reinterpret_cast<INT_PTR>(white_);
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      const int id = static_cast<int>(item->CtlID);
      handled = true;
      // Optional-button icons, drawn centred from the panel's current image strip; e.g. a field 40
      // wide with 24-pixel images draws at left + 8.
      if (id >= IDC_SET_BUTTON_ICON_FIRST && id < IDC_SET_BUTTON_ICON_FIRST + kOptionalButtonCount) {
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        const win::ImageStrip* images = host_.ButtonImages();
        const CommandInfo* info = FindCommand(kOptionalCommands[static_cast<size_t>(id - IDC_SET_BUTTON_ICON_FIRST)]);
        if (images && info && info->image >= 0) {
          const int x = item->rcItem.left + (item->rcItem.right - item->rcItem.left - images->size()) / 2;
          const int y = item->rcItem.top + (item->rcItem.bottom - item->rcItem.top - images->size()) / 2;
          images->Draw(item->hDC, info->image, x, y);
        }
        return TRUE;
      }
      // The colour buttons are exactly the ids in colours_; other owner-drawn controls are
      // reported unhandled.
      auto it = colours_.find(id);
      if (it == colours_.end()) return FALSE;
      RECT r = item->rcItem;
      // BF_ADJUST shrinks r to inside the edge; the colour then fills one more pixel in.
      DrawEdge(item->hDC, &r, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
      InflateRect(&r, -1, -1);
      HBRUSH brush = CreateSolidBrush(it->second);
      FillRect(item->hDC, &r, brush);
      DeleteObject(brush);
      if (item->itemState & ODS_FOCUS) {
        // The focus rectangle sits one pixel inside the colour.
        InflateRect(&r, -1, -1);
        DrawFocusRect(item->hDC, &r);
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lp);
      if (header->code != UDN_DELTAPOS) return 0;
      const auto* change = reinterpret_cast<const NMUPDOWN*>(lp);
      const int id = static_cast<int>(header->idFrom);
      // Only the sign of the delta counts, so each arrow step moves the text by one step whatever
      // the up-down's acceleration.
      const double direction = change->iDelta > 0 ? 1.0 : -1.0;
      if (id >= IDC_SET_MARGIN_SPIN_FIRST && id < IDC_SET_MARGIN_SPIN_FIRST + kMarginCount) {
        // Spin and edit ids run in parallel, so the n-th margin spin steps the n-th margin box.
        StepNumber(IDC_SET_MARGIN_FIRST + (id - IDC_SET_MARGIN_SPIN_FIRST), direction * kMarginStep);
      } else if (id == IDC_SET_GAMMA_SPIN) {
        StepNumber(IDC_SET_GAMMA, direction * kGammaStep);
      } else {
        return 0;
      }
      handled = true;
      return TRUE;  // the arrows have no position of their own
    }
    default:
      return 0;
  }
}

// Order matters: resources, then the pages that Ctl searches, hints, lists, ranges and
// subclassing, then the form is filled, the dialog placed and the opening tab shown.
bool TSettingsWin::OnInit() {
  auto& settings = host_.Settings();
  white_ = CreateSolidBrush(RGB(255, 255, 255));
  win::FontSpec bold = win::FontSpecOf(win::UiFont::kDialog);
  bold.bold = true;
  bold_font_ = win::CreateUiFont(bold);

  CreatePages();
  // The hints of the small buttons and of the optional buttons' boxes.
  HWND tips = win::CreateHintWindow(hwnd());
  auto hint = [&](int id, const std::wstring& text) {
    HWND control = Ctl(id);
    win::AddHint(tips, GetParent(control), id, text.c_str());
  };
  hint(IDC_SET_AUTOHIDE_OPTIONS, win::UiText(TextId::kAutoHideOptionsHint));
  hint(IDC_SET_TEMPLATE_LIST, win::UiText(TextId::kEditTemplateListHint));
  hint(IDC_SET_SERIAL_RESET, win::UiText(TextId::kResetToOneHint));
  hint(IDC_SET_FOLDER_BROWSE, win::UiText(TextId::kChooseOutputFolderHint));
  hint(IDC_SET_PROGRAM_BROWSE, win::UiText(TextId::kChooseProgramHint));
  for (int i = 0; i < kOptionalButtonCount; ++i) {
    if (const CommandInfo* info = FindCommand(kOptionalCommands[static_cast<size_t>(i)])) {
      const std::wstring caption(info->caption);
      hint(IDC_SET_BUTTON_FIRST + i, caption);
      hint(IDC_SET_BUTTON_ICON_FIRST + i, caption);
    }
  }

  // The fixed lists.
  FillList(IDC_SET_DELAY, Numbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  FillList(IDC_SET_SCROLL, ScrollIntervals());
  // Index 0 is the screen's dpi and 1 custom; FormToControls, ControlsToForm and UpdateRules share
  // this mapping.
  FillList(IDC_SET_DPI_MODE, {T(TextId::kSameDpiAsScreen), T(TextId::kCustomDpi)});
  FillList(IDC_SET_DPI, Numbers({96, 120, 150, 200, 250, 300, 350, 400, 500, 600}));
  FillList(IDC_SET_CH_HOTKEY_USE, {T(TextId::kCrosshairHotkeyCloses), T(TextId::kCrosshairHotkeyPauses)});
  FillList(IDC_SET_FORMAT, FormatNames(settings.ini.supportBmp));
  // Index 0 is 256 colours and 1 true colour, matching the 24-bit flags of the form; PNG and TIFF
  // follow the same pattern.
  FillList(IDC_SET_BMP, {u"256", T(TextId::kTrueColour)});
  FillList(IDC_SET_GIF, GifColourNames());
  FillList(IDC_SET_JPEG, Numbers({30, 40, 50, 60, 70, 80, 90, 100}));
  FillList(IDC_SET_PNG, {u"256", T(TextId::kTrueColour)});
  FillList(IDC_SET_TIF, {u"256", T(TextId::kTrueColour)});
  FillList(IDC_SET_SUBSAMPLING, {T(TextId::kAutoSubsamplingOff), T(TextId::kAutoSubsamplingMedium), T(TextId::kAutoSubsamplingHigh)});
  FillList(IDC_SET_UNIT, {T(TextId::kInches), T(TextId::kUnitCentimetres)});
  FillList(IDC_SET_MAG_RATIO, {u"1.5", u"2.0", u"2.5", u"3.0", u"4.0"});
  // Index 9 is full screen, which UpdateRules tests by number.
  FillList(IDC_SET_MAG_SIZE, {u"100", u"200", u"300", u"400", u"500", u"600", u"700", u"800", u"900", T(TextId::kMagnifierFullScreen)});
  FillList(IDC_SET_MAG_SHAPE, {T(TextId::kModeRectangle), T(TextId::kCommandModeRounded), T(TextId::kCommandModeCircle), T(TextId::kShapeStrip)});
  FillList(IDC_SET_MAG_HAIR_TYPE, {T(TextId::kLinesHorizontal), T(TextId::kLinesVertical), T(TextId::kLinesBoth)});
  FillList(IDC_SET_CH_ZOOM, {u"2.0", u"3.0", u"4.0", u"5.0", u"6.0", u"7.0", u"8.0", u"9.0", u"10"});
  FillList(IDC_SET_CH_SIZE, {u"240", u"320", u"400", u"480"});
  // Index 3 is no lines, which UpdateRules tests by number.
  FillList(IDC_SET_CH_STYLE, {T(TextId::kLinesHorizontal), T(TextId::kLinesVertical), T(TextId::kLinesDouble), T(TextId::kLinesNone)});
  FillList(IDC_SET_PICKER_DEST, {T(TextId::kPickerShowInWindow), T(TextId::kPickerCopyRgb), T(TextId::kPickerCopyDecimal),
                                 T(TextId::kPickerCopyHex)});
  for (auto [spin, lo, hi] : {std::tuple{IDC_SET_FIXED_W_SPIN, 1, 10000}, std::tuple{IDC_SET_FIXED_H_SPIN, 1, 10000},
                              std::tuple{IDC_SET_SERIAL_SPIN, 1, 30000}}) {
    SendMessageW(Ctl(spin), UDM_SETRANGE32, static_cast<WPARAM>(lo), hi);
  }
  // Margin and gamma spins get 0..1000, but PageMessage handles their notifications and steps the
  // text, so their own positions are not used.
  for (int i = 0; i < kMarginCount; ++i) SendMessageW(Ctl(IDC_SET_MARGIN_SPIN_FIRST + i), UDM_SETRANGE32, 0, 1000);
  SendMessageW(Ctl(IDC_SET_GAMMA_SPIN), UDM_SETRANGE32, 0, 1000);
  // Up and Down in a margin or gamma box step it like the arrows beside it.
  for (int i = 0; i < kMarginCount; ++i) {
    // Subclass id 1 with this dialog as reference data; NumberBoxProc removes it on WM_NCDESTROY.
    SetWindowSubclass(Ctl(IDC_SET_MARGIN_FIRST + i), NumberBoxProc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  SetWindowSubclass(Ctl(IDC_SET_GAMMA), NumberBoxProc, 1, reinterpret_cast<DWORD_PTR>(this));
  // At most five characters in each fixed-size box.
  for (int id : {IDC_SET_FIXED_W, IDC_SET_FIXED_H}) SendMessageW(Ctl(id), EM_LIMITTEXT, 5, 0);
  // The placeholder is masked like typed text.
  SendMessageW(Ctl(IDC_SET_FTP_PASSWORD), EM_SETPASSWORDCHAR, L'*', 0);

  // The handle colour fields stand a little after the end of their box's caption.
  {
    HWND box = Ctl(IDC_SET_HANDLES);
    const std::u16string caption = Txt(IDC_SET_HANDLES);
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, Wide(caption).c_str(), static_cast<int>(caption.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    RECT r;
    GetWindowRect(box, &r);
    MapWindowPoints(nullptr, GetParent(box), reinterpret_cast<POINT*>(&r), 2);
    // Room for the check box glyph plus a small gap before the caption.
    const int glyph = GetSystemMetrics(SM_CXMENUCHECK) + win::Scale(4);
    // The first colour field starts 45 scaled pixels after the caption's end, each further field 7
    // scaled pixels after the one before; their tops are kept.
    int x = r.left + glyph + extent.cx + win::Scale(45);
    for (int id : {IDC_SET_HANDLES_COLOUR, IDC_SET_CANVAS_COLOUR}) {
      RECT field;
      GetWindowRect(Ctl(id), &field);
      MapWindowPoints(nullptr, GetParent(box), reinterpret_cast<POINT*>(&field), 2);
      SetWindowPos(Ctl(id), nullptr, x, field.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      x += field.right - field.left + win::Scale(7);
    }
  }

  // Fill from the settings (with the repairs that opening writes at once).
  const SettingsFormServices services = Services();
  // filled_ is kept as the base that ControlsToForm copies, so fields without a control pass
  // through to the commit unchanged.
  filled_ = FillSettingsForm(settings.program, services);
  bar_ = filled_.bar;
  // The startup box is usable only when at least one of the two startup folders resolves.
  EnableWindow(Ctl(IDC_SET_STARTUP), !win::ShellFolder(CSIDL_STARTUP, true).empty() ||
                                          !win::ShellFolder(CSIDL_COMMON_STARTUP, true).empty());
  FormToControls(filled_);
  // filled_flag_ stays false through the first fill, so change notifications during it run no
  // rules and propose no FTP address.
  filled_flag_ = true;

  // The size and the place: centred on the editor or the panel's monitor.
  RECT r;
  GetWindowRect(hwnd(), &r);
  RECT place = win::CentredWindowRect(GetWindow(hwnd(), GW_OWNER), center_on_, r.right - r.left, r.bottom - r.top);
  HMONITOR monitor = MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{sizeof(mi)};
  // On a monitor at most 600 pixels high the centred place is raised by 15 pixels.
  if (GetMonitorInfoW(monitor, &mi) && mi.rcMonitor.bottom - mi.rcMonitor.top <= 600) place.top -= 15;
  SetWindowPos(hwnd(), nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The opening tab and focus.
  ShowTab(OpeningTab(mode_, remembered_tab_));
  // Opened for auto-save, the destination box is ticked and the folder box gets the focus; each
  // path sets focus itself and returns false.
  if (mode_ == SettingsOpening::kAutoSave) {
    SetChk(IDC_SET_ACTIVATE_AUTO_SAVE, true);
    SetFocus(Ctl(IDC_SET_FOLDER));
    return false;
  }
  if (mode_ == SettingsOpening::kFtp) {
    SetFocus(Ctl(IDC_SET_FTP_SERVER));
    return false;
  }
  SetFocus(tabs_);
  return false;
}

// The index is first normalised with RememberedTab. Showing the auto-save tab is recorded for the
// commit; auto-save and FTP both take the shared format row onto their page before it is shown.
void TSettingsWin::ShowTab(int index) {
  index = RememberedTab(index);
  if (index == static_cast<int>(SettingsTab::kAutoSave)) {
    auto_save_seen_ = true;
    MoveFormatRow(index);
  } else if (index == static_cast<int>(SettingsTab::kFtp)) {
    MoveFormatRow(index);
  }
  SendMessageW(tabs_, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  for (int i = 0; i < kSettingsTabCount; ++i) {
    ShowWindow(pages_[static_cast<size_t>(i)], i == index ? SW_SHOW : SW_HIDE);
  }
  active_tab_ = index;
}

// Controls already on the target page are left where they are.
void TSettingsWin::MoveFormatRow(int page) {
  HWND target = pages_[static_cast<size_t>(page)];
  for (int id : kFormatRow) {
    HWND control = Ctl(id);
    if (control && GetParent(control) != target) SetParent(control, target);
  }
}

void TSettingsWin::FormToControls(const SettingsForm& f) {
  const bool bmp = host_.Settings().ini.supportBmp;
  (void)bmp;
  // Toolbar.
  SetChk(IDC_SET_STARTUP, f.startup);
  SetChk(IDC_SET_BIGGER, f.bigger_buttons);
  SetChk(IDC_SET_AUTOHIDE, f.auto_hide);
  // Each radio pair is set both ways, since BM_SETCHECK does not clear the other button of a
  // group.
  SetChk(IDC_SET_CLOSE_EXIT, !f.close_minimises);
  SetChk(IDC_SET_CLOSE_TRAY, f.close_minimises);
  SetChk(IDC_SET_DROP_EDITOR, !f.drop_to_viewer);
  SetChk(IDC_SET_DROP_VIEWER, f.drop_to_viewer);
  for (int i = 0; i < kOptionalButtonCount; ++i) SetChk(IDC_SET_BUTTON_FIRST + i, f.buttons[static_cast<size_t>(i)]);
  // Capture.
  SetChk(IDC_SET_MOUSE, f.mouse_pointer);
  SetChk(IDC_SET_COPY, f.copy_to_clipboard);
  SetCur(IDC_SET_DELAY, f.delay_index);
  SetCur(IDC_SET_SCROLL, f.scroll_index);
  SetChk(IDC_SET_SCREEN_ACTIVE, !f.all_screens);
  SetChk(IDC_SET_SCREEN_ALL, f.all_screens);
  SetTxt(IDC_SET_FIXED_W, win::ToU16(std::to_wstring(f.fixed_width)));
  SetTxt(IDC_SET_FIXED_H, win::ToU16(std::to_wstring(f.fixed_height)));
  SetCur(IDC_SET_DPI_MODE, f.screen_dpi ? 0 : 1);
  SetTxt(IDC_SET_DPI, f.dpi_text);
  SetChk(IDC_SET_256, f.convert_256);
  SetChk(IDC_SET_MAGNIFIER_HELPER, f.magnifier_helper);
  SetChk(IDC_SET_SOUND, f.sound);
  // Hotkeys.
  hotkeys_ = f.hotkeys;
  SetCur(IDC_SET_CH_HOTKEY_USE, f.crosshair_hotkey_pauses ? 1 : 0);
  UpdateHotkeyFields();
  // File name.
  FillList(IDC_SET_TEMPLATE, f.templates);
  SetTxt(IDC_SET_TEMPLATE, f.templ);
  SetTxt(IDC_SET_SERIAL, win::ToU16(std::to_wstring(f.serial)));
  SetChk(IDC_SET_NEW_DAY, f.reset_on_new_day);
  // Auto-save and the format row.
  SetCur(IDC_SET_FORMAT, f.format_index);
  SetCur(IDC_SET_BMP, f.bmp_24bit ? 1 : 0);
  SetCur(IDC_SET_GIF, f.gif_colours);
  SetTxt(IDC_SET_JPEG, f.jpeg_quality);
  SetCur(IDC_SET_PNG, f.png_24bit ? 1 : 0);
  SetCur(IDC_SET_TIF, f.tiff_24bit ? 1 : 0);
  SetChk(IDC_SET_GREY, f.grey);
  SetCur(IDC_SET_SUBSAMPLING, f.subsampling);
  SetTxt(IDC_SET_FOLDER, f.output_folder);
  SetChk(IDC_SET_SAVE_MESSAGE, f.save_message);
  SetChk(IDC_SET_SAVE_CLIPBOARD, f.save_to_clipboard);
  SetChk(IDC_SET_OPEN_FOLDER, f.open_folder);
  SetChk(IDC_SET_TO_PROGRAM, f.to_program);
  SetTxt(IDC_SET_PROGRAM, f.program);
  SetChk(IDC_SET_ACTIVATE_AUTO_SAVE, f.auto_save_destination);
  // FTP.
  const bool was_filled = filled_flag_;
  filled_flag_ = false;  // no address proposal while the boxes are filled
  SetTxt(IDC_SET_FTP_SERVER, f.ftp_server);
  SetTxt(IDC_SET_FTP_FOLDER, f.ftp_folder);
  SetTxt(IDC_SET_FTP_PORT, f.ftp_port);
  SetChk(IDC_SET_FTP_PASSIVE, f.ftp_passive);
  SetTxt(IDC_SET_FTP_USER, f.ftp_user);
  if (f.ftp_new_password) {
    SetTxt(IDC_SET_FTP_PASSWORD, *f.ftp_new_password);
  } else {
    // The stored password itself is not put in the box: only a new, unsaved one, the placeholder,
    // or empty text when none is stored.
    SetWindowTextW(Ctl(IDC_SET_FTP_PASSWORD), f.ftp_has_password ? kPasswordPlaceholder : L"");
  }
  // Whether the box's text is to be taken as the new password on OK.
  password_edited_ = f.ftp_new_password.has_value();
  SetChk(IDC_SET_FTP_SAVE_COPY, f.ftp_save_copy);
  SetChk(IDC_SET_FTP_COPY_URL, f.ftp_copy_url);
  SetChk(IDC_SET_FTP_OPEN_URL, f.ftp_open_url);
  SetTxt(IDC_SET_FTP_URL, f.ftp_url);
  filled_flag_ = was_filled;
  // Print.
  SetChk(IDC_SET_AUTO_PRINT, f.auto_print);
  for (int i = 0; i < kMarginCount; ++i) SetTxt(IDC_SET_MARGIN_FIRST + i, f.margins[static_cast<size_t>(i)]);
  margin_unit_ = f.margin_unit;
  // Positions 1..9 map onto nine consecutive radio ids; any other value leaves all of them
  // unchecked.
  for (int n = 1; n <= 9; ++n) SetChk(IDC_SET_POSITION_FIRST + n - 1, n == f.print_position);
  SetCur(IDC_SET_UNIT, f.margin_unit);
  SetTxt(IDC_SET_GAMMA, f.gamma);
  SetChk(IDC_SET_ORIENT_AUTO, f.orientation == 0);
  SetChk(IDC_SET_ORIENT_PORTRAIT, f.orientation == 1);
  SetChk(IDC_SET_ORIENT_LANDSCAPE, f.orientation == 2);
  SetChk(IDC_SET_FOOTER_USER, f.footer_user);
  SetChk(IDC_SET_FOOTER_PAGE, f.footer_page);
  SetChk(IDC_SET_FOOTER_DATE, f.footer_date);
  SetChk(IDC_SET_FOOTER_TIME, f.footer_time);
  // Editor.
  colours_[IDC_SET_EDITOR_BG] = static_cast<COLORREF>(f.editor_background) & 0xFFFFFF;
  SetChk(IDC_SET_CHESSBOARD, f.chessboard);
  SetChk(IDC_SET_WHEEL_ZOOM, f.wheel_zooms);
  SetChk(IDC_SET_WHEEL_SCROLL, !f.wheel_zooms);
  SetChk(IDC_SET_REMIND_SAVE, f.remind_save);
  SetChk(IDC_SET_CLOSE_AFTER_SAVE, f.close_after_save);
  SetChk(IDC_SET_CONFIRM_OVERWRITE, f.confirm_overwrite);
  SetChk(IDC_SET_KEEP_RECENT, f.keep_recent);
  SetChk(IDC_SET_CAPTURE_BUTTONS, f.capture_buttons);
  SetChk(IDC_SET_FULL_PATH, f.full_path);
  SetChk(IDC_SET_SEL_DRAG, f.drag_selection);
  SetChk(IDC_SET_ALT_DRAG, f.alt_drag);
  SetChk(IDC_SET_DIM, f.dim_selection);
  SetChk(IDC_SET_HANDLES, f.handles);
  colours_[IDC_SET_HANDLES_COLOUR] = static_cast<COLORREF>(f.handles_colour) & 0xFFFFFF;
  colours_[IDC_SET_CANVAS_COLOUR] = static_cast<COLORREF>(f.canvas_colour) & 0xFFFFFF;
  SetChk(IDC_SET_MIN_ON_W, f.minimise_on_w);
  // Other options.
  SetChk(IDC_SET_HIDE_RECORDING, f.hide_when_recording);
  SetCur(IDC_SET_MAG_RATIO, f.magnifier_ratio);
  SetCur(IDC_SET_MAG_SIZE, f.magnifier_size);
  SetCur(IDC_SET_MAG_SHAPE, f.magnifier_shape);
  SetChk(IDC_SET_MAG_SMOOTH, f.magnifier_smooth);
  SetChk(IDC_SET_MAG_NEGATIVE, f.magnifier_negative);
  SetChk(IDC_SET_MAG_BORDER, f.magnifier_border);
  SetChk(IDC_SET_MAG_HALF, f.magnifier_half);
  SetChk(IDC_SET_MAG_CROSSHAIR, f.magnifier_crosshair);
  SetChk(IDC_SET_MAG_THIN, f.magnifier_thin);
  SetCur(IDC_SET_MAG_HAIR_TYPE, f.magnifier_hair_item);
  SetChk(IDC_SET_MAG_PIXEL_MOVE, f.magnifier_pixel_move);
  SetChk(IDC_SET_MAG_SELECT_AREA, f.magnifier_select_area);
  SetCur(IDC_SET_CH_ZOOM, f.crosshair_zoom);
  SetCur(IDC_SET_CH_SIZE, f.crosshair_size);
  SetCur(IDC_SET_CH_STYLE, f.crosshair_style);
  colours_[IDC_SET_CH_COLOUR] = static_cast<COLORREF>(f.crosshair_colour) & 0xFFFFFF;
  SetChk(IDC_SET_CH_SMOOTH, f.crosshair_smooth);
  SetChk(IDC_SET_CH_MOUSE, f.crosshair_mouse);
  SetChk(IDC_SET_CH_THIN, f.crosshair_thin);
  SetCur(IDC_SET_PICKER_DEST, f.picker_dest);
  for (const auto& [id, colour] : colours_) InvalidateRect(Ctl(id), nullptr, TRUE);
  // Rules run once all controls hold their values, since they read one another.
  UpdateRules();
}

// Starts from filled_, so fields without a control keep the values they were opened with.
SettingsForm TSettingsWin::ControlsToForm() const {
  SettingsForm f = filled_;
  f.startup = Chk(IDC_SET_STARTUP);
  f.bigger_buttons = Chk(IDC_SET_BIGGER);
  f.auto_hide = Chk(IDC_SET_AUTOHIDE);
  f.close_minimises = Chk(IDC_SET_CLOSE_TRAY);
  f.drop_to_viewer = Chk(IDC_SET_DROP_VIEWER);
  for (int i = 0; i < kOptionalButtonCount; ++i) f.buttons[static_cast<size_t>(i)] = Chk(IDC_SET_BUTTON_FIRST + i);
  f.mouse_pointer = Chk(IDC_SET_MOUSE);
  f.copy_to_clipboard = Chk(IDC_SET_COPY);
  f.delay_index = Cur(IDC_SET_DELAY);
  f.scroll_index = Cur(IDC_SET_SCROLL);
  f.all_screens = Chk(IDC_SET_SCREEN_ALL);
  // Read on the box's own page; text that is not a number gives 0.
  f.fixed_width = static_cast<int>(GetDlgItemInt(GetParent(Ctl(IDC_SET_FIXED_W)), IDC_SET_FIXED_W, nullptr, FALSE));
  f.fixed_height = static_cast<int>(GetDlgItemInt(GetParent(Ctl(IDC_SET_FIXED_H)), IDC_SET_FIXED_H, nullptr, FALSE));
  f.screen_dpi = Cur(IDC_SET_DPI_MODE) != 1;
  f.dpi_text = Txt(IDC_SET_DPI);
  f.convert_256 = Chk(IDC_SET_256);
  f.magnifier_helper = Chk(IDC_SET_MAGNIFIER_HELPER);
  f.sound = Chk(IDC_SET_SOUND);
  f.hotkeys = hotkeys_;
  f.crosshair_hotkey_pauses = Cur(IDC_SET_CH_HOTKEY_USE) == 1;
  f.templ = Txt(IDC_SET_TEMPLATE);
  // The template list comes from the stored setting, which the list editor writes, not from the
  // combo.
  f.templates = ParseTemplateList(host_.Settings().program.Get(prog::TemplateList));
  f.serial = static_cast<int>(GetDlgItemInt(GetParent(Ctl(IDC_SET_SERIAL)), IDC_SET_SERIAL, nullptr, FALSE));
  f.reset_on_new_day = Chk(IDC_SET_NEW_DAY);
  // No selection (-1) becomes the first format.
  f.format_index = std::max(Cur(IDC_SET_FORMAT), 0);
  f.bmp_24bit = Cur(IDC_SET_BMP) == 1;
  f.gif_colours = Cur(IDC_SET_GIF);
  f.jpeg_quality = Txt(IDC_SET_JPEG);
  f.png_24bit = Cur(IDC_SET_PNG) == 1;
  f.tiff_24bit = Cur(IDC_SET_TIF) == 1;
  f.grey = Chk(IDC_SET_GREY);
  f.subsampling = std::max(Cur(IDC_SET_SUBSAMPLING), 0);
  f.output_folder = Txt(IDC_SET_FOLDER);
  f.save_message = Chk(IDC_SET_SAVE_MESSAGE);
  f.save_to_clipboard = Chk(IDC_SET_SAVE_CLIPBOARD);
  f.open_folder = Chk(IDC_SET_OPEN_FOLDER);
  f.to_program = Chk(IDC_SET_TO_PROGRAM);
  f.program = Txt(IDC_SET_PROGRAM);
  f.auto_save_destination = Chk(IDC_SET_ACTIVATE_AUTO_SAVE);
  f.ftp_server = Txt(IDC_SET_FTP_SERVER);
  f.ftp_folder = Txt(IDC_SET_FTP_FOLDER);
  f.ftp_port = Txt(IDC_SET_FTP_PORT);
  f.ftp_passive = Chk(IDC_SET_FTP_PASSIVE);
  f.ftp_user = Txt(IDC_SET_FTP_USER);
  // nullopt keeps the stored password; only after an edit is the box's text, possibly empty, the
  // new one.
  f.ftp_new_password = password_edited_ ? std::optional<std::u16string>(Txt(IDC_SET_FTP_PASSWORD)) : std::nullopt;
  f.ftp_save_copy = Chk(IDC_SET_FTP_SAVE_COPY);
  f.ftp_copy_url = Chk(IDC_SET_FTP_COPY_URL);
  f.ftp_open_url = Chk(IDC_SET_FTP_OPEN_URL);
  f.ftp_url = Txt(IDC_SET_FTP_URL);
  f.auto_print = Chk(IDC_SET_AUTO_PRINT);
  f.margin_unit = margin_unit_;
  for (int i = 0; i < kMarginCount; ++i) f.margins[static_cast<size_t>(i)] = Txt(IDC_SET_MARGIN_FIRST + i);
  if (margin_unit_ == 1) {
    // Stored in inches whatever the page shows.
    for (auto& m : f.margins) m = ConvertMarginText(m, 1, 0);
  }
  // 0 when no position is checked; with several checked the last one wins.
  f.print_position = 0;
  for (int n = 1; n <= 9; ++n) {
    if (Chk(IDC_SET_POSITION_FIRST + n - 1)) f.print_position = n;
  }
  f.gamma = Txt(IDC_SET_GAMMA);
  // Landscape wins over portrait, portrait over automatic.
  f.orientation = Chk(IDC_SET_ORIENT_LANDSCAPE) ? 2 : Chk(IDC_SET_ORIENT_PORTRAIT) ? 1 : 0;
  f.footer_user = Chk(IDC_SET_FOOTER_USER);
  f.footer_page = Chk(IDC_SET_FOOTER_PAGE);
  f.footer_date = Chk(IDC_SET_FOOTER_DATE);
  f.footer_time = Chk(IDC_SET_FOOTER_TIME);
  // at() requires every colour id to have been set by FormToControls first.
  f.editor_background = static_cast<int32_t>(colours_.at(IDC_SET_EDITOR_BG));
  f.chessboard = Chk(IDC_SET_CHESSBOARD);
  f.wheel_zooms = Chk(IDC_SET_WHEEL_ZOOM);
  f.remind_save = Chk(IDC_SET_REMIND_SAVE);
  f.close_after_save = Chk(IDC_SET_CLOSE_AFTER_SAVE);
  f.confirm_overwrite = Chk(IDC_SET_CONFIRM_OVERWRITE);
  f.keep_recent = Chk(IDC_SET_KEEP_RECENT);
  f.capture_buttons = Chk(IDC_SET_CAPTURE_BUTTONS);
  f.full_path = Chk(IDC_SET_FULL_PATH);
  f.drag_selection = Chk(IDC_SET_SEL_DRAG);
  f.alt_drag = Chk(IDC_SET_ALT_DRAG);
  f.dim_selection = Chk(IDC_SET_DIM);
  f.handles = Chk(IDC_SET_HANDLES);
  f.handles_colour = static_cast<int32_t>(colours_.at(IDC_SET_HANDLES_COLOUR));
  f.canvas_colour = static_cast<int32_t>(colours_.at(IDC_SET_CANVAS_COLOUR));
  f.minimise_on_w = Chk(IDC_SET_MIN_ON_W);
  f.hide_when_recording = Chk(IDC_SET_HIDE_RECORDING);
  f.magnifier_ratio = Cur(IDC_SET_MAG_RATIO);
  f.magnifier_size = Cur(IDC_SET_MAG_SIZE);
  f.magnifier_shape = Cur(IDC_SET_MAG_SHAPE);
  f.magnifier_smooth = Chk(IDC_SET_MAG_SMOOTH);
  f.magnifier_negative = Chk(IDC_SET_MAG_NEGATIVE);
  f.magnifier_border = Chk(IDC_SET_MAG_BORDER);
  f.magnifier_half = Chk(IDC_SET_MAG_HALF);
  f.magnifier_crosshair = Chk(IDC_SET_MAG_CROSSHAIR);
  f.magnifier_thin = Chk(IDC_SET_MAG_THIN);
  f.magnifier_hair_item = Cur(IDC_SET_MAG_HAIR_TYPE);
  f.magnifier_pixel_move = Chk(IDC_SET_MAG_PIXEL_MOVE);
  f.magnifier_select_area = Chk(IDC_SET_MAG_SELECT_AREA);
  f.crosshair_zoom = Cur(IDC_SET_CH_ZOOM);
  f.crosshair_size = Cur(IDC_SET_CH_SIZE);
  f.crosshair_style = Cur(IDC_SET_CH_STYLE);
  f.crosshair_colour = static_cast<int32_t>(colours_.at(IDC_SET_CH_COLOUR));
  f.crosshair_smooth = Chk(IDC_SET_CH_SMOOTH);
  f.crosshair_mouse = Chk(IDC_SET_CH_MOUSE);
  f.crosshair_thin = Chk(IDC_SET_CH_THIN);
  f.picker_dest = Cur(IDC_SET_PICKER_DEST);
  // bar_ holds what the bar options dialog returned, or the opened value.
  f.bar = bar_;
  return f;
}

// Fields are numbered 1..kHotkeyCount over consecutive ids; a bound key is shown in the bold font,
// an empty one in the dialog's own font.
void TSettingsWin::UpdateHotkeyFields() {
  for (int n = 1; n <= kHotkeyCount; ++n) {
    const HotkeyBinding b = hotkeys_[static_cast<size_t>(n - 1)];
    HWND field = Ctl(IDC_SET_KEY_FIRST + n - 1);
    SetWindowTextW(field, Wide(HotkeyText(b)).c_str());
    SendMessageW(field, WM_SETFONT,
                 reinterpret_cast<WPARAM>(b.code != 0 ? bold_font_ : reinterpret_cast<HFONT>(SendMessageW(hwnd(), WM_GETFONT, 0, 0))),
                 TRUE);
    SetClassLongPtrW(field, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursorW(nullptr, IDC_HAND)));
  }
  // The hotkey-use list shows only while the binding at index 12 has a key.
  Show(IDC_SET_CH_HOTKEY_USE, hotkeys_[12].code > 0);
}

void TSettingsWin::UpdateFormatRow() {
  const bool bmp = host_.Settings().ini.supportBmp;
  // The combo index is mapped to a format number that depends on whether BMP is offered; the
  // matching quality box shows and, for PDF (5), none of them.
  const int format = FormatSettingFromIndex(std::max(Cur(IDC_SET_FORMAT), 0), bmp);  // 0 BMP .. 5 PDF
  for (int i = 0; i < 5; ++i) Show(kQualityBoxes[static_cast<size_t>(i)], i == format);
  const bool pdf = format == 5;
  const bool jpeg = format == 2;
  Show(IDC_SET_QUALITY_LABEL, !pdf);
  // The label reads quality for JPEG and colours for the other formats.
  SetWindowTextW(Ctl(IDC_SET_QUALITY_LABEL), win::UiText(jpeg ? TextId::kQualityLabel : TextId::kColoursLabel));
  Show(IDC_SET_GREY, !pdf);
  Show(IDC_SET_PDF_SETUP, pdf);
  Show(IDC_SET_SUBSAMPLING_LABEL, jpeg);
  Show(IDC_SET_SUBSAMPLING, jpeg);
  // The rows below the subsampling row, on both tabs, make room for it.
  const int dy = jpeg ? kSubsamplingRowDlu : 0;
  // E.g. JPEG moves both blocks down 16 dialog units; any other format puts them back at their
  // template places.
  for (const auto& [id, origin] : origins_) {
    if ((id >= IDC_SET_FOLDER_LABEL && id <= IDC_SET_FOLDER_HINT_LAST) ||
        (id >= IDC_SET_FTP_SERVER_LABEL && id <= IDC_SET_FTP_URL_TAIL)) {
      Place(id, 0, dy);
    }
  }
}

// Derives the visibility, enabling and places from the current controls; running it again gives
// the same result, since Place measures from the template.
void TSettingsWin::UpdateRules() {
  // Toolbar.
  EnableWindow(Ctl(IDC_SET_AUTOHIDE_OPTIONS), Chk(IDC_SET_AUTOHIDE));
  // Capture.
  Show(IDC_SET_DPI, Cur(IDC_SET_DPI_MODE) == 1);
  // File name.
  const TemplateRowState row = TemplateRowFor(Txt(IDC_SET_TEMPLATE),
                                              static_cast<int>(GetDlgItemInt(GetParent(Ctl(IDC_SET_SERIAL)), IDC_SET_SERIAL, nullptr, FALSE)));
  // TemplateRowFor decides from the template text and serial whether the counter row, the reset
  // button and the new-day box are shown.
  for (int id : {IDC_SET_SERIAL_LABEL, IDC_SET_SERIAL, IDC_SET_SERIAL_SPIN}) Show(id, row.counter);
  Show(IDC_SET_SERIAL_RESET, row.reset_button);
  Show(IDC_SET_NEW_DAY, row.new_day);
  // Without the reset button, the new-day box moves 38 dialog units left into its place.
  Place(IDC_SET_NEW_DAY, row.reset_button ? 0 : -38, 0);
  for (int id = IDC_SET_NAME_HINT_FIRST; id <= IDC_SET_NAME_HINT_LAST; ++id) Place(id, 0, row.counter ? 0 : -kCounterRowDlu);
  // Auto-save.
  UpdateFormatRow();
  Show(IDC_SET_PROGRAM, Chk(IDC_SET_TO_PROGRAM));
  Show(IDC_SET_PROGRAM_BROWSE, Chk(IDC_SET_TO_PROGRAM));
  // The destination box shows only with a non-blank folder; OnOk reads this visibility.
  Show(IDC_SET_ACTIVATE_AUTO_SAVE, !IsBlank(Txt(IDC_SET_FOLDER)));
  // FTP.
  const bool address = Chk(IDC_SET_FTP_COPY_URL) || Chk(IDC_SET_FTP_OPEN_URL);
  for (int id : {IDC_SET_FTP_URL_LABEL, IDC_SET_FTP_URL, IDC_SET_FTP_URL_TAIL}) Show(id, address);
  // Print: everything below the first box follows it.
  const bool print = Chk(IDC_SET_AUTO_PRINT);
  HWND print_page = pages_[static_cast<size_t>(SettingsTab::kPrint)];
  for (HWND child = GetWindow(print_page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) != IDC_SET_AUTO_PRINT) ShowWindow(child, print ? SW_SHOWNA : SW_HIDE);
  }
  // The margin group's caption names the unit the boxes show.
  SetWindowTextW(Ctl(IDC_SET_MARGIN_GROUP),
                 win::UiText(margin_unit_ == 1 ? TextId::kMarginsCentimetres : TextId::kMarginsInches));
  // Editor.
  Show(IDC_SET_ALT_DRAG, Chk(IDC_SET_SEL_DRAG));
  Show(IDC_SET_HANDLES_COLOUR, Chk(IDC_SET_HANDLES));
  Show(IDC_SET_CANVAS_COLOUR, Chk(IDC_SET_HANDLES));
  // Other options.
  const bool full_screen = Cur(IDC_SET_MAG_SIZE) == 9;
  for (int id : {IDC_SET_MAG_SHAPE_LABEL, IDC_SET_MAG_SHAPE, IDC_SET_MAG_BORDER, IDC_SET_MAG_HALF}) {
    EnableWindow(Ctl(id), !full_screen);
  }
  Show(IDC_SET_MAG_HAIR_TYPE, Chk(IDC_SET_MAG_CROSSHAIR));
  Show(IDC_SET_MAG_THIN, Chk(IDC_SET_MAG_CROSSHAIR));
  // Style index 3 is no lines, which hides the colour and thin options.
  const bool lines = Cur(IDC_SET_CH_STYLE) != 3;
  Show(IDC_SET_CH_COLOUR, lines);
  Show(IDC_SET_CH_THIN, lines);
}

// The typed text is saved and put back, since refilling the list clears the edit part.
void TSettingsWin::RefillTemplates() {
  const std::u16string text = Txt(IDC_SET_TEMPLATE);
  FillList(IDC_SET_TEMPLATE, ParseTemplateList(host_.Settings().program.Get(prog::TemplateList)));
  SetTxt(IDC_SET_TEMPLATE, text);
}

// Returns true for a command handled here. Hotkey fields, button icons and colour buttons are
// matched by id range first, then single ids; other clicks fall through to the rules.
bool TSettingsWin::OnCommand(int id, int code, HWND) {
  if (id >= IDC_SET_KEY_FIRST && id < IDC_SET_KEY_FIRST + kHotkeyCount) {
    // Key fields are passed on numbered from 1.
    if (code == STN_CLICKED || code == STN_DBLCLK) KeyFieldClicked(id - IDC_SET_KEY_FIRST + 1);
    return true;
  }
  if (id >= IDC_SET_BUTTON_ICON_FIRST && id < IDC_SET_BUTTON_ICON_FIRST + kOptionalButtonCount) {
    // A click on an icon flips its check box, as a click on the box itself would.
    if (code == STN_CLICKED) {
      const int box = IDC_SET_BUTTON_FIRST + (id - IDC_SET_BUTTON_ICON_FIRST);
      SetChk(box, !Chk(box));
    }
    return true;
  }
  if (colours_.count(id) && code == BN_CLICKED) {
    ChooseColour(id);
    return true;
  }
  switch (id) {
    case IDC_SET_RESET:
      ResetActiveTab();
      return true;
    case IDC_SET_AUTOHIDE_OPTIONS:
      OpenBarOptions();
      return true;
    case IDC_SET_TEMPLATE_LIST: {
      // While the list editor is open, the checker timer brings it back up when the program
      // returns to the front.
      template_list_open_ = true;
      const bool changed = EditTemplateList(hwnd(), host_.Settings().program);
      template_list_open_ = false;
      if (changed) RefillTemplates();
      return true;
    }
    case IDC_SET_SERIAL_RESET:
      // The serial goes back to 1 and the rules run again, since TemplateRowFor takes the serial.
      SetTxt(IDC_SET_SERIAL, u"1");
      UpdateRules();
      return true;
    case IDC_SET_FOLDER_BROWSE:
      BrowseOutputFolder();
      return true;
    case IDC_SET_PROGRAM_BROWSE:
      BrowseProgram();
      return true;
    case IDC_SET_PDF_SETUP:
      PdfSetup();
      return true;
    case IDC_SET_FTP_TEST:
      win::ShowMessage(hwnd(), win::UiText(TextId::kNotAvailableYet), win::MessageIcon::kInformation);
      return true;
    case IDC_SET_DEFAULT_PRINTER:
      ShellExecuteW(hwnd(), L"open", L"control", L"printers", nullptr, SW_SHOWNORMAL);
      return true;
    case IDC_SET_FTP_SAVE_COPY:
      // A local copy needs an output folder: with a blank one the tick is undone and the user is
      // sent to the folder box.
      if (code == BN_CLICKED && Chk(IDC_SET_FTP_SAVE_COPY) && IsBlank(Txt(IDC_SET_FOLDER))) {
        SetChk(IDC_SET_FTP_SAVE_COPY, false);
        win::ShowMessage(hwnd(), win::UiText(TextId::kLocalCopyNeedsFolderMessage), win::MessageIcon::kInformation);
        ShowTab(static_cast<int>(SettingsTab::kAutoSave));
        SetFocus(Ctl(IDC_SET_FOLDER));
      }
      return true;
    case IDC_SET_FTP_SERVER:
    case IDC_SET_FTP_FOLDER:
      // Proposals follow server and folder edits only after filling, so an address stored with the
      // settings is not replaced on opening.
      if (code == EN_CHANGE && filled_flag_) {
        SetTxt(IDC_SET_FTP_URL, ProposedWebAddress(Txt(IDC_SET_FTP_SERVER), Txt(IDC_SET_FTP_FOLDER)));
      }
      return true;
    case IDC_SET_FTP_PASSWORD:
      if (code == EN_CHANGE && filled_flag_ && !password_edited_) {
        // The first key replaces the placeholder: the stored password is never edited in place.
        password_edited_ = true;
        // One of each placeholder character is removed, leaving what was typed: a key typed into
        // the eight-character placeholder gives nine characters, and eight removals leave the key.
        std::u16string typed = Txt(IDC_SET_FTP_PASSWORD);
        const std::u16string placeholder = win::ToU16(kPasswordPlaceholder);
        for (char16_t c : placeholder) {
          const size_t at = typed.find(c);
          if (at != std::u16string::npos) typed.erase(at, 1);
        }
        // Setting the text sends EN_CHANGE again; with filled_flag_ false it is ignored, and the
        // caret is then put at the end.
        filled_flag_ = false;
        SetTxt(IDC_SET_FTP_PASSWORD, typed);
        SendMessageW(Ctl(IDC_SET_FTP_PASSWORD), EM_SETSEL, typed.size(), typed.size());
        filled_flag_ = true;
      }
      return true;
    case IDC_SET_UNIT:
      if (code == CBN_SELCHANGE) UnitChanged();
      return true;
    case IDC_SET_TEMPLATE:
      if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE) {
        if (code == CBN_SELCHANGE) {
          // The edit part takes the chosen item only after this notification.
          const int index = Cur(IDC_SET_TEMPLATE);
          wchar_t text[512] = {};
          if (index >= 0) SendMessageW(Ctl(IDC_SET_TEMPLATE), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
          // Copies the chosen item's text into the edit part at once, so UpdateRules below reads
          // it.
          SetWindowTextW(Ctl(IDC_SET_TEMPLATE), text);
        }
        UpdateRules();
      }
      return true;
    case IDC_SET_SERIAL:
    case IDC_SET_FOLDER:
      // Serial and folder edits rerun the rules only after filling.
      if (code == EN_CHANGE && filled_flag_) UpdateRules();
      return true;
    default:
      break;
  }
  // Any other click or selection change reruns the rules; OK and Cancel are reported unhandled so
  // they go on to the default handling.
  if (code == BN_CLICKED || code == CBN_SELCHANGE) {
    if (filled_flag_) UpdateRules();
    return id != IDOK && id != IDCANCEL ? true : false;
  }
  return false;
}

// Up and Down step the box and are swallowed; the gamma box steps by kGammaStep, every other
// subclassed box by kMarginStep.
LRESULT CALLBACK TSettingsWin::NumberBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN)) {
    const int id = GetDlgCtrlID(box);
    const double step = id == IDC_SET_GAMMA ? kGammaStep : kMarginStep;
    reinterpret_cast<TSettingsWin*>(self)->StepNumber(id, wp == VK_UP ? step : -step);
    return 0;
  }
  // A subclass must be removed before the window is gone; WM_NCDESTROY is the last message it
  // gets.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(box, NumberBoxProc, 1);
  return DefSubclassProc(box, msg, wp, lp);
}

// A message box or a dialog of ours over this one disables it; the topmost of them is the one to
// bring back when this dialog is activated from behind it (from the taskbar, say).
bool TSettingsWin::SubDialogOpen() const { return IsWindowVisible(hwnd()) && !IsWindowEnabled(hwnd()); }

void TSettingsWin::BringSubDialogToFront() {
  // GetLastActivePopup returns the dialog itself when no popup of it is active, which is skipped.
  HWND popup = GetLastActivePopup(hwnd());
  if (popup && popup != hwnd()) SetForegroundWindow(popup);
}

// The checker timer fires every 500 ms; was_active_ makes it act only on the change from another
// process's window to one of ours.
void TSettingsWin::OnTimer(UINT_PTR id) {
  if (id == kCheckerTimer) {
    // While the template list is open, the program coming back to the front brings it up too.
    DWORD pid = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &pid);
    const bool active = pid == GetCurrentProcessId();
    if (template_list_open_ && active && !was_active_) BringSubDialogToFront();
    was_active_ = active;
  } else if (id == kForegroundTimer) {
    // The foreground timer is one-shot: killed at once, then the sub-dialog is raised if one still
    // disables this dialog.
    KillTimer(hwnd(), kForegroundTimer);
    if (SubDialogOpen()) BringSubDialogToFront();
  }
}

INT_PTR TSettingsWin::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  switch (msg) {
    case WM_ACTIVATE:
      // The checker timer starts on the first activation and is not started again.
      if (LOWORD(wp) != WA_INACTIVE && !checker_started_) {
        checker_started_ = true;
        SetTimer(hwnd(), kCheckerTimer, 500, nullptr);
      }
      return 0;
    case WM_NCACTIVATE:
      // Activation while a sub-dialog disables this one schedules a 30 ms one-shot that raises
      // that sub-dialog.
      if (wp && SubDialogOpen()) SetTimer(hwnd(), kForegroundTimer, 30, nullptr);
      return 0;
    default:
      break;
  }
  if (msg == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    if (header->idFrom == IDC_SET_TABS && header->code == TCN_SELCHANGE) {
      // The tab control's new selection picks the page.
      ShowTab(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
      handled = true;
    }
  }
  return 0;
}

void TSettingsWin::KeyFieldClicked(int number) {
  // Hotkeys are unregistered while a key is entered; hotkey_entry_used_ makes ShowModal register
  // them again when the dialog closes, on OK or Cancel.
  host_.SuspendHotkeys();
  hotkey_entry_used_ = true;
  const std::u16string label = Txt(IDC_SET_KEY_LABEL_FIRST + number - 1);
  std::u16string name = label;
  while (!name.empty() && (name.back() == u'：' || name.back() == u':')) name.pop_back();
  THotkeyWin entry(hotkeys_[static_cast<size_t>(number - 1)], Wide(name));
  if (entry.ShowModal(hwnd(), hwnd())) {
    hotkeys_[static_cast<size_t>(number - 1)] = entry.binding();
    UpdateHotkeyFields();
    // All fields are repainted so their colours follow the new bindings.
    for (int n = 1; n <= kHotkeyCount; ++n) InvalidateRect(Ctl(IDC_SET_KEY_FIRST + n - 1), nullptr, TRUE);
  }
}

void TSettingsWin::ChooseColour(int id) {
  // The picker works on a copy; colours_ changes only when it returns with a colour.
  COLORREF colour = colours_[id];
  if (PickColour(hwnd(), host_.Settings(), colour)) {
    colours_[id] = colour;
    InvalidateRect(Ctl(id), nullptr, TRUE);
  }
}

void TSettingsWin::BrowseOutputFolder() {
  // Macros in the folder text are expanded for the browser's starting place; the chosen path then
  // replaces the text, macros and all.
  const std::u16string expanded =
      ExpandFolderMacros(Txt(IDC_SET_FOLDER), win::CurrentKnownFolders(), win::CurrentUserIdentity());
  const std::wstring chosen = BrowseForFolder(hwnd(), win::UiText(TextId::kBrowseFolderTitle), Wide(expanded));
  if (chosen.empty()) return;
  std::wstring text = chosen;
  // A trailing backslash is added so the folder text ends in one.
  if (text.back() != L'\\') text.push_back(L'\\');
  SetWindowTextW(Ctl(IDC_SET_FOLDER), text.c_str());
  UpdateRules();
}

void TSettingsWin::BrowseProgram() {
  win::FileDialogOptions o{hwnd(), win::UiText(TextId::kProgramFileFilter)};
  const std::wstring current = Wide(Txt(IDC_SET_PROGRAM));
  // An existing program is preselected; otherwise the file dialog starts in the program files
  // folder.
  if (win::FileExists(current)) {
    o.name = current;
  } else {
    o.folder = win::ShellFolder(CSIDL_PROGRAM_FILES, true);
  }
  if (auto chosen = win::AskOpenFile(o)) SetWindowTextW(Ctl(IDC_SET_PROGRAM), chosen->c_str());
}

void TSettingsWin::PdfSetup() {
  auto& s = host_.Settings().program;
  // Read from the auto-save group and, on OK of the PDF dialog, written to both groups.
  PdfPageOptions options = ReadPdfPageOptions(s, PdfSettingsGroup::kAutoSave);
  if (!output::RunPdfOptionsDialog(hwnd(), options, ConstImageView{})) return;
  // Both groups take the values at once, also when the settings dialog is cancelled.
  StorePdfPageOptions(s, PdfSettingsGroup::kAutoSave, options);
  StorePdfPageOptions(s, PdfSettingsGroup::kPages, options);
}

// Converts each margin's text from the old unit to the new one in place; choosing the shown unit
// again does nothing. ControlsToForm converts back to inches for storing.
void TSettingsWin::UnitChanged() {
  const int unit = Cur(IDC_SET_UNIT) == 1 ? 1 : 0;
  if (unit == margin_unit_) return;
  for (int i = 0; i < kMarginCount; ++i) {
    SetTxt(IDC_SET_MARGIN_FIRST + i, ConvertMarginText(Txt(IDC_SET_MARGIN_FIRST + i), margin_unit_, unit));
  }
  margin_unit_ = unit;
  UpdateRules();
}

void TSettingsWin::StepNumber(int edit_id, double step) { SetTxt(edit_id, StepNumberText(Txt(edit_id), step)); }

// After a Yes, every control is read, only the active tab's fields are reset, and all controls are
// refilled from the result, so unsaved edits on other tabs survive.
void TSettingsWin::ResetActiveTab() {
  const std::wstring caption = win::UiText(kTabCaptions[static_cast<size_t>(active_tab_)]);
  if (win::ShowMessage(hwnd(), win::FormatUiText(TextId::kResetTabQuestion, {caption}), win::MessageIcon::kConfirmation,
                       win::MessageButtons::kYesNo) != win::MessageResult::kYes) {
    return;
  }
  SettingsForm form = ControlsToForm();
  // ControlsToForm gives margins in inches; for the reset the shown text is put back, because
  // FormToControls writes margin text unchanged and margin_unit_ still names the shown unit.
  if (margin_unit_ == 1) form.margins = [&] {
    std::array<std::u16string, kMarginCount> shown;
    for (int i = 0; i < kMarginCount; ++i) shown[static_cast<size_t>(i)] = Txt(IDC_SET_MARGIN_FIRST + i);
    return shown;
  }();
  ResetSettingsTab(form, static_cast<SettingsTab>(active_tab_), Services());
  // Notifications during the refill run no rules and propose no FTP address.
  filled_flag_ = false;
  FormToControls(form);
  filled_flag_ = true;
}

// The dialog gets the current, unsaved button and size checks, so its maximum width matches the
// toolbar as it would be; bar_ changes only on its OK and is stored with the settings dialog's OK.
void TSettingsWin::OpenBarOptions() {
  std::array<bool, kOptionalButtonCount> buttons{};
  for (int i = 0; i < kOptionalButtonCount; ++i) buttons[static_cast<size_t>(i)] = Chk(IDC_SET_BUTTON_FIRST + i);
  TBarOptionsWin window(bar_, ToolbarWidthFor(Chk(IDC_SET_BIGGER), buttons), Chk(IDC_SET_BIGGER), host_.Settings());
  if (window.ShowModal(hwnd())) bar_ = window.options();
}

// Brings the failing tab forward, shows its message and focuses its field; any field other than
// the template or program focuses the folder box.
void TSettingsWin::ShowFailure(const SettingsCheckFailure& failure) {
  ShowTab(static_cast<int>(failure.tab));
  switch (failure.message) {
    case SettingsMessage::kTemplateInvalid:
      win::ShowMessage(hwnd(), win::UiText(TextId::kTemplateInvalidMessage), win::MessageIcon::kInformation);
      break;
    case SettingsMessage::kProgramMissing:
      win::ShowMessage(hwnd(), win::UiText(TextId::kProgramMissingMessage), win::MessageIcon::kInformation);
      break;
    case SettingsMessage::kCreateFolderFailed:
      win::ShowMessage(hwnd(), win::UiText(TextId::kCreateFolderFailedMessage), win::MessageIcon::kError);
      break;
    case SettingsMessage::kNone:
      break;
  }
  const int field = failure.field == SettingsField::kTemplate ? IDC_SET_TEMPLATE
                    : failure.field == SettingsField::kProgram ? IDC_SET_PROGRAM
                                                               : IDC_SET_FOLDER;
  SetFocus(Ctl(field));
}

// Returning false keeps the dialog open after a failed check.
bool TSettingsWin::OnOk() {
  const SettingsForm form = ControlsToForm();
  SettingsCommitContext context;
  context.auto_save_seen = auto_save_seen_;
  // Shown by the page's rules, whichever tab is in front.
  context.destination_box_shown = (GetWindowLongW(Ctl(IDC_SET_ACTIVATE_AUTO_SAVE), GWL_STYLE) & WS_VISIBLE) != 0;
  const SettingsCommitResult result = CommitSettingsForm(form, context, host_.Settings().program, Services());
  if (!result.ok()) {
    ShowFailure(*result.failure);
    return false;
  }
  // ShowModal reads this after the dialog closes to re-register the hotkeys.
  hotkeys_changed_ = result.changes.hotkeys;
  host_.ApplySettings(result.changes);
  return true;
}

// ---- The auto-hide bar's options -------------------------------------------------------------

bool TBarOptionsWin::ShowModal(HWND owner) { return RunModal(owner, IDD_BAR_OPTIONS) == IDOK; }

// The width spin runs 1..maximum_ and the height 1..10; shown_ turns true only after the boxes are
// filled.
bool TBarOptionsWin::OnInit() {
  SendDlgItemMessageW(hwnd(), IDC_BAR_WIDTH_SPIN, UDM_SETRANGE32, 1, maximum_);
  SendDlgItemMessageW(hwnd(), IDC_BAR_HEIGHT_SPIN, UDM_SETRANGE32, 1, 10);
  BarOptions shown = options_;
  // Match width shows the maximum; otherwise the stored width is clamped, e.g. 500 with a maximum
  // of 300 shows 300.
  shown.width = shown.match_width ? maximum_ : std::min(std::max(shown.width, 1), maximum_);
  Show(shown);
  PlaceCentred(GetWindow(hwnd(), GW_OWNER), nullptr);
  shown_ = true;
  return true;
}

void TBarOptionsWin::Show(const BarOptions& o) {
  // shown_ is false while the boxes are set, so their EN_CHANGE does not untick match width.
  shown_ = false;
  SetDlgItemInt(hwnd(), IDC_BAR_WIDTH, static_cast<UINT>(o.width), FALSE);
  SetDlgItemInt(hwnd(), IDC_BAR_HEIGHT, static_cast<UINT>(std::min(std::max(o.height, 1), 10)), FALSE);
  colour_ = static_cast<COLORREF>(o.colour) & 0xFFFFFF;
  SetChecked(IDC_BAR_MATCH, o.match_width);
  SetChecked(IDC_BAR_SHADOW, o.shadow);
  shown_ = true;
  Rules();
}

// Returns the value clamped to lo..hi; inside tells whether the text was a number already in
// range. E.g. 15 with 1..10 gives 10 and false; text that is not a number gives 0, clamped to lo,
// and false.
int TBarOptionsWin::BoxValue(int id, int lo, int hi, bool& inside) const {
  BOOL ok = FALSE;
  const int v = static_cast<int>(GetDlgItemInt(hwnd(), id, &ok, FALSE));
  inside = ok && v >= lo && v <= hi;
  return std::min(std::max(v, lo), hi);
}

void TBarOptionsWin::Rules() {
  bool inside = false;
  // A shadow needs a height of at least 2.
  Enable(IDC_BAR_SHADOW, BoxValue(IDC_BAR_HEIGHT, 1, 10, inside) > 1);
  InvalidateRect(Item(IDC_BAR_PREVIEW), nullptr, TRUE);
  InvalidateRect(Item(IDC_BAR_COLOUR), nullptr, TRUE);
}

bool TBarOptionsWin::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDC_BAR_WIDTH:
      if (code == EN_CHANGE && shown_) {
        bool inside = false;
        // A width below the maximum unticks match width; e.g. maximum 300 and 299 typed.
        if (BoxValue(IDC_BAR_WIDTH, 1, maximum_, inside) < maximum_) SetChecked(IDC_BAR_MATCH, false);
        Rules();
      }
      return true;
    case IDC_BAR_HEIGHT:
      if (code == EN_CHANGE && shown_) Rules();
      return true;
    case IDC_BAR_MATCH:
      // Ticking match fills in the maximum; unticking leaves the width as it is.
      if (code == BN_CLICKED && Checked(IDC_BAR_MATCH)) SetDlgItemInt(hwnd(), IDC_BAR_WIDTH, static_cast<UINT>(maximum_), FALSE);
      Rules();
      return true;
    case IDC_BAR_SHADOW:
      Rules();
      return true;
    case IDC_BAR_COLOUR:
      if (PickColour(hwnd(), settings_, colour_)) Rules();
      return true;
    case IDC_BAR_RESET:
      // Shows the defaults for the current button size; nothing is stored before OK.
      Show(BarOptionsReset(bigger_));
      return true;
    default:
      return false;
  }
}

INT_PTR TBarOptionsWin::OnMessage(UINT msg, WPARAM, LPARAM lp, bool& handled) {
  if (msg != WM_DRAWITEM) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
  handled = true;
  if (item->CtlID == IDC_BAR_COLOUR) {
    RECT r = item->rcItem;
    DrawEdge(item->hDC, &r, (item->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
    HBRUSH brush = CreateSolidBrush(colour_);
    FillRect(item->hDC, &r, brush);
    DeleteObject(brush);
    return TRUE;
  }
  if (item->CtlID != IDC_BAR_PREVIEW) return FALSE;
  // The bar as the collapsed panel draws it: centred, a little below the middle.
  FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
  bool inside = false;
  const int width = win::Scale(BoxValue(IDC_BAR_WIDTH, 1, maximum_, inside));
  const int height = win::Scale(BoxValue(IDC_BAR_HEIGHT, 1, 10, inside));
  const int area_w = item->rcItem.right - item->rcItem.left;
  const int area_h = item->rcItem.bottom - item->rcItem.top;
  // Centred horizontally, and vertically Scale(2) below the middle; e.g. an area 100 by 20 and a
  // bar 60 by 3 gives left 20 and top 8 plus Scale(2).
  RECT bar{(area_w - width) / 2, (area_h - height) / 2 + win::Scale(2), 0, 0};
  bar.right = bar.left + width;
  bar.bottom = bar.top + height;
  HBRUSH brush = CreateSolidBrush(colour_);
  FillRect(item->hDC, &bar, brush);
  DeleteObject(brush);
  // The shadow is a one-pixel line under the bottom and up the right edge, drawn only when its box
  // is ticked and enabled.
  if (height >= 2 && Checked(IDC_BAR_SHADOW) && IsWindowEnabled(Item(IDC_BAR_SHADOW))) {
    HPEN shade = CreatePen(PS_SOLID, 1, RGB(96, 96, 96));
    HGDIOBJ old = SelectObject(item->hDC, shade);
    MoveToEx(item->hDC, bar.left + 1, bar.bottom, nullptr);
    LineTo(item->hDC, bar.right, bar.bottom);
    LineTo(item->hDC, bar.right, bar.top);
    SelectObject(item->hDC, old);
    DeleteObject(shade);
  }
  return TRUE;
}

// Boxes out of range or not a number keep the old values rather than the clamped ones. changed is
// copied first so it plays no part in the comparison; it turns true when anything differs and is
// not reset here.
bool TBarOptionsWin::OnOk() {
  BarOptions o = options_;
  bool width_inside = false, height_inside = false;
  const int width = BoxValue(IDC_BAR_WIDTH, 1, maximum_, width_inside);
  const int height = BoxValue(IDC_BAR_HEIGHT, 1, 10, height_inside);
  if (width_inside) o.width = width;
  if (height_inside) o.height = height;
  o.colour = static_cast<int32_t>(colour_);
  o.match_width = Checked(IDC_BAR_MATCH);
  o.shadow = Checked(IDC_BAR_SHADOW);
  o.changed = options_.changed;
  if (!(o == options_)) {
    o.changed = true;
    options_ = o;
  }
  return true;
}

// ---- Folders and colours ---------------------------------------------------------------------

std::wstring BrowseForFolder(HWND owner, const std::wstring& title, const std::wstring& start) {
  TMyBrowseForFolder browser(title, start);
  return browser.ShowModal(owner);
}

// Shares the 16 custom colours with the skin chooser and writes them back even on Cancel; colour
// changes, to 24 bits, only when a colour is chosen.
bool PickColour(HWND owner, AppSettings& settings, COLORREF& colour) {
  auto& s = settings.program;
  CustomColours custom = ParseCustomColours(s.Get(prog::CustomeColors));
  COLORREF colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = custom[static_cast<size_t>(i)];
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = owner;
  cc.rgbResult = colour & 0xFFFFFF;
  cc.lpCustColors = colours;
  cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  const bool chosen = ChooseColorW(&cc) != FALSE;
  for (int i = 0; i < 16; ++i) custom[static_cast<size_t>(i)] = colours[i] & 0xFFFFFF;
  s.Set(prog::CustomeColors, FormatCustomColours(custom));
  if (chosen) colour = cc.rgbResult & 0xFFFFFF;
  return chosen;
}

}  // namespace cv::app
