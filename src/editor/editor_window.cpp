/*
 * Builds and runs the editor's top-level window. Create chooses a placement from the saved
 * geometry and the monitor list, creates the window hidden, and sizes an EditorPage child to the
 * client area left after the menu bar. ShowModal disables the capture panel and runs its own
 * message loop, passing keys through the editor accelerators, until OnDestroy sets closed_.
 * Closing depends on the page's QueryClose, and then saves the geometry in screen coordinates.
 * While an editor dialog is open, each activation starts a short timer that brings the dialog's
 * popup to the front.
 */
#include "editor/editor_window.h"

#include <vector>

#include "common/app_state.h"
#include "common/dpi.h"
#include "common/text.h"
#include "resources/resource_ids.h"

namespace cv::editor {

namespace {

// The timer id that OnTimer checks for.
constexpr UINT_PTR kForegroundTimer = 1;

// Callback for EnumDisplayMonitors, where data is the address of Create's monitor vector. A
// monitor whose info cannot be read is skipped, and returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<std::pair<HMONITOR, view::IntRect>>*>(data);
  MONITORINFO mi{sizeof(mi)};
  if (GetMonitorInfoW(monitor, &mi)) {
    list->push_back({monitor, view::IntRect{mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right,
                                            mi.rcMonitor.bottom}});
  }
  return TRUE;
}

// Returns the bounds of all monitors as left, top, right and bottom. Example: two 1920×1080
// screens side by side, with the primary on the left, give {0, 0, 3840, 1080}.
view::IntRect VirtualDesktop() {
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return view::IntRect{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

EditorWindow::EditorWindow(EditorHost& host) : host_(host), foreground_timer_(*this, kForegroundTimer) {
  look_ = win::LookForSkin(3, 0);  // the silver look while an editor is open
}

EditorWindow::~EditorWindow() {
  // The page is a child window: it goes with this one, before its object does.
  if (hwnd()) {
    SetWindowLongPtrW(hwnd(), GWLP_USERDATA, 0);
    DestroyWindow(hwnd());
  }
  page_.reset();
  // These handles belong to this object and are released after the window is gone.
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  if (icon_) DestroyIcon(icon_);
  if (icon_small_) DestroyIcon(icon_small_);
}

bool EditorWindow::Create() {
  icon_ = win::LoadIconAt96(IDI_APP, 32);
  icon_small_ = win::LoadIconAt96(IDI_APP, 16);
  RegisterWindowClass(kEditorWindowClass, CS_DBLCLKS, icon_, LoadCursorW(nullptr, IDC_ARROW), nullptr, icon_small_);

  // Where the window goes: the saved geometry when it still fits, else the default size on the
  // capture panel's monitor.
  auto& s = host_.Settings().program;
  std::vector<std::pair<HMONITOR, view::IntRect>> monitors;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  std::vector<view::IntRect> rects;
  for (const auto& m : monitors) rects.push_back(m.second);
  HMONITOR panel_monitor = MonitorFromWindow(host_.PanelWindow(), MONITOR_DEFAULTTOPRIMARY);
  size_t panel_index = 0;
  // panel_index stays 0, the first monitor enumerated, when the panel's monitor is not in the
  // list.
  for (size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].first == panel_monitor) panel_index = i;
  }
  MONITORINFO mi{sizeof(mi)};
  // The panel monitor's work area is the area offered for the default placement.
  GetMonitorInfoW(panel_monitor, &mi);
  view::SavedEditorGeometry saved;
  saved.x = s.Get(prog::lastX);
  saved.y = s.Get(prog::lastY);
  saved.width = s.Get(prog::lastWidth);
  saved.height = s.Get(prog::lastHeight);
  saved.screen_width = s.Get(prog::lastScreenWidth);
  saved.screen_height = s.Get(prog::lastScreenHeight);
  saved.maximized = s.Get(prog::Maximized);
  placement_ = view::PlaceEditor(saved, VirtualDesktop(), rects, panel_index,
                                 view::IntRect{mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom},
                                 GetSystemMetrics(SM_CXSCREEN));

  // The page object is made first so its caption can title the frame. Its own child window is
  // created only after the frame exists.
  page_ = std::make_unique<EditorPage>(*this, host_);
  const view::IntRect& r = placement_.normal;
  if (!Window::Create(kEditorWindowClass, page_->BaseCaption().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                      WS_EX_APPWINDOW, r.left, r.top, r.width(), r.height(), nullptr, nullptr)) {
    return false;
  }
  RECT client;
  GetClientRect(hwnd(), &client);
  if (!page_->Create(hwnd(), client)) return false;
  page_->ApplyLook(&look_);
  SetMenu(hwnd(), page_->BuildMenuBar());
  // The menu bar took part of the client area.
  GetClientRect(hwnd(), &client);
  // No repaint is needed because the window is still hidden.
  MoveWindow(page_->hwnd(), 0, 0, client.right, client.bottom, FALSE);
  accelerators_ = CreateEditorAccelerators();
  return true;
}

void EditorWindow::ShowModal() {
  if (!hwnd()) return;
  win::BusyScope busy;
  HWND panel = host_.PanelWindow();
  // The panel is enabled again only if this call disabled it, and only if it still exists.
  const bool disable_panel = panel && IsWindowEnabled(panel);
  if (disable_panel) EnableWindow(panel, FALSE);
  ShowWindow(hwnd(), placement_.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  UpdateWindow(hwnd());
  SetForegroundWindow(hwnd());
  MSG msg;
  // The loop ends once OnDestroy has set closed_.
  while (!closed_ && hwnd()) {
    const BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    // A result of -1 means GetMessageW failed; the loop ends without posting a quit.
    if (r <= 0) {
      // The program is ending: the main loop must see the quit too.
      if (r == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Messages turned into accelerator commands are not dispatched again.
    if (TranslateEditorKeys(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (disable_panel && IsWindow(panel)) EnableWindow(panel, TRUE);
}

bool EditorWindow::TranslateEditorKeys(MSG& msg) {
  // Only key messages sent to this window or its descendants are translated, and none while an
  // editor dialog is up. This keeps the dialog's keys from running editor commands.
  if (!accelerators_ || dialog_open_ || !hwnd()) return false;
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN && msg.message != WM_CHAR &&
      msg.message != WM_SYSCHAR) {
    return false;
  }
  if (msg.hwnd != hwnd() && !IsChild(hwnd(), msg.hwnd)) return false;
  return TranslateAcceleratorW(hwnd(), accelerators_, &msg) != 0;
}

void EditorWindow::RequestClose() {
  // Posting WM_CLOSE sends the request through OnClose and its close prompt, after the current
  // message is done.
  if (hwnd()) PostMessageW(hwnd(), WM_CLOSE, 0, 0);
}

bool EditorWindow::OnClose() {
  // Geometry is saved only when the page agrees to close.
  if (!page_ || !page_->QueryClose()) return false;
  SaveGeometry();
  return true;
}

void EditorWindow::SaveGeometry() {
  WINDOWPLACEMENT wp{sizeof(wp)};
  if (!GetWindowPlacement(hwnd(), &wp)) return;
  if (!IsWindowVisible(hwnd())) return;  // a hidden page never was where the user could see it
  auto& s = host_.Settings().program;
  // The normal rectangle is in work-area coordinates; the saved values are screen coordinates.
  MONITORINFO mi{sizeof(mi)};
  GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &mi);
  RECT n = wp.rcNormalPosition;
  // Example: with a 40-pixel taskbar at the top, rcWork.top − rcMonitor.top = 40, so the rectangle
  // moves down by 40.
  OffsetRect(&n, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
  const view::StoredEditorGeometry stored =
      view::GeometryToStore(view::IntRect{n.left, n.top, n.right, n.bottom}, IsZoomed(hwnd()) != FALSE,
                            VirtualDesktop());
  s.Set(prog::Maximized, stored.maximized);
  // With no rectangle, only the maximized flag is written and the earlier values stay.
  if (stored.rect) {
    s.Set(prog::lastX, stored.rect->x);
    s.Set(prog::lastY, stored.rect->y);
    s.Set(prog::lastWidth, stored.rect->width);
    s.Set(prog::lastHeight, stored.rect->height);
    s.Set(prog::lastScreenWidth, stored.rect->screen_width);
    s.Set(prog::lastScreenHeight, stored.rect->screen_height);
  }
}

void EditorWindow::OnDestroy() {
  // Setting closed_ ends the ShowModal loop.
  closed_ = true;
  foreground_timer_.Stop();
}

void EditorWindow::OnSize(int width, int height) {
  // The page always fills the client area.
  if (page_ && page_->hwnd()) MoveWindow(page_->hwnd(), 0, 0, width, height, TRUE);
}

void EditorWindow::OnTimer(UINT_PTR id) {
  if (id == kForegroundTimer) {
    // A dialog of the editor is up: keep the program in front so the dialog stays visible.
    foreground_timer_.Stop();
    // GetLastActivePopup gives the dialog, or the window itself when there is none.
    SetForegroundWindow(GetLastActivePopup(hwnd()));
  }
}

bool EditorWindow::OnCommand(int id, int code, HWND control) {
  if (!page_) return false;
  return page_->HandleCommand(id, code);
}

LRESULT EditorWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Nothing is erased here, since the page covers the client area.
      return 1;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE) {
        // FirstActivation runs on the first activation only.
        if (!activated_once_ && page_) {
          activated_once_ = true;
          page_->FirstActivation();
        }
        if (dialog_open_) foreground_timer_.Start(30);
      }
      break;
    case WM_SETFOCUS:
      // Focus goes on to the image view, so it receives the keys.
      if (page_) SetFocus(page_->view().hwnd());
      return 0;
    case WM_MEASUREITEM:
      if (page_ && page_->MeasureMenuPicture(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp))) return TRUE;
      break;
    case WM_DRAWITEM:
      if (page_ && page_->DrawMenuPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp))) return TRUE;
      break;
    case WM_INITMENUPOPUP:
      // Menu states are refreshed each time a popup opens.
      if (page_) page_->UpdateMenu(reinterpret_cast<HMENU>(wp));
      return 0;
    case WM_SYSKEYDOWN:
      // This is true only when the key pressed is Alt itself; any other system key clears it.
      alt_alone_ = wp == VK_MENU;
      break;
    case WM_SYSKEYUP:
      // The plain Alt key alone does not move the focus to the menu bar.
      if (wp == VK_MENU && alt_alone_) {
        alt_alone_ = false;
        return 0;
      }
      break;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_KEYMENU && lp == 0) return 0;  // Alt pressed and released alone
      break;
    case WM_GETMINMAXINFO: {
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
      // The minimum size is 400×300, passed through win::Scale.
      mmi->ptMinTrackSize.x = win::Scale(400);
      mmi->ptMinTrackSize.y = win::Scale(300);
      return 0;
    }
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace cv::editor
