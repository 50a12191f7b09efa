#include "app/template_dialog.h"

#include "common/dpi.h"
#include "common/input_box.h"
#include "common/modal_loop.h"
#include "common/text.h"
#include "core/output/template_list.h"

namespace cv::app {

namespace {

constexpr wchar_t kClass[] = L"CorvaneTemplateList";
constexpr int kClientWidth = 420;
constexpr int kClientHeight = 250;

std::wstring Wide(std::u16string_view s) { return win::ToWide(std::u16string(s)); }

}  // namespace

TFileTemplateWin::TFileTemplateWin(TProgramSettings& settings, Asker ask)
    : settings_(settings), ask_(std::move(ask)), list_(ParseTemplateList(settings.Get(prog::TemplateList))) {
  if (!ask_) {
    ask_ = [this](const std::wstring& title, const std::wstring& prompt, const std::wstring& text) {
      return win::AskText(hwnd(), hwnd(), title, prompt, text);
    };
  }
}

bool TFileTemplateWin::Create(HWND owner) {
  owner_ = owner;
  RegisterWindowClass(kClass, CS_DBLCLKS, nullptr, LoadCursorW(nullptr, IDC_ARROW),
                      reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const DWORD ex_style = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  RECT frame{0, 0, win::Scale(kClientWidth), win::Scale(kClientHeight)};
  AdjustWindowRectEx(&frame, style, FALSE, ex_style);
  const RECT place = win::CentredWindowRect(owner, owner, frame.right - frame.left, frame.bottom - frame.top);
  return win::Window::Create(kClass, Wide(kTemplateDialogCaption).c_str(), style, ex_style, place.left, place.top,
                             place.right - place.left, place.bottom - place.top, owner);
}

bool TFileTemplateWin::OnCreate() {
  const auto make = [&](const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int w, int h, int id,
                        DWORD ex = 0) {
    HWND c = CreateWindowExW(ex, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, win::Scale(x), win::Scale(y),
                             win::Scale(w), win::Scale(h), hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             nullptr, nullptr);
    SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(win::DialogFont()), TRUE);
    return c;
  };
  list_box_ = make(L"LISTBOX", L"", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 16, 16, 280, 218,
                   kList, WS_EX_CLIENTEDGE);
  const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
  make(L"BUTTON", Wide(kAddCaption), button, 308, 16, 96, 28, kAdd);
  make(L"BUTTON", Wide(kEditCaption), button, 308, 50, 96, 28, kEdit);
  make(L"BUTTON", Wide(kRemoveCaption), button, 308, 84, 96, 28, kRemove);
  make(L"BUTTON", Wide(kMoveUpCaption), button, 308, 128, 96, 28, kMoveUp);
  make(L"BUTTON", Wide(kMoveDownCaption), button, 308, 162, 96, 28, kMoveDown);
  make(L"BUTTON", Wide(kOkCaption), WS_TABSTOP | BS_DEFPUSHBUTTON, 308, 206, 46, 28, IDOK);
  make(L"BUTTON", Wide(kCancelCaption), button, 358, 206, 46, 28, IDCANCEL);
  Fill();
  return true;
}

void TFileTemplateWin::Fill() {
  SendMessageW(list_box_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_box_, LB_RESETCONTENT, 0, 0);
  for (const auto& t : list_.items()) {
    SendMessageW(list_box_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(t).c_str()));
  }
  SendMessageW(list_box_, LB_SETCURSEL, static_cast<WPARAM>(list_.selected()), 0);
  SendMessageW(list_box_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_box_, nullptr, TRUE);
  UpdateButtons();
}

void TFileTemplateWin::UpdateButtons() {
  EnableWindow(GetDlgItem(hwnd(), kEdit), list_.CanEdit());
  EnableWindow(GetDlgItem(hwnd(), kRemove), list_.CanRemove());
  EnableWindow(GetDlgItem(hwnd(), kMoveUp), list_.CanMoveUp());
  EnableWindow(GetDlgItem(hwnd(), kMoveDown), list_.CanMoveDown());
}

void TFileTemplateWin::AddCommand() {
  const auto answer = ask_(Wide(kAddCaption), Wide(kNewTemplatePrompt), L"");
  if (!answer) return;
  if (auto accepted = AcceptedTemplate(win::ToU16(*answer))) {
    list_.Add(std::move(*accepted));
    Fill();
  }
}

void TFileTemplateWin::EditCommand() {
  if (!list_.CanEdit()) return;
  const auto& current = list_.items()[static_cast<size_t>(list_.selected())];
  const auto answer = ask_(Wide(kEditCaption), Wide(kChangeTemplatePrompt), Wide(current));
  if (!answer) return;
  if (auto accepted = AcceptedTemplate(win::ToU16(*answer))) {
    list_.ReplaceSelected(std::move(*accepted));
    Fill();
  }
}

void TFileTemplateWin::Finish(bool ok) {
  if (ok && list_.changed()) {
    settings_.Set(prog::TemplateList, FormatTemplateList(list_.items()));
    stored_ = true;
  }
  closed_ = true;
}

bool TFileTemplateWin::OnCommand(int id, int code, HWND) {
  switch (id) {
    case kList:
      if (code == LBN_SELCHANGE) {
        list_.Select(static_cast<int>(SendMessageW(list_box_, LB_GETCURSEL, 0, 0)));
        UpdateButtons();
      } else if (code == LBN_DBLCLK) {
        EditCommand();
      }
      return true;
    case kAdd: AddCommand(); return true;
    case kEdit: EditCommand(); return true;
    case kRemove:
      if (list_.RemoveSelected()) Fill();
      return true;
    case kMoveUp:
      if (list_.MoveUp()) Fill();
      return true;
    case kMoveDown:
      if (list_.MoveDown()) Fill();
      return true;
    case IDOK: Finish(true); return true;
    case IDCANCEL: Finish(false); return true;
    default: return false;
  }
}

bool TFileTemplateWin::OnClose() {
  Finish(false);
  return false;
}

bool TFileTemplateWin::ShowModal() {
  win::RunModal(hwnd(), owner_, list_box_, closed_, [this] { Finish(false); });
  Destroy();
  return stored_;
}

bool EditTemplateList(HWND owner, TProgramSettings& settings) {
  TFileTemplateWin dialog(settings);
  if (!dialog.Create(owner)) return false;
  return dialog.ShowModal();
}

}  // namespace cv::app
