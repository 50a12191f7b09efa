/*
 * Runs one dialog in two modes: in expand mode the two fields are amounts to add to the image, and
 * in canvas-size mode they are the new size. ShowModal and Open store the owner first, because
 * OnInit centres on it. OnInit lays out the dialog for the mode and fills the controls from
 * choice_. While the dialog is up, edits refresh the size label and anchor clicks update choice_.
 * OnOk parses both fields back into choice_ and keeps the dialog open if either is invalid. After
 * it closes, changes() and canvas() compare choice_ with image_.
 */
#include "editor/canvas_dialog.h"

#include <algorithm>
#include <string>

#include "common/message_box.h"
#include "common/message_pump.h"
#include "common/ui_text.h"
#include "editor/edge_effects_dialog.h"
#include "tools/colour_picker.h"
#include "editor/image_dialog_parts.h"

namespace cv::editor {

// True only when the dialog ended with IDOK; owner_ must be set before RunModal because OnInit
// centres on it.
bool CanvasDialog::ShowModal(HWND owner) {
  owner_ = owner;
  return RunModal(owner, IDD_CANVAS) == IDOK;
}

bool CanvasDialog::Open(HWND owner) {
  owner_ = owner;
  return CreateModeless(owner, IDD_CANVAS);
}

// Canvas-size mode: any difference from the image size counts, so an unchanged 800 x 600 gives
// false. Expand mode: only a positive amount or the edge box counts, so 0 and 0 with edges off
// give false.
bool CanvasDialog::changes() const {
  if (mode_ == Mode::kCanvasSize) return choice_.fields != image_;
  return choice_.fields.width > 0 || choice_.fields.height > 0 || choice_.edge_effects;
}

// Expand mode leaves the sum and its limits to ExpandedCanvasSize. Canvas-size mode refuses either
// side above kMaxImageDimension and otherwise returns the fields as they are.
Result<PixelSize> CanvasDialog::canvas() const {
  if (mode_ == Mode::kExpand) return ExpandedCanvasSize(image_, choice_.fields);
  if (choice_.fields.width > kMaxImageDimension || choice_.fields.height > kMaxImageDimension) {
    return Fail("the canvas would be too large");
  }
  return choice_.fields;
}

void CanvasDialog::LayOutForMode() {
  const bool expand = mode_ == Mode::kExpand;
  SetWindowTextW(hwnd(), win::UiText(expand ? TextId::kExpandCanvasTitle : TextId::kCanvasSizeTitle));
  SetText(IDC_CANVAS_FIELDS_LABEL, win::UiText(expand ? TextId::kExpandBy : TextId::kNewSize));
  // The edge row belongs to expand mode; canvas-size mode hides it and is shorter by its height.
  if (expand) return;
  // Window rects are in screen coordinates, so the edge row and OK can be compared directly.
  RECT edge, ok;
  GetWindowRect(Item(IDC_CANVAS_EDGE), &edge);
  GetWindowRect(Item(IDOK), &ok);
  ShowWindow(Item(IDC_CANVAS_EDGE), SW_HIDE);
  ShowWindow(Item(IDC_CANVAS_EDGE_OPTIONS), SW_HIDE);
  RECT r;
  GetWindowRect(hwnd(), &r);
  // The dialog loses the distance by which the edge row reaches below OK. For example, an edge
  // bottom of 420 and an OK bottom of 390 make the window 30 pixels shorter; if the row is not
  // below OK, nothing is resized.
  const int shorter = edge.bottom - ok.bottom;
  if (shorter > 0) {
    // SWP_NOMOVE keeps the top-left corner, so only the height changes.
    SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top - shorter,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// Returns false after placing the focus on the width box itself.
bool CanvasDialog::OnInit() {
  // Runs before PlaceCentred so that centring uses the final, possibly shorter, height.
  LayOutForMode();
  PlaceCentred(owner_, owner_);
  // Each size box accepts at most 5 characters.
  for (int id : {kWidthId, kHeightId}) SendDlgItemMessageW(hwnd(), id, EM_SETLIMITTEXT, 5, 0);
  // A negative stored value is shown as 0.
  SetText(kWidthId, std::to_wstring(std::max(0, choice_.fields.width)));
  SetText(kHeightId, std::to_wstring(std::max(0, choice_.fields.height)));
  // Anchors are numbered 1 to 9, and radio ids run on from kFirstAnchorId, so anchor 5 checks
  // kFirstAnchorId + 4; an invalid stored anchor falls back to the centre.
  if (!IsValidAnchor(choice_.anchor)) choice_.anchor = kCentreAnchor;
  SetChecked(kFirstAnchorId + choice_.anchor - 1, true);
  SetChecked(IDC_CANVAS_EDGE, choice_.edge_effects);
  // Both buttons need edge_settings; OnCommand checks it again before using the pointer.
  Enable(IDC_CANVAS_EDGE_OPTIONS, edge_settings != nullptr);
  // The screen colour picker comes with its own feature.
  Enable(IDC_CANVAS_PICK, edge_settings != nullptr);
  hints_ = CreateHintWindow(hwnd());
  AddHint(hints_, hwnd(), IDC_CANVAS_COLOUR, win::UiText(TextId::kBackgroundColourHint));
  AddHint(hints_, hwnd(), IDC_CANVAS_PICK, win::UiText(TextId::kPickScreenBackgroundHint));
  AddHint(hints_, hwnd(), IDC_CANVAS_EDGE, win::UiText(TextId::kApplyEdgeFirstHint));
  AddHint(hints_, hwnd(), IDC_CANVAS_EDGE_OPTIONS, win::UiText(TextId::kEdgeOptionsHint));
  // Called after the fields are filled so the label matches them from the start.
  UpdateSizeLabel();
  SetFocus(Item(kWidthId));
  SendDlgItemMessageW(hwnd(), kWidthId, EM_SETSEL, 0, -1);
  return false;
}

// Canvas-size mode shows the original size. Expand mode shows the image plus the typed amounts,
// with unparsable text counting as 0. For example, 800 x 600 with 20 and 10 gives "820 x 610".
void CanvasDialog::UpdateSizeLabel() {
  const auto size = [](int w, int h) { return std::to_wstring(w) + L" x " + std::to_wstring(h); };
  if (mode_ == Mode::kCanvasSize) {
    SetText(IDC_CANVAS_SIZE_LABEL, std::wstring(win::UiText(TextId::kOriginalSize)) + size(image_.width, image_.height));
    return;
  }
  // Reads the edit texts directly rather than choice_, which is only updated in OnOk.
  const int w = FieldNumber(Text(kWidthId), 0).value_or(0), h = FieldNumber(Text(kHeightId), 0).value_or(0);
  SetText(IDC_CANVAS_SIZE_LABEL, std::wstring(win::UiText(TextId::kNewCanvasSize)) +
                                     size(image_.width + w, image_.height + h));
}

bool CanvasDialog::OnCommand(int id, int code, HWND) {
  if ((id == kWidthId || id == kHeightId) && code == EN_CHANGE) {
    UpdateSizeLabel();
    return true;
  }
  // The nine anchor radios have consecutive ids; the offset plus 1 gives the anchor number.
  if (id >= kFirstAnchorId && id < kFirstAnchorId + 9 && code == BN_CLICKED) {
    choice_.anchor = id - kFirstAnchorId + 1;
    return true;
  }
  // The options dialog edits *edge_settings in place; confirming it also ticks the edge box, since
  // the user clearly wants the effects.
  if (id == IDC_CANVAS_EDGE_OPTIONS && code == BN_CLICKED && edge_settings) {
    EdgeEffectsDialog options(*edge_settings, EdgeEffectsDialog::Mode::kEditor);
    if (options.ShowModal(hwnd())) SetChecked(IDC_CANVAS_EDGE, true);
    return true;
  }
  if (id == IDC_CANVAS_PICK && code == BN_CLICKED && edge_settings) {
    // A colour from the screen as it is without this dialog (the picture being edited, say).
    ShowWindow(hwnd(), SW_HIDE);
    win::WaitProcessingMessages(150);
    const auto picked = tools::PickScreenColour(edge_settings->program);
    ShowWindow(hwnd(), SW_SHOW);
    // Brought back to the front because the picker may leave another window active.
    SetForegroundWindow(hwnd());
    if (picked) {
      choice_.colour = *picked;
      // Repaints the owner-drawn swatch with the new colour; a cancelled pick leaves the colour as
      // it was.
      InvalidateRect(Item(IDC_CANVAS_COLOUR), nullptr, FALSE);
    }
    return true;
  }
  if (id == IDC_CANVAS_COLOUR && code == BN_CLICKED) {
    // A cancelled colour dialog returns nothing and changes nothing.
    if (auto c = ChooseColour(hwnd(), choice_.colour)) {
      choice_.colour = *c;
      InvalidateRect(Item(IDC_CANVAS_COLOUR), nullptr, FALSE);
    }
    return true;
  }
  return false;
}

// Only the colour swatch is owner-drawn here; other messages are returned unhandled with 0.
INT_PTR CanvasDialog::OnMessage(UINT msg, WPARAM, LPARAM lp, bool& handled) {
  if (msg == WM_DRAWITEM) {
    const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    if (d.CtlID == IDC_CANVAS_COLOUR) {
      DrawColourSwatch(d, choice_.colour);
      handled = true;
      return TRUE;
    }
  }
  return 0;
}

bool CanvasDialog::OnOk() {
  // Width is checked before height, so only the first invalid field is reported.
  const std::optional<int> w = FieldNumber(Text(kWidthId), 0), h = FieldNumber(Text(kHeightId), 0);
  // Shows the error, then focuses and selects the bad field; returning false keeps the dialog
  // open.
  const auto refuse = [&](int field, TextId message) {
    win::ShowMessage(hwnd(), win::UiText(message), win::MessageIcon::kError);
    SetFocus(Item(field));
    SendDlgItemMessageW(hwnd(), field, EM_SETSEL, 0, -1);
    return false;
  };
  if (!w) return refuse(kWidthId, TextId::kWidthInvalid);
  if (!h) return refuse(kHeightId, TextId::kHeightInvalid);
  choice_.fields = PixelSize{*w, *h};
  choice_.edge_effects = Checked(IDC_CANVAS_EDGE);
  // The anchor is re-read from the radios. The last checked one wins, and if none is checked the
  // anchor from clicks or OnInit stays.
  for (int i = 0; i < 9; ++i) {
    if (Checked(kFirstAnchorId + i)) choice_.anchor = i + 1;
  }
  return true;
}

}  // namespace cv::editor
