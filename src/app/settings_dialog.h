#pragma once
// The settings dialog ("设置"): nine tabs over child pages, working on a copy of the settings. OK
// runs the checks and takes the values over (core/app/settings_form), then the host applies what
// has to change at once and saves. The pages' controls only move values to and from a SettingsForm.
#include <windows.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "common/dialog.h"
#include "core/app/settings_form.h"

namespace cv::win {
class ImageStrip;
}

namespace cv::app {

// What the dialog needs from the program around it.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  virtual AppSettings& Settings() = 0;
  // Before the hotkey entry dialog: no hotkey of ours may catch the keys being entered.
  virtual void SuspendHotkeys() = 0;
  // When the dialog closes after a hotkey was changed or entered: registered again, conflicts shown.
  virtual void ResumeHotkeys() = 0;
  // OK has taken the values over: apply them at once and save the settings.
  virtual void ApplySettings(const SettingsChanges& changes) = 0;
  // The toolbar pictures for the optional buttons' icons (may be null).
  virtual const win::ImageStrip* ButtonImages() = 0;
};

class TSettingsWin final : public win::Dialog {
 public:
  TSettingsWin(SettingsHost& host, SettingsOpening mode, int remembered_tab);
  ~TSettingsWin() override;

  // Modal over `owner`, centred on `center_on`. True when closed with OK.
  bool ShowModal(HWND owner, HWND center_on);
  // The dialog without its loop, for the tests; its controls are reached through Control().
  bool Create(HWND owner);
  HWND Control(int id) const { return Ctl(id); }
  int active_tab() const { return active_tab_; }

  // The start-up shortcut in the Startup folders.
  static bool StartupShortcutExists();
  static void SetStartupShortcut(bool on);

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  bool OnOk() override;
  void OnTimer(UINT_PTR id) override;

 private:
  static INT_PTR CALLBACK PageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK NumberBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
  INT_PTR PageMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
  SettingsFormServices Services();

  // Controls of any page by id (the format row moves between two pages).
  HWND Ctl(int id) const;
  bool Chk(int id) const;
  void SetChk(int id, bool on);
  std::u16string Txt(int id) const;
  void SetTxt(int id, std::u16string_view text);
  int Cur(int id) const;
  void SetCur(int id, int index);
  void FillList(int id, const std::vector<std::u16string>& items);
  void Show(int id, bool on);
  void Place(int id, int dx, int dy);  // relative to where the template put it

  void CreatePages();
  void ShowTab(int index);
  void FormToControls(const SettingsForm& form);
  SettingsForm ControlsToForm() const;
  void UpdateRules();
  void UpdateHotkeyFields();
  void UpdateFormatRow();
  void MoveFormatRow(int page);
  void RefillTemplates();

  void KeyFieldClicked(int number);
  void ChooseColour(int id);
  void BrowseOutputFolder();
  void BrowseProgram();
  void PdfSetup();
  void UnitChanged();
  void StepNumber(int edit_id, double step);
  void ResetActiveTab();
  void OpenBarOptions();
  void ShowFailure(const SettingsCheckFailure& failure);
  bool SubDialogOpen() const;
  void BringSubDialogToFront();

  static constexpr UINT_PTR kCheckerTimer = 1;
  static constexpr UINT_PTR kForegroundTimer = 2;

  SettingsHost& host_;
  SettingsOpening mode_;
  int remembered_tab_;
  HWND center_on_ = nullptr;
  HWND tabs_ = nullptr;
  std::array<HWND, kSettingsTabCount> pages_{};
  int active_tab_ = 0;
  SettingsForm filled_;
  HotkeyBindings hotkeys_{};
  std::map<int, COLORREF> colours_;
  std::map<int, POINT> origins_;  // template positions of the controls that move, in pixels
  BarOptions bar_;
  int margin_unit_ = 0;
  bool filled_flag_ = false;
  bool auto_save_seen_ = false;
  bool hotkey_entry_used_ = false;
  bool hotkeys_changed_ = false;
  bool password_edited_ = false;
  bool template_list_open_ = false;
  bool checker_started_ = false;
  bool was_active_ = false;
  HFONT bold_font_ = nullptr;
  HBRUSH white_ = nullptr;
};

// The auto-hide bar's options window, over the settings dialog.
class TBarOptionsWin final : public win::Dialog {
 public:
  TBarOptionsWin(BarOptions options, int toolbar_width, bool bigger_buttons, AppSettings& settings)
      : options_(options), maximum_(BarWidthMaximum(toolbar_width)), bigger_(bigger_buttons), settings_(settings) {}
  bool ShowModal(HWND owner);
  const BarOptions& options() const { return options_; }

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  bool OnOk() override;

 private:
  void Show(const BarOptions& o);
  int BoxValue(int id, int lo, int hi, bool& inside) const;
  void Rules();

  BarOptions options_;
  int maximum_;
  bool bigger_;
  AppSettings& settings_;
  COLORREF colour_ = 0;
  bool shown_ = false;
};

// Asks for a folder with the folder browser, `start` selected when it exists. The chosen folder
// without a closing "\" (a drive root keeps it); empty when cancelled.
std::wstring BrowseForFolder(HWND owner, const std::wstring& title, const std::wstring& start);

// Opens the colour dialog on `colour` with the program's custom colours (stored back whatever the
// answer). True when a colour was chosen.
bool PickColour(HWND owner, AppSettings& settings, COLORREF& colour);

}  // namespace cv::app
