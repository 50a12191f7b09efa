/*
 * The template list dialog works on a copy of the settings' template list, parsed when the dialog
 * is built. Every add, edit, remove or move goes to that list first, and then the listbox is
 * refilled from it and the buttons are enabled by what the list allows. The listbox only reports
 * the user's selection back. New texts come from an asker and are kept only when AcceptedTemplate
 * returns one. OK writes the list back formatted, and only when it changed.
 */
#include "app/template_dialog.h"

#include "common/input_box.h"
#include "common/text.h"
#include "core/output/template_list.h"
#include "resources/dialog_ids.h"
#include "common/ui_text.h"

namespace cv::app {

namespace {

std::wstring Wide(std::u16string_view s) { return win::ToWide(std::u16string(s)); }

}  // namespace

TFileTemplateWin::TFileTemplateWin(TProgramSettings& settings, Asker ask)
    : settings_(settings), ask_(std::move(ask)), list_(ParseTemplateList(settings.Get(prog::TemplateList))) {
  // Without an asker the input box over this dialog is used; hwnd() is read at the time of asking,
  // when the dialog exists.
  if (!ask_) {
    ask_ = [this](const std::wstring& title, const std::wstring& prompt, const std::wstring& text) {
      return win::AskText(hwnd(), hwnd(), title, prompt, text);
    };
  }
}

bool TFileTemplateWin::ShowModal(HWND owner) {
  RunModal(owner, IDD_TEMPLATE_LIST);
  return stored_;
}

bool TFileTemplateWin::Create(HWND owner) { return CreateModeless(owner, IDD_TEMPLATE_LIST); }

bool TFileTemplateWin::OnInit() {
  Fill();
  SetFocus(Item(IDC_TEMPLATE_LIST));
  return false;  // the focus is set
}

void TFileTemplateWin::Fill() {
  HWND list = Item(IDC_TEMPLATE_LIST);
  // Redraw stays off while the box is emptied and filled, so it paints once, at the InvalidateRect
  // below.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const auto& t : list_.items()) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(t).c_str()));
  }
  // LB_RESETCONTENT clears the selection, so the list's own selection is put back after every
  // refill.
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(list_.selected()), 0);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateButtons();
}

void TFileTemplateWin::UpdateButtons() {
  Enable(IDC_TEMPLATE_EDIT, list_.CanEdit());
  Enable(IDC_TEMPLATE_REMOVE, list_.CanRemove());
  Enable(IDC_TEMPLATE_UP, list_.CanMoveUp());
  Enable(IDC_TEMPLATE_DOWN, list_.CanMoveDown());
}

void TFileTemplateWin::AddCommand() {
  const auto answer = ask_(win::UiText(TextId::kAdd), win::UiText(TextId::kNewTemplatePrompt), L"");
  // A cancelled answer changes nothing; a text AcceptedTemplate refuses is dropped the same way.
  if (!answer) return;
  if (auto accepted = AcceptedTemplate(win::ToU16(*answer))) {
    list_.Add(std::move(*accepted));
    Fill();
  }
}

void TFileTemplateWin::EditCommand() {
  // A double-click also lands here, so the guard is checked before selected() indexes items().
  if (!list_.CanEdit()) return;
  const auto& current = list_.items()[static_cast<size_t>(list_.selected())];
  const auto answer = ask_(win::UiText(TextId::kEdit), win::UiText(TextId::kChangeTemplatePrompt), Wide(current));
  if (!answer) return;
  if (auto accepted = AcceptedTemplate(win::ToU16(*answer))) {
    list_.ReplaceSelected(std::move(*accepted));
    Fill();
  }
}

bool TFileTemplateWin::OnOk() {
  // With an unchanged list nothing is written and ShowModal returns false; the dialog closes
  // either way.
  if (list_.changed()) {
    settings_.Set(prog::TemplateList, FormatTemplateList(list_.items()));
    stored_ = true;
  }
  return true;
}

bool TFileTemplateWin::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDC_TEMPLATE_LIST:
      if (code == LBN_SELCHANGE) {
        list_.Select(static_cast<int>(SendDlgItemMessageW(hwnd(), IDC_TEMPLATE_LIST, LB_GETCURSEL, 0, 0)));
        UpdateButtons();
      } else if (code == LBN_DBLCLK) {
        EditCommand();
      }
      return true;
    case IDC_TEMPLATE_ADD: AddCommand(); return true;
    case IDC_TEMPLATE_EDIT: EditCommand(); return true;
    case IDC_TEMPLATE_REMOVE:
      // Only a list that really changed is refilled.
      if (list_.RemoveSelected()) Fill();
      return true;
    case IDC_TEMPLATE_UP:
      if (list_.MoveUp()) Fill();
      return true;
    case IDC_TEMPLATE_DOWN:
      if (list_.MoveDown()) Fill();
      return true;
    default: return false;
  }
}

bool EditTemplateList(HWND owner, TProgramSettings& settings) {
  TFileTemplateWin dialog(settings);
  return dialog.ShowModal(owner);
}

}  // namespace cv::app
