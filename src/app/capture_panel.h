#pragma once
// The capture panel: the program's main window. A small borderless, always-on-top tool window with
// a title strip and one toolbar, a tray icon beside it, and the receiver of the sibling programs'
// command words.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "app/capture_flow.h"
#include "app/command_table.h"
#include "app/hotkeys.h"
#include "app/settings_dialog.h"
#include "app/tray_icon.h"
#include "editor/editor_host.h"
#include "common/file_drop_target.h"
#include "common/image_strip.h"
#include "common/tool_button.h"
#include "common/window.h"
#include "core/app/command_line.h"
#include "core/app/command_words.h"
#include "core/app/panel_geometry.h"
#include "core/app/panel_layout.h"
#include "core/capture/capture_records.h"
#include "core/capture/shape_cut.h"
#include "output/capture_result.h"
#include "resources/resource_ids.h"

namespace cv::editor {
class EditorWindow;
}

namespace cv::app {

class TMainPanel final : public win::Window, private CaptureFlowHost, private SettingsHost {
 public:
  explicit TMainPanel(StartMode mode);
  ~TMainPanel() override;

  // Creates the window and runs the creation sequence; false when the window cannot be made.
  bool Create();

  // Commands reached from the toolbar, the menus and the tray.
  void ScreenRecorderCommand();
  void CrosshairCommand(bool from_click);
  bool IsCrosshairRunning() const;

  // Runs a command of the table: the toolbar's buttons, the menus' items and the hotkeys come here.
  // False for an id that is no command.
  bool RunCommand(Command id, CommandSender sender);
  void AddRecentFile(const std::u16string& path);
  // The settings dialog, modal over the open editor or the panel. `from_menu`: the settings menu or
  // the tray menu asked for it (not F12 and not another window).
  void ShowSettingsDialog(SettingsOpening mode, bool from_menu);

  // Hiding into the tray and coming back, as a click on the tray icon does.
  void TrayClick();
  void HideToTray();
  void RestoreFromTray();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  bool OnCreate() override;
  void OnDestroy() override;
  bool OnClose() override;
  void OnPaint(HDC dc, const RECT& dirty) override;
  void OnTimer(UINT_PTR id) override;
  bool OnCommand(int id, int code, HWND control) override;
  LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT& data) override;
  bool OnMouse(UINT msg, POINT client, WPARAM keys) override;
  bool OnKeyDown(WPARAM vk, LPARAM flags) override;

 private:
  void FormCreate();
  void OnStartUpTimer();
  // Registers the hotkeys, refreshes the hints, and returns the conflict message (maybe empty).
  std::wstring RegisterHotkeys();
  void OnHotkey(int modifiers, int virtual_key);
  void RunPendingHotkey();
  void LayOutToolbar();
  void PlaceAtStartUp();
  // The auto-hide bar (panel_autohide.cpp).
  bool IsParked() const;
  void Collapse(bool animate);
  void Expand(UINT first_check_ms);
  void OnMousePosTimer();
  void OnCrosshairLaunchTimer();
  void PaintBar(HDC dc);
  void ResetPosition(bool lower_right);
  // An editor window is open, visible and not showing a dialog: captures go into it.
  bool EditorTakesCommands() const;
  // Before the program ends: an open editor closes through its own close (the unsaved-changes
  // question, its placement saved). True when no editor is left; false when the user kept it.
  bool CloseOpenEditorBeforeExit();
  // What the capture flow asks of the panel (panel_capture.cpp).
  HWND PanelWindow() override { return hwnd(); }
  AppSettings& Settings() override { return settings_; }
  editor::EditorWindow* IdleEditor() override;
  void CheckDestination() override;
  void HideForCapture() override;
  void ShowAfterCapture() override;
  void RepeatChanged(bool possible) override;
  output::DeliveryOutcome Deliver(output::CaptureResult& result) override;
  void CaptureEnded() override;
  // What the settings dialog asks of the panel (panel_settings.cpp).
  void SuspendHotkeys() override;
  void ResumeHotkeys() override;
  void ApplySettings(const SettingsChanges& changes) override;
  const win::ImageStrip* ButtonImages() override;
  void KeepInsideMonitor();
  friend class PanelDeliveryHost;
  friend class PanelBatchHost;
  friend class PanelEditorHost;

  // The output menu (panel_output_menu.cpp).
  HMENU MakeOutputMenu(bool for_tray);
  bool HandleOutputMenuChoice(UINT id);
  void ChooseDestination(int code);
  void ShowDestination();
  void ShowOutputMenu();
  bool AutoSaveFolderUsable();
  // Files (panel_files.cpp).
  HMENU MakeOpenFileMenu(bool for_tray);
  bool HandleOpenFileChoice(UINT id);
  template <typename Fill>
  void RunEditor(Fill&& fill);
  void BatchToolCommand(Command id);
  void ColourPickerCommand();
  void MagnifierCommand(bool by_hotkey);
  void ScreenRulerCommand();
  void OpenFileInEditor(const std::u16string& path);
  void BrowseFileCommand();
  void PasteFromClipboardCommand();
  bool AcceptsDroppedFiles(const std::vector<std::wstring>& files) const;
  void FilesDropped(const std::vector<std::wstring>& files);
  // Skins (panel_skins.cpp).
  void ApplySkin();
  HMENU MakeSkinMenu() const;
  void ChooseCustomSkin();
  RECT MonitorOfPanel() const;
  std::optional<int> HorizontalTaskbarHeight() const;
  void PaintPanel(HDC dc);
  void ShowTrayMenu(POINT at);
  // Shows a toolbar button's menu below the button and destroys it; the command chosen, or 0.
  UINT TrackToolbarMenu(HMENU menu, PanelItem under);
  void ShowSettingsMenu();
  void ShowPanelAgain();
  void ReassertTopmost();
  void SetCrosshairRunning(bool running);
  void CloseRunningCrosshair() override;
  void SaveSettings();
  void NotAvailableYet() override;
  void OpenHelp();
  // The bar that slides between the panel and the notification area.
  void AnimateTray(bool into);
  std::wstring HintFor(const CommandInfo& info) const;
  PanelVisibility Visibility() const;
  std::wstring CrosshairCaption() const;

  StartMode mode_;
  AppSettings settings_;
  PanelLayout layout_;
  win::ImageStrip images_small_;
  win::ImageStrip images_big_;
  std::vector<std::unique_ptr<win::ToolButton>> buttons_;
  win::ToolButton minimize_button_;
  win::ToolButton close_button_;
  HWND tooltip_ = nullptr;
  win::Look look_;
  win::FileDropTarget drop_target_;
  HICON icon_ = nullptr;
  HICON icon_small_ = nullptr;
  TrayIcon tray_;
  win::Timer startup_timer_;
  win::Timer memory_timer_;
  win::Timer mouse_pos_timer_;
  win::Timer taskbar_timer_;
  win::Timer crosshair_launch_timer_;
  HotkeyRegistry hotkeys_;
  int pending_hotkey_ = 0;
  bool hotkey_command_running_ = false;

  CaptureFlow capture_{*this};

  bool collapsed_ = false;
  editor::EditorWindow* open_editor_ = nullptr;  // the editor window while one is open
  bool toolbar_menu_open_ = false;
  RECT expanded_rect_{};  // where the panel was before it collapsed
  bool crosshair_running_ = false;
  bool crosshair_started_by_panel_ = false;
  DWORD crosshair_launch_tick_ = 0;  // set while a started crosshair has not shown its window yet
  bool dragging_ = false;
  POINT drag_last_{};
  DWORD end_session_save_tick_ = 0;
  bool end_session_saved_ = false;
  DWORD alt_f4_tick_ = 0;
  DWORD tray_menu_closed_tick_ = 0;
  std::wstring pending_dropped_file_;
  std::wstring held_back_message_;
  bool closing_ = false;
  bool settings_open_ = false;  // the settings dialog is up
  int settings_tab_ = 0;        // the tab it showed when it last closed
};

// What an editor window opened by the panel gets: the panel's settings and window, and captures.
// While it lives, the panel knows the editor window as the open one.
class PanelEditorHost final : public editor::EditorHost {
 public:
  explicit PanelEditorHost(TMainPanel& panel) : panel_(panel) {}
  ~PanelEditorHost() override;
  HWND PanelWindow() override;
  AppSettings& Settings() override;
  bool CanCapture() override { return true; }
  std::optional<Image> CaptureForEditor(editor::EditorCapture kind) override;
  void ShowSettings() override { panel_.ShowSettingsDialog(SettingsOpening::kNormal, false); }
  // The editor window this host serves (null when it is gone).
  void Attach(editor::EditorWindow* window);

 private:
  TMainPanel& panel_;
};

}  // namespace cv::app
