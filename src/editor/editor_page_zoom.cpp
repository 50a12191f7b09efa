// Zoom commands of the image page: the step table with its fit value, fit to window and to width,
// the fixed zooms, the zoom drop-down and the mouse wheel.
#include <cmath>

#include "common/text.h"
#include "editor/editor_window.h"
#include "editor/editor_page.h"

namespace cv::editor {

// Returns 100 when the view shows nothing. Otherwise it asks view::FitValue using the image size
// and the view box. The const_cast lets this const method call Box on view_.
double EditorPage::FitValue() const {
  if (view_empty()) return 100;
  return view::FitValue(doc_.image().width(), doc_.image().height(), const_cast<ImageViewControl&>(view_).Box());
}

// Reads the cursor position itself and converts it to the view's client coordinates. It then tests
// that point against the client rectangle. client may be null when only the yes or no is wanted,
// and it is written only when the answer is true.
bool EditorPage::PointerInView(POINT* client) const {
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(view_.hwnd(), &pt);
  RECT rc;
  GetClientRect(view_.hwnd(), &rc);
  if (!PtInRect(&rc, pt)) return false;
  if (client) *client = pt;
  return true;
}

// When the cursor is over the view, the point under it stays fixed. When the command came from a
// menu or toolbar, the cursor is elsewhere, so this falls back to a plain SetZoom.
void EditorPage::ZoomAboutPointer(double zoom) {
  POINT pt;
  if (PointerInView(&pt)) {
    view_.ZoomAbout(zoom, pt);
  } else {
    view_.SetZoom(zoom);
  }
}

// With an empty view only actual size still runs. about_pointer applies only to the step commands.
// Fit, fit width and actual size always use a plain SetZoom, and the fixed zooms always anchor at
// the pointer. The status bar is refreshed after every command that gets past the first check.
void EditorPage::ZoomCommand(int id, bool about_pointer) {
  if (view_empty() && id != kEdActualSize) return;
  const auto zoom_to = [&](double z) {
    if (about_pointer) {
      ZoomAboutPointer(z);
    } else {
      view_.SetZoom(z);
    }
  };
  switch (id) {
    case kEdZoomIn:
      // The current fit value is passed so that stepping can take it into account.
      zoom_to(view::ZoomStepIn(view_.zoom(), FitValue()));
      break;
    case kEdZoomOut:
      zoom_to(view::ZoomStepOut(view_.zoom(), FitValue()));
      break;
    case kEdFitWindow:
      view_.SetZoom(view::FitToWindowZoom(doc_.image().width(), doc_.image().height(), view_.Box()));
      break;
    case kEdFitValue:
      view_.SetZoom(FitValue());
      break;
    case kEdFitWidth: {
      // The width left beside a vertical scroll bar, when the zoomed image will need one.
      const view::ViewBox box = view_.Box();
      auto z = view::FitToWidthZoom(doc_.image().width(), box.width);
      // If the width-fitted image is taller than the box, a vertical scroll bar will take part of
      // the width. The zoom is therefore computed again for the narrower box. When z is empty, the
      // zoom is left unchanged.
      if (z && doc_.image().height() * *z / 100.0 > box.height) z = view::FitToWidthZoom(doc_.image().width(), box.width - box.scrollbar_width);
      if (z) view_.SetZoom(*z);
      break;
    }
    case kEdActualSize:
      // No SetZoom is issued when the zoom already counts as 100 by SameZoom.
      if (!view::SameZoom(view_.zoom(), 100)) view_.SetZoom(100);
      break;
    case kEdZoomSelection:
      ZoomToSelection();
      break;
    default:
      // The fixed zoom ids are taken as consecutive from kEdZoom100: kEdZoom100 + 2 gives (2 + 1)
      // * 100 = 300.
      if (id >= kEdZoom100 && id <= kEdZoom900) ZoomAboutPointer((id - kEdZoom100 + 1) * 100.0);
      break;
  }
  UpdateStatusBar();
}

// Applies the saved drop-down choice. Actual size and fit go through ZoomCommand without the
// pointer anchor, while a percentage is set directly.
void EditorPage::ApplyZoomFace() {
  const view::ZoomChoice c = view::ZoomMenuChoice(host_.Settings().program.Get(prog::ZoomMenuNo));
  switch (c.kind) {
    case view::ZoomChoice::Kind::kActualSize: ZoomCommand(kEdActualSize, false); break;
    case view::ZoomChoice::Kind::kFit: ZoomCommand(kEdFitWindow, false); break;
    case view::ZoomChoice::Kind::kPercent: view_.SetZoom(c.percent); break;
  }
  UpdateStatusBar();
}

// The popup is rebuilt on each call, so captions, shortcut keys and greyed states are current.
void EditorPage::ShowZoomMenu() {
  HMENU menu = CreatePopupMenu();
  const auto add = [&](int id) {
    const EditorCommandInfo* info = FindEditorCommand(id);
    std::wstring text(info->caption);
    if (!info->keys.empty()) text += L"\t" + std::wstring(info->keys);
    AppendMenuW(menu, MF_STRING | (IsCommandEnabled(id) ? 0 : MF_GRAYED), static_cast<UINT_PTR>(id), text.c_str());
  };
  for (int id : {kEdFitWindow, kEdFitWidth, kEdActualSize}) add(id);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  for (int id = kEdZoom100; id <= kEdZoom900; ++id) add(id);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kEdZoomSelection);
  RECT r{};
  // The menu is anchored at the zoom tool button. If that button is missing, r stays empty.
  if (ToolItem* t = FindTool(kEdZoomTo)) GetWindowRect(t->button->hwnd(), &r);
  const UINT chosen = TrackDropDown(menu, r, window_.hwnd());
  DestroyMenu(menu);
  // A zero result counts as no choice, and then nothing else changes.
  if (!chosen) return;
  // Every entry of the list records the first choice.
  host_.Settings().program.Set(prog::ZoomMenuNo, 0);
  if (ToolItem* t = FindTool(kEdZoomTo)) {
    // The new caption can change the button width, so the toolbar is laid out again.
    t->button->SetCaption(win::ToWide(view::ZoomMenuCaption(0)));
    LayOut();
  }
  HandleCommand(static_cast<int>(chosen), 0);
}

// Shift always zooms. Otherwise the MouseWheelZoom setting reverses the role of Ctrl: with it on,
// the plain wheel zooms and Ctrl+wheel scrolls; with it off, Ctrl+wheel zooms and the plain wheel
// is left to the caller.
bool EditorPage::OnViewWheel(int delta, WPARAM keys, POINT client) {
  if (view_empty()) return false;
  const bool shift = (keys & MK_SHIFT) != 0;
  const bool ctrl = (keys & MK_CONTROL) != 0;
  const bool wheel_zooms = host_.Settings().program.Get(prog::MouseWheelZoom);
  bool zoom = shift || (wheel_zooms ? !ctrl : ctrl);
  if (!zoom) {
    if (wheel_zooms && ctrl) {
      // A positive delta scrolls up by 100.
      view_.ScrollBy(0, delta > 0 ? -100 : 100);
      return true;
    }
    return false;  // the view scrolls by 100 pixels
  }
  const double fit = FitValue();
  // Only the sign of delta is used, so each wheel message moves one step, anchored at client.
  const double target = delta > 0 ? view::ZoomStepIn(view_.zoom(), fit) : view::ZoomStepOut(view_.zoom(), fit);
  view_.ZoomAbout(target, client);
  UpdateStatusBar();
  return true;
}

}  // namespace cv::editor
