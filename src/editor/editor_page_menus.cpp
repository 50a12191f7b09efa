// The editor's menu bar and the view's context menu: built from the command table, their states
// kept with the toolbar's, and the pictures beside their items.
#include <windows.h>

#include "common/dpi.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "editor/editor_page.h"
#include "editor/editor_window.h"
#include "resources/resource_ids.h"

namespace cv::editor {

namespace {

// Menu pictures are drawn by the page when the menu asks (WM_DRAWITEM): a 32-bit bitmap with alpha
// in a menu is not blended everywhere. The item data names the strip and the picture.
constexpr ULONG_PTR kPanelStrip = 0x10000;
// The item data is image + 1, so image 0 still gives non-zero data; zero data means "no picture"
// in MeasureMenuPicture and DrawMenuPicture. The kPanelStrip bit picks the panel strip: image 4
// from the panel strip gives 0x10005, which DrawMenuPicture reads back as 5 - 1 = 4.
ULONG_PTR MenuPicture(int image, bool panel_strip = false) {
  return static_cast<ULONG_PTR>(image + 1) | (panel_strip ? kPanelStrip : 0);
}

// An id missing from the command table adds nothing. A non-empty caption replaces the table's
// caption, and the shortcut follows after a tab.
void AddItem(HMENU menu, int id, std::wstring caption = {}) {
  const EditorCommandInfo* info = FindEditorCommand(id);
  if (!info) return;
  std::wstring text = caption.empty() ? std::wstring(info->caption) : caption;
  if (!info->keys.empty()) text += L"\t" + std::wstring(info->keys);
  MENUITEMINFOW mi{sizeof(mi)};
  mi.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
  mi.fType = MFT_STRING;
  mi.wID = static_cast<UINT>(id);
  mi.dwTypeData = text.data();
  // Items marked unavailable in the table start disabled; UpdateMenu later sets the state from
  // IsCommandEnabled.
  mi.fState = info->available ? MFS_ENABLED : MFS_DISABLED;
  // Only items with a picture and an id below kEdCaptureActive get one, drawn on request through
  // HBMMENU_CALLBACK from the main strip.
  if (info->image >= 0 && id < kEdCaptureActive) {
    mi.fMask |= MIIM_BITMAP | MIIM_DATA;
    mi.hbmpItem = HBMMENU_CALLBACK;
    mi.dwItemData = MenuPicture(info->image);
  }
  // Inserting by position at the item count appends the item at the end.
  InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
}

void AddSeparator(HMENU menu) { AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }

// The submenu is appended with its caption, and the parent owns it from then on, so it is
// destroyed with the parent.
HMENU AddSubmenu(HMENU parent, const wchar_t* caption) {
  HMENU sub = CreatePopupMenu();
  AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption);
  return sub;
}

}  // namespace

bool EditorPage::MeasureMenuPicture(MEASUREITEMSTRUCT& m) {
  // The program's own pictures are tried first. After that, only menu items carrying item data are
  // measured here, as a square the size of the strip's pictures.
  if (MeasureProgramPicture(m)) return true;
  if (m.CtlType != ODT_MENU || !m.itemData) return false;
  m.itemWidth = static_cast<UINT>(images16_.size());
  m.itemHeight = static_cast<UINT>(images16_.size());
  return true;
}

bool EditorPage::DrawMenuPicture(const DRAWITEMSTRUCT& d) {
  if (DrawProgramPicture(d)) return true;
  if (d.CtlType != ODT_MENU || !d.itemData) return false;
  // The strip and the picture index come back out of the item data that MenuPicture packed.
  const win::ImageStrip& strip = (d.itemData & kPanelStrip) ? panel_images16_ : images16_;
  const int image = static_cast<int>(d.itemData & 0xFFFF) - 1;
  // The picture is centred vertically: in a 24-pixel item with a 16-pixel strip, y is top + 4.
  const int y = d.rcItem.top + (d.rcItem.bottom - d.rcItem.top - strip.size()) / 2;
  // A grayed or disabled item draws its picture in the disabled style.
  strip.Draw(d.hDC, image, d.rcItem.left, y, (d.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0);
  return true;
}

HMENU EditorPage::BuildMenuBar() {
  const auto add = [&](HMENU m, int id) { AddItem(m, id); };
  HMENU bar = CreateMenu();

  // The File menu must stay at position 0: UpdateMenu knows it as GetSubMenu(bar, 0) and fills it
  // on each opening.
  HMENU file = AddSubmenu(bar, win::UiText(TextId::kMenuFile));
  (void)file;  // filled each time it opens (UpdateMenu)

  HMENU edit = AddSubmenu(bar, win::UiText(TextId::kEdit));
  add(edit, kEdUndo);
  add(edit, kEdRedo);
  AddSeparator(edit);
  for (int id : {kEdCut, kEdCopy, kEdPaste, kEdDelete}) add(edit, id);
  AddSeparator(edit);
  for (int id : {kEdSelectAll, kEdSelectNone, kEdInvertSelection, kEdSelectionSize}) add(edit, id);
  HMENU modes = AddSubmenu(edit, win::UiText(TextId::kMenuSelectMode));
  for (int id : {kEdModePan, kEdModeRectangle, kEdModeCircle, kEdModeFreehand, kEdModePolygon, kEdModeRounded}) {
    add(modes, id);
  }
  AddSeparator(edit);
  add(edit, kEdCrop);
  add(edit, kEdTransparent);

  HMENU view = AddSubmenu(bar, win::UiText(TextId::kMenuView));
  for (int id : {kEdZoomIn, kEdZoomOut}) add(view, id);
  AddSeparator(view);
  for (int id : {kEdFitWindow, kEdFitWidth, kEdActualSize, kEdZoomSelection}) add(view, id);
  HMENU zoom_to = AddSubmenu(view, win::UiText(TextId::kZoomTo));
  // The Zoom To items are every id from kEdZoom100 to kEdZoom900 in table order.
  for (int id = kEdZoom100; id <= kEdZoom900; ++id) add(zoom_to, id);

  HMENU image = AddSubmenu(bar, win::UiText(TextId::kMenuImage));
  HMENU rotate = AddSubmenu(image, win::UiText(TextId::kMenuRotate));
  for (int id : {kEdRotateLeft, kEdRotateRight, kEdFlipHorizontal, kEdFlipVertical, kEdRotateAngle}) add(rotate, id);
  for (int id : {kEdResize, kEdCanvasSize, kEdExpandCanvas}) add(image, id);
  AddSeparator(image);
  HMENU reduce = AddSubmenu(image, win::UiText(TextId::kMenuReduceColours));
  // The Reduce Colours items are every id from kEdReduce256 to kEdReduce2.
  for (int id = kEdReduce256; id <= kEdReduce2; ++id) add(reduce, id);
  add(image, kEdColourCount);
  HMENU colour = AddSubmenu(image, win::UiText(TextId::kMenuColours));
  add(colour, kEdAdjustColours);
  add(colour, kEdPicker);

  HMENU effects = AddSubmenu(bar, win::UiText(TextId::kMenuEffects));
  for (int id : {kEdEdge, kEdReflection}) add(effects, id);
  AddSeparator(effects);
  for (int id : {kEdBlackWhite, kEdOldPhoto, kEdNegative}) add(effects, id);
  AddSeparator(effects);
  for (int id : {kEdSketch, kEdOilPainting}) add(effects, id);
  AddSeparator(effects);
  for (int id : {kEdSharpenBlur, kEdBlurSelection, kEdSpotlight}) add(effects, id);

  HMENU tools = AddSubmenu(bar, win::UiText(TextId::kMenuTools));
  for (int id : {kEdDraw, kEdCaption}) add(tools, id);
  AddSeparator(tools);
  for (int id : {kEdPicker, kEdRecorder}) add(tools, id);
  AddSeparator(tools);
  add(tools, kEdSettings);

  HMENU help = AddSubmenu(bar, win::UiText(TextId::kHelp));
  for (int id : {kEdHelp, kEdTutorial}) add(help, id);
  AddSeparator(help);
  add(help, kEdAbout);

  // The capture buttons come last so they sit after every menu, at the right end of the bar.
  AddCaptureButtons(bar);
  return bar;
}

namespace {
// Every id AddCaptureButtons can put on the bar; RefreshCaptureButtons removes the buttons by this
// list.
constexpr int kCaptureButtonIds[] = {kEdCaptureActive,     kEdCaptureWindow,    kEdCaptureRectangle, kEdCaptureFreehand,
                                     kEdCaptureFullScreen, kEdCaptureScrolling, kEdCaptureFixed,     kEdRecorder,
                                     kEdPicker};
}  // namespace

// The capture buttons of the menu bar row, at its right end.
void EditorPage::AddCaptureButtons(HMENU bar) {
  const auto& s = host_.Settings().program;
  // With ShowCaptureButtons off, the bar gets no buttons. Six buttons always appear, and the
  // fixed, recorder and picker buttons only when their settings ask for them.
  if (s.Get(prog::ShowCaptureButtons)) {
    std::vector<int> captures = {kEdCaptureActive, kEdCaptureWindow, kEdCaptureRectangle, kEdCaptureFreehand,
                                 kEdCaptureFullScreen, kEdCaptureScrolling};
    if (s.Get(prog::IncludeFixed)) captures.push_back(kEdCaptureFixed);
    if (s.Get(prog::IncludeRecorder)) captures.push_back(kEdRecorder);
    if (s.Get(prog::IncludePicker)) captures.push_back(kEdPicker);
    bool first = true;
    for (int id : captures) {
      const EditorCommandInfo* info = FindEditorCommand(id);
      MENUITEMINFOW mi{sizeof(mi)};
      mi.fMask = MIIM_ID | MIIM_BITMAP | MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
      // Only the first button is right-justified; the ones after it follow it to the right end of
      // the bar.
      mi.fType = first ? MFT_RIGHTJUSTIFY : 0;
      mi.wID = static_cast<UINT>(id);
      mi.hbmpItem = HBMMENU_CALLBACK;
      // The buttons are pictures without text. Ids at or above kEdCaptureActive take their picture
      // from the panel strip.
      mi.dwItemData = MenuPicture(info->image, id >= kEdCaptureActive);
      mi.fState = IsCommandEnabled(id) ? MFS_ENABLED : MFS_DISABLED;
      InsertMenuItemW(bar, GetMenuItemCount(bar), TRUE, &mi);
      first = false;
    }
  }
}

// After the settings change: the buttons the settings now ask for, and no others.
void EditorPage::RefreshCaptureButtons() {
  HMENU bar = GetMenu(window_.hwnd());
  if (!bar) return;
  // The bar is walked backwards so that deleting an item by position does not shift items not yet
  // visited.
  for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i) {
    const UINT id = GetMenuItemID(bar, i);
    if (id == static_cast<UINT>(-1)) continue;  // a menu, not a button
    for (int button : kCaptureButtonIds) {
      if (id == static_cast<UINT>(button)) {
        DeleteMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
        break;
      }
    }
  }
  // The buttons are added again from the current settings, and the bar is redrawn to show them.
  AddCaptureButtons(bar);
  DrawMenuBar(window_.hwnd());
}

void EditorPage::UpdateMenu(HMENU menu) {
  HMENU bar = GetMenu(window_.hwnd());
  if (bar && menu == GetSubMenu(bar, 0)) {
    // The File menu changes with the file: rebuilt whenever it opens.
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    recent_menu_ = nullptr;
    const auto add = [&](int id, std::wstring caption = {}) { AddItem(menu, id, caption); };
    add(kEdOpen);
    // The recent files submenu appears only while recent files are kept.
    if (host_.Settings().program.Get(prog::KeepRecentFiles)) {
      recent_menu_ = BuildRecentMenu();
      AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(recent_menu_), win::UiText(TextId::kMenuRecentFiles));
    }
    AddSeparator(menu);
    if (finish_mode_ == Destination::kAutoSave) {
      // Finish mode "auto-save": Save As takes the done button's caption and saves automatically.
      add(kEdSaveAs, DoneButtonCaption(Destination::kAutoSave));
    } else {
      add(kEdSaveAs);
    }
    add(kEdSaveSelectionAs);
    AddSeparator(menu);
    for (int id : {kEdPrint, kEdEmail}) add(id);
    for (int id : {kEdSendWord, kEdSendExcel, kEdSendPowerPoint, kEdSendFtp}) add(id);
    // The "edit with" submenu is built fresh on each opening.
    AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(BuildExternalMenu()), win::UiText(TextId::kEditWithMenuCaption));
    // The folder and properties items appear only for a page with a file name.
    if (!doc_.file_name().empty()) {
      AddSeparator(menu);
      add(kEdOpenFolder);
      add(kEdProperties);
    }
    AddSeparator(menu);
    add(kEdClose);
  } else if (menu == recent_menu_) {
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    // The open recent menu is refilled in place from a freshly built menu.
    HMENU fresh = BuildRecentMenu();
    // Move the fresh items over (the handle of an open submenu must stay the same).
    while (GetMenuItemCount(fresh) > 0) {
      wchar_t text[512] = L"";
      // mi is declared inside the loop so that cch and the buffer start fresh for each item. An
      // item's text longer than 511 characters would be cut short.
      MENUITEMINFOW mi{sizeof(mi)};
      mi.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
      mi.dwTypeData = text;
      mi.cch = 512;
      GetMenuItemInfoW(fresh, 0, TRUE, &mi);
      InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
      DeleteMenu(fresh, 0, MF_BYPOSITION);
    }
    // Every item has been moved out, so only the empty fresh menu is destroyed.
    DestroyMenu(fresh);
  }
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT id = GetMenuItemID(menu, i);
    // Submenus (id -1) and items with id 0 (separators and the grayed empty recent entry) are
    // skipped.
    if (id == static_cast<UINT>(-1) || id == 0) continue;
    if (id >= kEdRecentFirst && id <= kEdRecentLast) continue;  // set when built
    EnableMenuItem(menu, i, MF_BYPOSITION | (IsCommandEnabled(static_cast<int>(id)) ? MF_ENABLED : MF_GRAYED));
    if (id >= kEdModePan && id <= kEdModeRounded) {
      // A mode item is checked when its offset from kEdModePan equals select_mode_, so the mode
      // ids must keep the order of the modes.
      const bool current = static_cast<int>(id) - kEdModePan == static_cast<int>(select_mode_);
      CheckMenuItem(menu, i, MF_BYPOSITION | (current ? MF_CHECKED : MF_UNCHECKED));
    }
  }
}

void EditorPage::ShowSelectionMenu(POINT client) {
  // "Actual size" of a resized layer is this menu's own entry.
  constexpr UINT kLayerActualSize = 1;
  HMENU menu = CreatePopupMenu();
  const auto add = [&](int id) { AddItem(menu, id); };
  // The actual-size entry appears only when the floating layer is shown at a size other than its
  // bitmap's.
  if (layer_ && (layer_->place.width != layer_->bitmap.width() || layer_->place.height != layer_->bitmap.height())) {
    AppendMenuW(menu, MF_STRING, kLayerActualSize, win::UiText(TextId::kMenuActualLayerSize));
    AddSeparator(menu);
  }
  for (int id : {kEdCrop, kEdBlurSelection, kEdSpotlight, kEdSaveSelectionAs, kEdZoomSelection}) add(id);
  AddSeparator(menu);
  for (int id : {kEdCut, kEdCopy, kEdPaste, kEdDelete}) add(id);
  // Email, print and the selection commands are offered only when no floating layer exists.
  if (!layer_) {
    AddSeparator(menu);
    for (int id : {kEdEmail, kEdPrint}) add(id);
    AddSeparator(menu);
    for (int id : {kEdSelectNone, kEdSelectionSize, kEdInvertSelection}) add(id);
  }
  // UpdateMenu only sets states here, since this menu is neither the File menu nor the recent
  // menu.
  UpdateMenu(menu);
  POINT screen = client;
  ClientToScreen(view_.hwnd(), &screen);
  const UINT chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, window_.hwnd(), nullptr);
  DestroyMenu(menu);
  if (chosen == kLayerActualSize && layer_) {
    const Rect old = layer_->place;
    layer_->place.width = layer_->bitmap.width();
    layer_->place.height = layer_->bitmap.height();
    // If cloning the bitmap fails, layer_shown_ keeps its old picture. ComposeShown gets the old
    // place so the area the layer covered before is redrawn.
    if (auto same = layer_->bitmap.Clone()) layer_shown_ = std::move(*same);
    ComposeShown(old);
    UpdateStatusBar();
  } else if (chosen == kEdCopy && layer_) {
    // The layer's copy takes the layer as it is shown, and remembers where it lies.
    if (auto picture = LayerAtDisplayedSize()) CopyPicture(*picture, std::nullopt, layer_->place, true);
  } else if (chosen) {
    // Every other choice, including Copy without a layer, goes through the normal command
    // handling.
    HandleCommand(static_cast<int>(chosen), 0);
  }
}

void EditorPage::OnViewContextMenu(POINT client) {
  // The clicked point is converted to image coordinates to test it against the selection. A
  // floating layer always brings up the selection menu.
  const POINT ip = view_.ImagePointAt(client);
  if (layer_ || (selection_ && selection_->Contains(ip.x, ip.y))) {
    ShowSelectionMenu(client);
    return;
  }
  HMENU menu = CreatePopupMenu();
  const auto add = [&](int id) { AddItem(menu, id); };
  if (HasDoneButton(finish_mode_)) {
    add(kEdDone);
    // When there is a done button, the Done item takes that button's caption for the current
    // finish mode.
    ModifyMenuW(menu, kEdDone, MF_BYCOMMAND | MF_STRING, kEdDone, DoneButtonCaption(finish_mode_).c_str());
    AddSeparator(menu);
  }
  // Open is offered only when there is no done button.
  if (!HasDoneButton(finish_mode_)) add(kEdOpen);
  if (finish_mode_ == Destination::kAutoSave) {
    AddItem(menu, kEdSaveAs, DoneButtonCaption(Destination::kAutoSave));
  } else {
    add(kEdSaveAs);
  }
  AddSeparator(menu);
  add(kEdUndo);
  add(kEdRedo);
  AddSeparator(menu);
  for (int id : {kEdCopy, kEdPaste}) add(id);
  AddSeparator(menu);
  for (int id : {kEdZoomIn, kEdZoomOut, kEdFitWindow, kEdActualSize}) add(id);
  AddSeparator(menu);
  AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(BuildExternalMenu()), win::UiText(TextId::kEditWithMenuCaption));
  if (!doc_.file_name().empty()) {
    add(kEdOpenFolder);
    add(kEdProperties);
  }
  AddSeparator(menu);
  add(kEdClose);
  UpdateMenu(menu);
  POINT screen = client;
  ClientToScreen(view_.hwnd(), &screen);
  const UINT chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, window_.hwnd(), nullptr);
  DestroyMenu(menu);
  // Zoom commands from this menu work about the place that was clicked.
  if (chosen == kEdZoomIn || chosen == kEdZoomOut) {
    // The cursor is put back at the click point, and the command is passed with 1 instead of 0.
    SetCursorPos(screen.x, screen.y);
    HandleCommand(static_cast<int>(chosen), 1);
  } else if (chosen) {
    HandleCommand(static_cast<int>(chosen), 0);
  }
}

}  // namespace cv::editor
