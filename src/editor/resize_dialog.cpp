/*
 * Asks for a new image size while keeping the image's width-to-height ratio. Typing in one field
 * fills the other. The `updating_` flag stops the code's own writes from starting that again. A
 * combo box of standard sizes starts on a placeholder entry and returns to it after each pick. OK
 * checks both fields and stores the fitted size in `result_`.
 */
#include "editor/resize_dialog.h"

#include <string>

#include "common/message_box.h"
#include "common/ui_text.h"
#include "editor/image_dialog_parts.h"

namespace cv::editor {

bool ResizeDialog::ShowModal(HWND owner) {
  owner_ = owner;
  return RunModal(owner, IDD_RESIZE) == IDOK;
}

bool ResizeDialog::Open(HWND owner) {
  owner_ = owner;
  return CreateModeless(owner, IDD_RESIZE);
}

// Both fields take at most five characters. Returning false tells the dialog manager that the
// focus has already been set here, on the selected width field.
bool ResizeDialog::OnInit() {
  PlaceCentred(owner_, owner_);
  for (int id : {kWidthId, kHeightId}) SendDlgItemMessageW(hwnd(), id, EM_SETLIMITTEXT, 5, 0);
  SetField(kWidthId, image_.width);
  SetField(kHeightId, image_.height);
  AddComboItem(kStandardId, win::UiText(TextId::kPickStandardSize));
  for (std::u16string_view e : StandardSizeEntries()) AddComboItem(kStandardId, std::wstring(e.begin(), e.end()));
  SetComboIndex(kStandardId, 0);
  SetFocus(Item(kWidthId));
  SendDlgItemMessageW(hwnd(), kWidthId, EM_SETSEL, 0, -1);
  return false;
}

// The edit control sends EN_CHANGE while SetText runs. The flag makes OnCommand ignore it, so the
// other field is not recomputed from this one.
void ResizeDialog::SetField(int id, int value) {
  updating_ = true;
  SetText(id, std::to_wstring(value));
  updating_ = false;
}

bool ResizeDialog::OnCommand(int id, int code, HWND) {
  if ((id == kWidthId || id == kHeightId) && code == EN_CHANGE && !updating_) {
    // The ratio is always kept: the other side follows the one typed.
    const std::optional<int> typed = FieldNumber(Text(id));
    // Text that is not a number leaves the other field as it is.
    if (!typed) return true;
    const std::optional<int> other = id == kWidthId ? HeightForWidth(*typed, image_) : WidthForHeight(*typed, image_);
    if (other) SetField(id == kWidthId ? kHeightId : kWidthId, *other);
    return true;
  }
  if (id == kStandardId && code == CBN_SELCHANGE) {
    PickStandard();
    return true;
  }
  return false;
}

// Entry 0 is the placeholder, so combo index i stands for standard entry i - 1. Going back to the
// placeholder lets the same entry be picked again, since only a change of selection is reported.
void ResizeDialog::PickStandard() {
  const int index = ComboIndex(kStandardId);
  const auto entries = StandardSizeEntries();
  if (index >= 1 && index <= static_cast<int>(entries.size())) {
    if (auto size = ApplyStandardEntry(entries[static_cast<size_t>(index - 1)], image_)) {
      SetField(kWidthId, size->width);
      SetField(kHeightId, size->height);
    }
  }
  SetComboIndex(kStandardId, 0);
  SetFocus(Item(kWidthId));
}

bool ResizeDialog::OnOk() {
  // Each side must lie in 1..kMaxResizeSide. Returning false after the message keeps the dialog
  // open with the bad field selected.
  const auto valid = [](std::optional<int> v) { return v && *v > 0 && *v <= kMaxResizeSide; };
  const std::optional<int> w = FieldNumber(Text(kWidthId)), h = FieldNumber(Text(kHeightId));
  const auto refuse = [&](int field, TextId message) {
    win::ShowMessage(hwnd(), win::UiText(message), win::MessageIcon::kError);
    SetFocus(Item(field));
    SendDlgItemMessageW(hwnd(), field, EM_SETSEL, 0, -1);
    return false;
  };
  if (!valid(w)) return refuse(kWidthId, TextId::kWidthInvalid);
  if (!valid(h)) return refuse(kHeightId, TextId::kHeightInvalid);
  // The fields are fitted to the image's ratio once more, because text typed in both fields may
  // not match it exactly.
  result_ = FitIntoBox(PixelSize{*w, *h}, image_, 1);
  return true;
}

}  // namespace cv::editor
