#pragma once
// The settings dialog without its windows: what its controls hold (SettingsForm), how they are filled
// from the settings, what OK checks and takes over in which order, what "重置" puts back on one tab,
// and the small rules of the pages (number reading and units of the print page, the FTP texts, the
// list mappings). The dialog moves values between its controls and a SettingsForm; everything that
// decides something lives here.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/hotkeys.h"
#include "core/settings/settings_object.h"

namespace cv {

enum class SettingsTab : int {
  kToolbar = 0,
  kCapture = 1,
  kHotkeys = 2,
  kFileName = 3,
  kAutoSave = 4,
  kFtp = 5,
  kPrint = 6,
  kEditor = 7,
  kOther = 8,
};
inline constexpr int kSettingsTabCount = 9;

// How the dialog was asked for: from the menus and F12, because auto-save has no usable folder, or
// because the FTP destination has no server.
enum class SettingsOpening : int { kNormal = 0, kAutoSave = 1, kFtp = 2 };

// The tab the dialog opens on, and the one the panel remembers when it closes.
int OpeningTab(SettingsOpening mode, int remembered_tab);
int RememberedTab(int active_tab);  // outside 0..8 becomes 0

// The eight optional toolbar buttons, in the order of the page's check boxes.
enum OptionalButton : int {
  kOptOpenFile,
  kOptFixed,
  kOptRecorder,
  kOptMagnifier,
  kOptPicker,
  kOptCrosshair,
  kOptRuler,
  kOptRepeat,
  kOptionalButtonCount
};

// The auto-hide bar's options as the bar options window edits them.
struct BarOptions {
  int width = 50;
  int height = 4;
  int32_t colour = 0x3E4ED9;
  bool match_width = false;
  bool shadow = true;
  bool changed = false;  // the window's OK changed something in this dialog
  friend bool operator==(const BarOptions&, const BarOptions&) = default;
};

// The print page's margins, in the order of the settings: top, left, right, bottom.
enum PrintMargin : int { kMarginTop, kMarginLeft, kMarginRight, kMarginBottom, kMarginCount };

// Everything the dialog's controls hold. Texts stay texts where the user types them.
struct SettingsForm {
  // Toolbar.
  bool startup = false;
  bool bigger_buttons = false;
  bool auto_hide = true;
  bool close_minimises = false;  // "[X]" minimises to the tray
  bool drop_to_viewer = false;
  std::array<bool, kOptionalButtonCount> buttons{};
  // Capture.
  bool mouse_pointer = false;
  bool copy_to_clipboard = false;
  int delay_index = 0;   // 0..10 seconds
  int scroll_index = 2;  // index into ScrollIntervals()
  bool all_screens = false;
  int fixed_width = 400;
  int fixed_height = 300;
  bool screen_dpi = true;
  std::u16string dpi_text;
  bool convert_256 = false;
  bool magnifier_helper = true;
  bool sound = true;
  // Hotkeys.
  HotkeyBindings hotkeys{};
  bool crosshair_hotkey_pauses = false;
  // File name.
  std::u16string templ;
  std::vector<std::u16string> templates;  // the template box's list
  int serial = 1;
  bool reset_on_new_day = false;
  // Auto-save (and the format row the FTP page borrows).
  int format_index = 3;  // index into FormatNames(support_bmp)
  bool bmp_24bit = true;
  int gif_colours = 6;   // index into GifColourNames()
  std::u16string jpeg_quality;
  bool png_24bit = true;
  bool tiff_24bit = true;
  bool grey = false;
  int subsampling = 0;
  std::u16string output_folder;
  bool save_message = false;
  bool save_to_clipboard = false;
  bool open_folder = false;
  bool to_program = false;
  std::u16string program;
  bool auto_save_destination = false;  // "激活 "自动保存""
  // FTP.
  std::u16string ftp_server;
  std::u16string ftp_folder;
  std::u16string ftp_port;
  bool ftp_passive = false;
  std::u16string ftp_user;
  // The stored password never comes into the form: nothing here keeps it, a typed one replaces it.
  std::optional<std::u16string> ftp_new_password;
  bool ftp_has_password = false;  // a password is stored (the box shows a placeholder)
  bool ftp_save_copy = false;
  bool ftp_copy_url = false;
  bool ftp_open_url = false;
  std::u16string ftp_url;
  // Print.
  bool auto_print = false;
  std::array<std::u16string, kMarginCount> margins;
  int print_position = 5;  // 1..9; 0 when no button is down
  int margin_unit = 0;     // 0 inches, 1 centimetres
  std::u16string gamma;
  int orientation = 0;
  bool footer_user = false;
  bool footer_page = false;
  bool footer_date = false;
  bool footer_time = false;
  // Editor.
  int32_t editor_background = 0xC8C8C8;
  bool chessboard = false;
  bool wheel_zooms = false;
  bool remind_save = true;
  bool close_after_save = true;
  bool confirm_overwrite = true;
  bool keep_recent = true;
  bool capture_buttons = false;
  bool full_path = false;
  bool drag_selection = true;
  bool alt_drag = false;
  bool dim_selection = true;
  bool handles = true;
  int32_t handles_colour = 0xFFFFFF;
  int32_t canvas_colour = 0xFFFFFF;
  bool minimise_on_w = false;
  // Other options.
  bool hide_when_recording = true;
  int magnifier_ratio = 1;
  int magnifier_size = 9;
  int magnifier_shape = 2;
  bool magnifier_smooth = true;
  bool magnifier_negative = false;
  bool magnifier_border = false;
  bool magnifier_half = false;
  bool magnifier_crosshair = false;
  bool magnifier_thin = true;
  int magnifier_hair_item = 2;  // list item: 0 horizontal, 1 vertical, 2 both
  bool magnifier_pixel_move = false;
  bool magnifier_select_area = false;
  int crosshair_zoom = 1;
  int crosshair_size = 0;
  int crosshair_style = 2;
  int32_t crosshair_colour = 0x0000FF;
  bool crosshair_smooth = false;
  bool crosshair_mouse = true;
  bool crosshair_thin = true;
  int picker_dest = 0;  // -1 when no item is selected
  // The auto-hide bar's options.
  BarOptions bar;
};

// What the dialog's logic needs from the system; the tests fake it.
struct SettingsFormServices {
  std::function<bool(const std::u16string& folder)> folder_exists;
  std::function<bool(const std::u16string& folder)> create_folder;  // with its missing parents
  std::function<bool(const std::u16string& file)> file_exists;
  std::function<std::u16string(const std::u16string& folder)> expand_macros;
  std::function<bool()> shortcut_exists;
  // Asked before a missing output folder is made (the path is the expanded one); false keeps the
  // dialog open.
  std::function<bool(const std::u16string& folder)> confirm_create_folder;
  std::u16string today;  // "yyyymmdd"
  int screen_dpi = 96;
  bool support_bmp = true;  // the administrator's "SupportBMP" switch
};

// Which control a failed check sends the user to.
enum class SettingsField { kTemplate, kProgram, kOutputFolder };
enum class SettingsMessage { kNone, kTemplateInvalid, kProgramMissing, kCreateFolderFailed };

struct SettingsCheckFailure {
  SettingsTab tab;
  SettingsField field;
  SettingsMessage message;  // kNone when the user cancelled the question
  friend bool operator==(const SettingsCheckFailure&, const SettingsCheckFailure&) = default;
};

// What OK changed that has to be applied at once.
struct SettingsChanges {
  std::optional<bool> create_shortcut;  // true create, false delete
  bool bigger_buttons = false;
  bool close_button = false;
  bool toolbar_buttons = false;
  bool hotkeys = false;
  bool bar = false;
  bool editor_title = false;        // ShowFullPath
  bool editor_drag_modes = false;   // AllowSelDragDrop, AltDragMode
  bool editor_dimming = false;      // DimSelection
  bool editor_handles = false;      // ShowHandles, HandlesColor
  bool editor_background = false;   // EditorBackgroundColor, EditorChessBoard
  bool recent_files_off = false;    // KeepRecentFiles turned off: the list is emptied
  bool destination = false;         // CaptureDestination changed
};

// The state OK depends on besides the form.
struct SettingsCommitContext {
  bool auto_save_seen = false;       // the auto-save tab has been shown
  bool destination_box_shown = false;  // "激活 "自动保存"" is shown (the folder box is not blank)
};

struct SettingsCommitResult {
  std::optional<SettingsCheckFailure> failure;
  SettingsChanges changes;
  bool ok() const { return !failure; }
};

// Fills a form from the settings and makes the repairs that opening the dialog writes into the
// settings at once (the tips, out-of-range format, subsampling, delays and crosshair values, and the
// default rules of the template list).
SettingsForm FillSettingsForm(TProgramSettings& settings, const SettingsFormServices& services);

// The checks and then the taking over, in order. On a failed check the settings keep what the steps
// before it stored (only the external-program values) and the dialog stays open.
SettingsCommitResult CommitSettingsForm(const SettingsForm& form, const SettingsCommitContext& context,
                                        TProgramSettings& settings, const SettingsFormServices& services);

// "重置" on one tab: the controls of that tab only.
void ResetSettingsTab(SettingsForm& form, SettingsTab tab, const SettingsFormServices& services);

// The lists of the pages.
const std::vector<std::u16string>& ScrollIntervals();  // "25" .. "5000"
std::vector<std::u16string> FormatNames(bool support_bmp);  // "BMP" .. "PDF"
const std::vector<std::u16string>& GifColourNames();
int FormatIndexFromSetting(int auto_output_format, bool support_bmp);
int FormatSettingFromIndex(int index, bool support_bmp);
// The magnifier's crosshair list: items store 1, 2 and 0.
int HairItemFromSetting(int hair_type);
int HairSettingFromItem(int item);

// The template page: what is shown for a template and counter.
struct TemplateRowState {
  bool counter = false;       // the counter label and box
  bool reset_button = false;  // "重置" (to 1)
  bool new_day = false;       // "新的一天自动重置到 1"
};
TemplateRowState TemplateRowFor(std::u16string_view templ, int counter);
// Blank, or holding "\", "/" or "*".
bool IsTemplateInvalid(std::u16string_view templ);

// Numbers of the print page: shown with two decimals; read leniently (a "," or "." as the decimal
// mark, whichever makes it a number).
std::optional<double> ReadLenientNumber(std::u16string_view text);
std::u16string TwoDecimals(double value);
std::u16string ThousandthsText(int32_t thousandths);
// A margin's or gamma's text after an arrow step; never below 0, a text that is no number starts at 0.
std::u16string StepNumberText(std::u16string_view text, double step);
inline constexpr double kMarginStep = 0.01;
inline constexpr double kGammaStep = 0.05;
// The four margin texts after the unit changed (0 inches, 1 centimetres).
std::u16string ConvertMarginText(std::u16string_view text, int from_unit, int to_unit);

// The FTP page's texts, as they are stored.
std::u16string NormaliseFtpServer(std::u16string_view server);
std::u16string NormaliseFtpFolder(std::u16string_view folder);
int ReadFtpPort(std::u16string_view port);
std::u16string NormaliseWebAddress(std::u16string_view address);
// The address proposed while the server or folder is edited.
std::u16string ProposedWebAddress(std::u16string_view server, std::u16string_view folder);

// The width the toolbar would have with these choices, at 96 DPI.
int ToolbarWidthFor(bool bigger_buttons, const std::array<bool, kOptionalButtonCount>& buttons);

// The bar options window: the width box's maximum, and what "重置" puts in.
int BarWidthMaximum(int toolbar_width);
BarOptions BarOptionsReset(bool bigger_buttons);

}  // namespace cv
