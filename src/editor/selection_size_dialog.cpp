/*
 * Runs the selection-size dialog. It fills the width and height fields from the current selection
 * or, when there is none, from the last size used. A size list offers those sizes with a prompt
 * line on top. Picking a line copies its numbers into the fields and puts the list back on the
 * prompt. OK accepts the fields only when both are positive whole numbers, storing them in
 * `result_`.
 */
#include "editor/selection_size_dialog.h"

#include <string>

#include "common/message_box.h"
#include "common/ui_text.h"
#include "core/selection/selection_rules.h"
#include "editor/image_dialog_parts.h"

namespace cv::editor {

namespace {

constexpr const wchar_t* kStandardSizes[] = {L"120 x 90",   L"160 x 120",  L"200 x 150",  L"320 x 240",
                                             L"400 x 300",  L"640 x 480",  L"800 x 600",  L"1024 x 768",
                                             L"1200 x 900", L"1280 x 800", L"1280 x 1024", L"1600 x 1200"};

}  // namespace

bool SelectionSizeDialog::ShowModal(HWND owner) {
  owner_ = owner;
  return RunModal(owner, IDD_SELECTION_SIZE) == IDOK;
}

bool SelectionSizeDialog::Open(HWND owner) {
  owner_ = owner;
  return CreateModeless(owner, IDD_SELECTION_SIZE);
}

bool SelectionSizeDialog::OnInit() {
  PlaceCentred(owner_, owner_);
  // Five characters at most, so a field can hold no more than 99999.
  for (int id : {kWidthId, kHeightId}) SendDlgItemMessageW(hwnd(), id, EM_SETLIMITTEXT, 5, 0);
  PixelSize start = current_;
  AddComboItem(kStandardId, win::UiText(TextId::kPickStandardSize));
  if (last_.width > 0 && last_.height > 0) {
    AddComboItem(kStandardId, std::to_wstring(last_.width) + L" x " + std::to_wstring(last_.height) +
                                  win::UiText(TextId::kLastUsedNote));
    // A 0 x 0 selection means there is none, and the last size used, if any, fills the fields
    // instead.
    if (start.width == 0 && start.height == 0) start = last_;
  }
  for (const wchar_t* e : kStandardSizes) AddComboItem(kStandardId, e);
  SetComboIndex(kStandardId, 0);
  SetText(kWidthId, std::to_wstring(start.width));
  SetText(kHeightId, std::to_wstring(start.height));
  SetFocus(Item(kWidthId));
  SendDlgItemMessageW(hwnd(), kWidthId, EM_SETSEL, 0, -1);
  // False, as a dialog returns after setting the focus itself, so the focus stays in the width
  // field with its text selected.
  return false;
}

bool SelectionSizeDialog::OnCommand(int id, int code, HWND) {
  if (id != kStandardId || code != CBN_SELCHANGE) return false;
  const int index = ComboIndex(kStandardId);
  if (index >= 1) {
    const int length = static_cast<int>(SendDlgItemMessageW(hwnd(), kStandardId, CB_GETLBTEXTLEN, index, 0));
    std::wstring entry(length > 0 ? static_cast<size_t>(length) : 0, L'\0');
    if (length > 0) SendDlgItemMessageW(hwnd(), kStandardId, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(entry.data()));
    const sel::SizeEntry size = sel::ParseSizeEntry(std::u16string(entry.begin(), entry.end()));
    SetText(kWidthId, std::to_wstring(size.width));
    SetText(kHeightId, std::to_wstring(size.height));
  }
  // Going back to the prompt lets the same line be picked again, which produces a fresh selection
  // change.
  SetComboIndex(kStandardId, 0);
  SetFocus(Item(kWidthId));
  return true;
}

bool SelectionSizeDialog::OnOk() {
  const std::optional<int> w = FieldNumber(Text(kWidthId)), h = FieldNumber(Text(kHeightId));
  const auto refuse = [&](int field, TextId message) {
    win::ShowMessage(hwnd(), win::UiText(message), win::MessageIcon::kInformation);
    SetFocus(Item(field));
    SendDlgItemMessageW(hwnd(), field, EM_SETSEL, 0, -1);
    return false;
  };
  // Width is checked first, so when both fields are bad only the width is reported and focused.
  // Returning false keeps the dialog open with the bad field's text selected.
  if (!w || *w <= 0) return refuse(kWidthId, TextId::kWidthInvalid);
  if (!h || *h <= 0) return refuse(kHeightId, TextId::kHeightInvalid);
  result_ = PixelSize{*w, *h};
  return true;
}

}  // namespace cv::editor
