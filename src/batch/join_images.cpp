/*
 * Side-by-side joining tool on BatchWindow: its options row (direction, shadow, numbers, resize
 * with size, spacing) comes from the program settings, and every option change clears composed_ so
 * the next Preview or Save composes again. Composed loads each listed file, prepares it with the
 * options, plans the layout with LabelSize measuring the "n." labels, composes, and draws those
 * labels through a DIB section when numbering is on. The result is kept in result_ while composed_
 * holds. Save hands a copy to a hidden editor window that runs its Save As, and Cancel stores the
 * options when no work runs.
 */
#include "batch/join_images.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "common/dib_section.h"
#include "common/dpi.h"
#include "common/hints.h"
#include "common/message_box.h"
#include "common/message_pump.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "core/image/codec.h"
#include "core/image/transform.h"
#include "editor/editor_host.h"
#include "editor/editor_page.h"
#include "editor/editor_window.h"
#include "resources/dialog_ids.h"

namespace cv::batch {
namespace {

bool FileThere(const std::u16string& path) {
  const DWORD a = GetFileAttributesW(win::W(path.c_str()));
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// "n." labels in Tahoma 10 points bold, black, at 96 pixels per inch.
HFONT LabelFont() {
  // Created once and kept; -MulDiv(10, 96, 72) is -13, a 13-pixel character height fixed at 96
  // pixels per inch whatever the display's DPI.
  static HFONT font = CreateFontW(-MulDiv(10, 96, 72), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Tahoma");
  return font;
}

// Measures "n." in the label font in a memory DC; PlanJoin receives it to reserve room for each
// label.
PixelSize LabelSize(int n) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, LabelFont());
  const std::wstring text = std::to_wstring(n) + L".";
  SIZE s{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &s);
  SelectObject(dc, old);
  DeleteDC(dc);
  return {s.cx, s.cy};
}

// The labels drawn onto the joined image through a DIB section.
void DrawLabels(Image& image, const JoinPlan& plan) {
  void* bits = nullptr;
  // The rows are unpacked into a 32-bit top-down DIB, whose rows are width * 4 bytes, so GDI can
  // draw on them, and packed back afterwards.
  HBITMAP dib = win::CreateTopDownDib(image.width(), image.height(), &bits);
  if (!dib) return;
  auto* px = static_cast<uint8_t*>(bits);
  for (int y = 0; y < image.height(); ++y) {
    UnpackBgrRow(image.row(y), px + static_cast<size_t>(y) * image.width() * 4, image.width());
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old_bitmap = SelectObject(dc, dib);
  HGDIOBJ old_font = SelectObject(dc, LabelFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  for (size_t i = 0; i < plan.placements.size(); ++i) {
    const std::wstring text = std::to_wstring(i + 1) + L".";
    // Label i + 1 is drawn at the position PlanJoin reserved for placement i.
    TextOutW(dc, plan.placements[i].label.x, plan.placements[i].label.y, text.c_str(), static_cast<int>(text.size()));
  }
  // Completes the queued drawing before the bits are read back.
  GdiFlush();
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteDC(dc);
  for (int y = 0; y < image.height(); ++y) {
    PackBgrxRow(px + static_cast<size_t>(y) * image.width() * 4, image.row(y), image.width());
  }
  DeleteObject(dib);
}

}  // namespace

// Minimum width 800 and height 278 at 96 DPI.
TJoinImagesSBS::TJoinImagesSBS(BatchHost& host)
    : BatchWindow(host, L"CorvaneJoinImages", IDD_JOIN_IMAGES, 800, 278, TextId::kJoinLoading, TextId::kJoinTip) {}

// Rightmost first: Cancel, then Save, then Preview.
std::vector<int> TJoinImagesSBS::RightButtons() const { return {IDCANCEL, IDC_JOIN_SAVE, IDC_JOIN_PREVIEW}; }

bool TJoinImagesSBS::OnInit() {
  // Set while the controls are filled, so the edit boxes' EN_CHANGE from SetText does not clear
  // composed_.
  filling_ = true;
  AddComboItem(IDC_JOIN_DIRECTION, win::UiText(TextId::kLinesHorizontal));
  AddComboItem(IDC_JOIN_DIRECTION, win::UiText(TextId::kLinesVertical));
  // The size spin runs from 5 to 10000, the spacing spin from 0 to 100.
  SendDlgItemMessageW(hwnd(), IDC_JOIN_SIZE_SPIN, UDM_SETRANGE32, 5, 10000);
  SendDlgItemMessageW(hwnd(), IDC_JOIN_DISTANCE_SPIN, UDM_SETRANGE32, 0, 100);
  JoinOptions o;
  auto& s = settings();
  o.horizontal = s.Get(prog::JoinDirection);
  o.shadow = s.Get(prog::JoinShadow);
  o.numbers = s.Get(prog::JoinSN);
  o.resize = s.Get(prog::JoinResize);
  o.size = s.Get(prog::JoinSize);
  o.distance = s.Get(prog::JoinDistance);
  // Stored values are normalised before they reach the controls.
  o = NormalisedJoinOptions(o);
  // Index 0 is horizontal, 1 vertical, as ReadControls reads them back.
  SetComboIndex(IDC_JOIN_DIRECTION, o.horizontal ? 0 : 1);
  SetChecked(IDC_JOIN_SHADOW, o.shadow);
  SetChecked(IDC_JOIN_NUMBERS, o.numbers);
  SetChecked(IDC_JOIN_RESIZE, o.resize);
  SetText(IDC_JOIN_SIZE, std::to_wstring(o.size));
  SetText(IDC_JOIN_DISTANCE, std::to_wstring(o.distance));
  filling_ = false;
  // Hints of the direction list and the numbers box.
  HWND hints = win::CreateHintWindow(hwnd());
  win::AddHint(hints, hwnd(), IDC_JOIN_DIRECTION, win::UiText(TextId::kJoinDirectionHint));
  win::AddHint(hints, hwnd(), IDC_JOIN_NUMBERS, win::UiText(TextId::kJoinNumbersHint));
  // The base OnInit lays the window out, which calls LayOutOptions; ShowRules then sets the size
  // label for the direction and lays out again.
  const bool result = BatchWindow::OnInit();
  ShowRules();
  return result;
}

JoinOptions TJoinImagesSBS::ReadControls() const {
  JoinOptions o;
  o.horizontal = ComboIndex(IDC_JOIN_DIRECTION) == 0;
  o.shadow = Checked(IDC_JOIN_SHADOW);
  o.numbers = Checked(IDC_JOIN_NUMBERS);
  o.resize = Checked(IDC_JOIN_RESIZE);
  // Read unsigned without a success flag; a failed read gives 0 before normalisation.
  o.size = static_cast<int>(GetDlgItemInt(hwnd(), IDC_JOIN_SIZE, nullptr, FALSE));
  o.distance = static_cast<int>(GetDlgItemInt(hwnd(), IDC_JOIN_DISTANCE, nullptr, FALSE));
  return NormalisedJoinOptions(o);
}

int TJoinImagesSBS::LayOutOptions(int bottom, int) {
  // One row: direction, the three boxes, the size (while resizing), the spacing.
  const bool resize = Checked(IDC_JOIN_RESIZE);
  auto size_of = [&](int id) {
    RECT r;
    GetWindowRect(Item(id), &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  const SIZE combo = size_of(IDC_JOIN_DIRECTION);
  const int top = bottom - combo.cy;
  int x = win::Scale(8);
  const int gap = win::Scale(8);
  for (int id : {IDC_JOIN_DIRECTION, IDC_JOIN_SHADOW, IDC_JOIN_NUMBERS, IDC_JOIN_RESIZE, IDC_JOIN_SIZE_LABEL,
                 IDC_JOIN_SIZE, IDC_JOIN_SIZE_SPIN, IDC_JOIN_SIZE_UNIT, IDC_JOIN_DISTANCE_LABEL, IDC_JOIN_DISTANCE,
                 IDC_JOIN_DISTANCE_SPIN, IDC_JOIN_DISTANCE_UNIT}) {
    const bool size_part = id == IDC_JOIN_SIZE_LABEL || id == IDC_JOIN_SIZE || id == IDC_JOIN_SIZE_SPIN ||
                           id == IDC_JOIN_SIZE_UNIT;
    ShowWindow(Item(id), !size_part || resize ? SW_SHOWNA : SW_HIDE);
    // Hidden size controls take no room, so the spacing controls move left.
    if (size_part && !resize) continue;
    const SIZE s = size_of(id);
    const int y = top + (combo.cy - s.cy) / 2;
    // An edit box and its arrows sit together; a label sits close to its box.
    if (id == IDC_JOIN_SIZE_SPIN || id == IDC_JOIN_DISTANCE_SPIN) {
      // The spin is pulled back by one gap against its edit box; with gap 8 and a spin 16 wide, x
      // then advances by 16 - 8 + 4 = 12.
      SetWindowPos(Item(id), nullptr, x - gap, y, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      x += s.cx - gap + win::Scale(4);
      continue;
    }
    SetWindowPos(Item(id), nullptr, x, y, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    const bool label = id == IDC_JOIN_SIZE_LABEL || id == IDC_JOIN_DISTANCE_LABEL;
    x += s.cx + (label ? win::Scale(2) : gap);
    // An extra 12 scaled pixels separate the size group from the spacing group.
    if (id == IDC_JOIN_SIZE_UNIT) x += win::Scale(12);
  }
  options_top_ = top;
  return top;
}

void TJoinImagesSBS::ShowRules() {
  const JoinOptions o = ReadControls();
  // The size label names the height for horizontal joining and the width for vertical joining.
  SetText(IDC_JOIN_SIZE_LABEL, win::UiText(o.horizontal ? TextId::kJoinHeightLabel : TextId::kJoinWidthLabel));
  // LayOut reruns LayOutOptions, which shows or hides the size controls for the resize box.
  LayOut();
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void TJoinImagesSBS::Store() {
  const JoinOptions o = ReadControls();
  auto& s = settings();
  s.Set(prog::JoinDirection, o.horizontal);
  s.Set(prog::JoinShadow, o.shadow);
  s.Set(prog::JoinSN, o.numbers);
  s.Set(prog::JoinResize, o.resize);
  s.Set(prog::JoinSize, o.size);
  s.Set(prog::JoinDistance, o.distance);
}

const Image* TJoinImagesSBS::Composed() {
  // The cached image is returned while no option has changed since it was composed.
  if (composed_) return &result_;
  const JoinOptions o = ReadControls();
  const std::vector<std::u16string> files = list().Paths();
  BeginProgress(TextId::kJoinProcessing, static_cast<int>(files.size()), false);
  std::vector<Image> prepared;
  std::vector<PixelSize> sizes;
  for (const auto& f : files) {
    if (FileThere(f)) {
      if (auto img = LoadImageFile(f)) {
        // Files that are missing, fail to load or fail preparation are left out without a message.
        if (auto p = PrepareJoinImage(img->view(), o)) {
          sizes.push_back({p->width(), p->height()});
          prepared.push_back(std::move(*p));
        }
      }
    }
    StepProgress();
  }
  std::optional<Image> joined;
  if (!prepared.empty()) {
    const JoinPlan plan = PlanJoin(sizes, o, LabelSize);
    // Frees the vector's spare capacity before the large composition.
    prepared.shrink_to_fit();
    if (auto r = ComposeJoin(prepared, plan)) {
      if (o.numbers) DrawLabels(*r, plan);
      joined = std::move(*r);
    }
  }
  EndProgress();
  if (!joined) {
    // With prepared images but no result, the composition failed as too large; with none, nothing
    // usable was listed.
    if (!prepared.empty()) {
      win::ShowMessage(hwnd(), win::UiText(TextId::kImageTooLargeMessage), win::MessageIcon::kError);
    } else {
      win::ShowMessage(hwnd(), win::UiText(TextId::kAddImagesFirst), win::MessageIcon::kError);
    }
    return nullptr;
  }
  result_ = std::move(*joined);
  composed_ = true;
  return &result_;
}

void TJoinImagesSBS::Preview() {
  if (list().count() == 0) {
    win::ShowMessage(hwnd(), win::UiText(TextId::kAddImagesFirst), win::MessageIcon::kError);
    return;
  }
  const Image* image = Composed();
  if (!image) return;
  const auto& s = settings();
  // The preview uses the editor's background colour and chessboard settings.
  ShowJoinPreview(hwnd(), *image, ReadControls().horizontal, static_cast<COLORREF>(s.Get(prog::EditorBackgroundColor)),
                  s.Get(prog::EditorChessBoard));
}

void TJoinImagesSBS::Save() {
  if (working()) return;
  if (list().count() == 0) {
    win::ShowMessage(hwnd(), win::UiText(TextId::kAddImagesFirst), win::MessageIcon::kError);
    return;
  }
  const Image* image = Composed();
  if (!image) return;
  // The editor gets a copy, so the cached result stays for later previews and saves.
  auto copy = Image::CopyOf(image->view());
  if (!copy) {
    win::ShowMessage(hwnd(), win::UiText(TextId::kImageTooLargeMessage), win::MessageIcon::kError);
    return;
  }
  // A hidden editor window saves it: the save dialog and every format the editor writes.
  editor::SimpleEditorHost editor_host(hwnd(), host_.Settings());
  editor::EditorWindow editor_window(editor_host);
  if (!editor_window.Create()) return;
  editor_window.page().LoadCapture(std::move(*copy));
  // A previous save's name is proposed again.
  if (!last_saved_.empty()) editor_window.page().NameCapture(last_saved_);
  const std::u16string saved = editor_window.page().SaveAsCommand();
  // An empty result means nothing was saved, so nothing is remembered or reported.
  if (saved.empty()) return;
  last_saved_ = saved;
  ShowCreated(saved, {});
}

bool TJoinImagesSBS::OnCommand(int id, int code, HWND control) {
  switch (id) {
    case IDC_JOIN_PREVIEW:
      // Handled for every notification, so the base never sees this button.
      if (code == BN_CLICKED) Preview();
      return true;
    case IDC_JOIN_SAVE:
      if (code == BN_CLICKED) Save();
      return true;
    case IDC_JOIN_DIRECTION:
      if (code == CBN_SELCHANGE) {
        composed_ = false;
        ShowRules();
      }
      return true;
    case IDC_JOIN_SHADOW:
    case IDC_JOIN_NUMBERS:
    case IDC_JOIN_RESIZE:
      if (code == BN_CLICKED) {
        composed_ = false;
        if (id == IDC_JOIN_RESIZE) ShowRules();
      }
      return true;
    case IDC_JOIN_SIZE:
    case IDC_JOIN_DISTANCE:
      // filling_ skips the changes made while OnInit fills the boxes.
      if (code == EN_CHANGE && !filling_) composed_ = false;
      return true;
    case IDCANCEL:
      // Options are stored only when no work runs; the base then decides whether the window
      // closes.
      if (!working()) Store();
      return BatchWindow::OnCommand(id, code, control);
    default:
      return BatchWindow::OnCommand(id, code, control);
  }
}

INT_PTR TJoinImagesSBS::OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
  return BatchWindow::OnMessage(msg, wp, lp, handled);
}

}  // namespace cv::batch
