/*
 * Moves values between the program settings and the settings dialog's form. FillSettingsForm first
 * writes a few repairs into the settings, then copies each setting into a form field, turning
 * numbers into text and clamping indexes. CommitSettingsForm runs its numbered steps in order: the
 * template and program checks come before any write, but the output-folder check runs only after
 * step 3 has written, and every later step writes straight into the settings. It returns either
 * the first failure, naming tab, field and message, or the changes the caller must apply.
 * ResetSettingsTab sets one tab's form fields to their defaults without touching the settings.
 */
#include "core/app/settings_form.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/output/template_list.h"
#include "core/output/text_edit.h"
#include "core/settings/settings_keys.h"

namespace cv {

namespace {

using output_text::ContainsIgnoreCase;
using output_text::TrimBlanks;

// The CaptureDestination values for the editor, auto-save and FTP, the AutoOutputFormat value that
// means PNG, and red in 0x00BBGGRR order.
constexpr int kDestinationEditor = 0;
constexpr int kDestinationAutoSave = 3;
constexpr int kDestinationFtp = 8;
constexpr int kFormatPng = 3;
constexpr int32_t kRed = 0x0000FF;

std::u16string Trimmed(std::u16string_view text) { return std::u16string(TrimBlanks(text)); }

std::u16string Number(long long value) {
  const std::string ascii = std::to_string(value);
  return std::u16string(ascii.begin(), ascii.end());
}

// A whole number, blanks around it allowed; nothing for anything else.
std::optional<long long> ReadWholeNumber(std::u16string_view text) {
  // At most 18 characters are accepted, so the digits cannot overflow a long long. A lone sign or
  // any non-digit gives nothing. Example: " -42 " reads as -42.
  const std::u16string_view t = TrimBlanks(text);
  if (t.empty() || t.size() > 18) return std::nullopt;
  size_t i = 0;
  bool negative = false;
  if (t[0] == u'+' || t[0] == u'-') {
    negative = t[0] == u'-';
    i = 1;
  }
  if (i == t.size()) return std::nullopt;
  long long value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return std::nullopt;
    value = value * 10 + (t[i] - u'0');
  }
  return negative ? -value : value;
}

// A decimal number with `mark` as its decimal mark (digits on at least one side of it).
std::optional<double> ReadDecimal(std::u16string_view text, char16_t mark) {
  // The number is rebuilt as ASCII with "." as the mark before strtod reads it. Only one mark is
  // accepted, so "1.2.3" fails, while ".5" and "5." read as 0.5 and 5.
  const std::u16string_view t = TrimBlanks(text);
  if (t.empty() || t.size() > 40) return std::nullopt;
  std::string ascii;
  size_t i = 0;
  if (t[0] == u'+' || t[0] == u'-') {
    ascii += static_cast<char>(t[0]);
    i = 1;
  }
  int digits = 0;
  bool seen_mark = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= u'0' && t[i] <= u'9') {
      ascii += static_cast<char>(t[i]);
      ++digits;
    } else if (t[i] == mark && !seen_mark) {
      ascii += '.';
      seen_mark = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  return std::strtod(ascii.c_str(), nullptr);
}

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
bool Inside(int v, int lo, int hi) { return v >= lo && v <= hi; }

std::u16string ReplaceAll(std::u16string text, char16_t from, char16_t to) {
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

bool StartsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i], b = prefix[i];
    // Only the ASCII letters a to z are folded to upper case.
    if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - 32);
    if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// Hotkeys 1 to 6 and 10 default to Print Screen with different modifiers; the others start
// unassigned (code 0).
HotkeyBindings DefaultHotkeys() {
  HotkeyBindings h{};
  h[0] = {kModAlt, kVkPrintScreen};
  h[1] = {kModShift, kVkPrintScreen};
  h[2] = {kModCtrl, kVkPrintScreen};
  h[3] = {kModCtrl | kModShift, kVkPrintScreen};
  h[4] = {0, kVkPrintScreen};
  h[5] = {kModCtrl | kModAlt, kVkPrintScreen};
  h[9] = {kModCtrl | kModAlt | kModShift, kVkPrintScreen};
  return h;
}

// Shared by the auto-save and FTP tabs, so resetting either tab resets the same format fields:
// PNG, 24-bit, JPEG quality 90, no subsampling and colour.
void ResetFormatRow(SettingsForm& f, const SettingsFormServices& services) {
  f.format_index = FormatIndexFromSetting(kFormatPng, services.support_bmp);
  f.png_24bit = f.tiff_24bit = f.bmp_24bit = true;
  f.jpeg_quality = u"90";
  f.subsampling = 0;
  f.grey = false;
}

}  // namespace

int OpeningTab(SettingsOpening mode, int remembered_tab) {
  switch (mode) {
    case SettingsOpening::kAutoSave: return static_cast<int>(SettingsTab::kAutoSave);
    case SettingsOpening::kFtp: return static_cast<int>(SettingsTab::kFtp);
    case SettingsOpening::kNormal: break;
  }
  // A normal opening returns the remembered tab only when it lies between 1 and the last tab; any
  // other value opens tab 0.
  return Inside(remembered_tab, 1, kSettingsTabCount - 1) ? remembered_tab : 0;
}

int RememberedTab(int active_tab) { return Inside(active_tab, 0, kSettingsTabCount - 1) ? active_tab : 0; }

const std::vector<std::u16string>& ScrollIntervals() {
  static const std::vector<std::u16string> items{u"25",  u"50",  u"100",  u"150",  u"200",  u"250", u"300",
                                                 u"500", u"1000", u"1500", u"2000", u"3000", u"5000"};
  return items;
}

std::vector<std::u16string> FormatNames(bool support_bmp) {
  std::vector<std::u16string> names{u"BMP", u"GIF", u"JPG", u"PNG", u"TIF", u"PDF"};
  // Without BMP every name moves down one place, which FormatIndexFromSetting and
  // FormatSettingFromIndex allow for.
  if (!support_bmp) names.erase(names.begin());
  return names;
}

const std::vector<std::u16string>& GifColourNames() {
  static const std::vector<std::u16string> items{u"4", u"8", u"16", u"32", u"64", u"128", u"256"};
  return items;
}

int FormatIndexFromSetting(int format, bool support_bmp) {
  // Example without BMP: setting 3 (PNG) gives index 2, and setting 0 (BMP) gives -1, which is
  // clamped to 0, the first listed format.
  const int index = support_bmp ? format : format - 1;
  const int last = support_bmp ? 5 : 4;
  return Clamp(index, 0, last);
}

int FormatSettingFromIndex(int index, bool support_bmp) { return support_bmp ? index : index + 1; }

// Settings 1 and 2 map to items 0 and 1. Any other setting, 0 included, shows as item 2, which
// HairSettingFromItem writes back as 0.
int HairItemFromSetting(int hair_type) {
  if (hair_type == 1) return 0;
  if (hair_type == 2) return 1;
  return 2;
}

int HairSettingFromItem(int item) {
  if (item == 0) return 1;
  if (item == 1) return 2;
  return 0;
}

TemplateRowState TemplateRowFor(std::u16string_view templ, int counter) {
  TemplateRowState s;
  // The counter options appear only for a template containing "#". The reset button appears only
  // when the serial is not already 1, and the new-day option only when "$D" occurs, in any letter
  // case.
  s.counter = templ.find(u'#') != std::u16string_view::npos;
  s.reset_button = s.counter && counter != 1;
  s.new_day = s.counter && ContainsIgnoreCase(templ, u"$D");
  return s;
}

bool IsTemplateInvalid(std::u16string_view templ) {
  const std::u16string_view t = TrimBlanks(templ);
  // Blank templates and templates containing "\", "/" or "*" are refused.
  return t.empty() || t.find_first_of(u"\\/*") != std::u16string_view::npos;
}

std::optional<double> ReadLenientNumber(std::u16string_view text) {
  if (auto v = ReadDecimal(text, u'.')) return v;
  // Typed with the other decimal mark: a "," read as the point. (A "." turned into "," is what the
  // program reads on a system whose mark is the comma; with the point as the mark it reads nothing.)
  std::u16string again(text);
  // Only the first comma is replaced, so "1,5" reads as 1.5, but "1,234.5" becomes "1.234.5" and
  // fails.
  const size_t comma = again.find(u',');
  if (comma != std::u16string::npos) {
    again[comma] = u'.';
    return ReadDecimal(again, u'.');
  }
  return std::nullopt;
}

std::u16string TwoDecimals(double value) {
  // Rounds to hundredths first and takes the sign from that result, so -0.004 gives "0.00", -1.234
  // gives "-1.23", and 1.05 gives "1.05" with its zero padded.
  const long long hundredths = std::llround(value * 100.0);
  const long long whole = std::llabs(hundredths) / 100;
  const long long part = std::llabs(hundredths) % 100;
  std::u16string text = hundredths < 0 ? u"-" : u"";
  text += Number(whole) + u"." + (part < 10 ? u"0" : u"") + Number(part);
  return text;
}

// The settings keep these values in thousandths, so 300 shows as "0.30".
std::u16string ThousandthsText(int32_t thousandths) { return TwoDecimals(thousandths / 1000.0); }

std::u16string StepNumberText(std::u16string_view text, double step) {
  // Unreadable text counts as 0, and the result never goes below 0.
  const double value = ReadLenientNumber(text).value_or(0.0) + step;
  return TwoDecimals(std::max(value, 0.0));
}

std::u16string ConvertMarginText(std::u16string_view text, int from_unit, int to_unit) {
  double value = ReadLenientNumber(text).value_or(0.0);
  // Converting from unit 0 to unit 1 multiplies by 2.54, and the reverse divides by it; equal
  // units only reformat. Example: "1" converted from 0 to 1 gives "2.54".
  if (from_unit == 0 && to_unit == 1) value *= 2.54;
  if (from_unit == 1 && to_unit == 0) value *= 0.3937007874015748;
  return TwoDecimals(value);
}

std::u16string NormaliseFtpServer(std::u16string_view server) {
  // Backslashes become slashes before the scheme test, so "ftp:\\host" also loses its scheme. A
  // scheme with nothing after it is kept.
  std::u16string s = ReplaceAll(Trimmed(server), u'\\', u'/');
  for (std::u16string_view scheme : {std::u16string_view(u"FTP://"), std::u16string_view(u"HTTP://")}) {
    if (s.size() > scheme.size() && StartsWithIgnoreCase(s, scheme)) {
      s.erase(0, scheme.size());
      break;
    }
  }
  return s;
}

std::u16string NormaliseFtpFolder(std::u16string_view folder) {
  return Trimmed(ReplaceAll(std::u16string(folder), u'\\', u'/'));
}

int ReadFtpPort(std::u16string_view port) {
  const auto n = ReadWholeNumber(port);
  // Unreadable text, or a value outside the int range, gives the default port 21. Other values,
  // including 0 and negatives, pass through unchanged.
  if (!n || *n < INT32_MIN || *n > INT32_MAX) return 21;
  return static_cast<int>(*n);
}

std::u16string NormaliseWebAddress(std::u16string_view address) {
  std::u16string a = ReplaceAll(Trimmed(address), u'\\', u'/');
  // Empty text stays empty; otherwise a slash is added unless the address already ends in one.
  if (!a.empty() && a.back() != u'/') a += u'/';
  return a;
}

std::u16string ProposedWebAddress(std::u16string_view server, std::u16string_view folder) {
  std::u16string rest = NormaliseFtpServer(server) + u"/";
  const std::u16string f = Trimmed(folder);
  if (!f.empty()) rest += f + u"/";
  rest = ReplaceAll(rest, u'\\', u'/');
  std::u16string collapsed;
  for (char16_t c : rest) {
    if (c == u'/' && !collapsed.empty() && collapsed.back() == u'/') continue;
    collapsed += c;
  }
  return u"http://" + collapsed;
}

int ToolbarWidthFor(bool bigger_buttons, const std::array<bool, kOptionalButtonCount>& buttons) {
  const int shown = static_cast<int>(std::count(buttons.begin(), buttons.end(), true));
  // Gives the panel width at 96 DPI: 213 or 261 for the fixed parts plus 23 or 29 per shown
  // optional button, the same sum PanelWidth makes.
  return (bigger_buttons ? 261 : 213) + shown * (bigger_buttons ? 29 : 23);
}

// The largest bar width offered: the toolbar width, held within 150..500.
int BarWidthMaximum(int toolbar_width) { return Clamp(toolbar_width, 150, 500); }

BarOptions BarOptionsReset(bool bigger_buttons) {
  BarOptions b;
  b.match_width = false;
  b.shadow = true;
  b.width = bigger_buttons ? 100 : 50;
  b.height = 4;
  b.colour = 0x3E4ED9;  // RGB(217, 78, 62)
  return b;
}

SettingsForm FillSettingsForm(TProgramSettings& s, const SettingsFormServices& services) {
  using namespace prog;
  // The repairs that opening writes into the settings at once (they stay when the dialog is
  // cancelled).
  s.Set(TipsOnRectangle, true);
  s.Set(TipsOnFreehand, true);
  s.Set(TipsOnWindows, true);
  // Without BMP in the list, a stored BMP (0) or negative format would have no row, so it becomes
  // PNG.
  if (!services.support_bmp && s.Get(AutoOutputFormat) < 1) s.Set(AutoOutputFormat, kFormatPng);
  // Out-of-range values are replaced in the settings before the form reads them.
  if (!Inside(s.Get(AutoSubSampling), 0, 2)) s.Set(AutoSubSampling, 0);
  if (!Inside(s.Get(DelayBeforeCapture), 0, 10)) s.Set(DelayBeforeCapture, 0);
  if (!Inside(s.Get(DelayBeforeScroll), 0, 12)) s.Set(DelayBeforeScroll, 1);
  if (!Inside(s.Get(CHZoom), 0, 8)) s.Set(CHZoom, 1);
  if (!Inside(s.Get(CHSize), 0, 3)) s.Set(CHSize, 0);
  if (!Inside(s.Get(CHStyle), 0, 3)) s.Set(CHStyle, 2);

  SettingsForm f;
  // A missing shortcut service reads as no shortcut.
  f.startup = services.shortcut_exists && services.shortcut_exists();
  f.bigger_buttons = s.Get(BiggerButtons);
  f.auto_hide = s.Get(AutoHide);
  f.close_minimises = s.Get(CloseButtonOnly);
  f.drop_to_viewer = s.Get(DropToFullScreenViewer);
  f.buttons = {s.Get(IncludeFileOpen),  s.Get(IncludeFixed),     s.Get(IncludeRecorder), s.Get(IncludeMagnifier),
               s.Get(IncludePicker),    s.Get(IncludeCrosshair), s.Get(IncludeRuler),    s.Get(IncludeRepeatLast)};

  f.mouse_pointer = s.Get(DisplayMouseCursor);
  f.copy_to_clipboard = s.Get(AutoCopyToClipboard);
  f.delay_index = s.Get(DelayBeforeCapture);
  f.scroll_index = s.Get(DelayBeforeScroll);
  f.all_screens = s.Get(CaptureMultiScreens);
  // The form clamps the fixed size to 1..10000, while committing clamps it to 5..10000.
  f.fixed_width = Clamp(s.Get(FixedSizeW), 1, 10000);
  f.fixed_height = Clamp(s.Get(FixedSizeH), 1, 10000);
  f.screen_dpi = s.Get(UseScreenDPI);
  f.dpi_text = Number(s.Get(DPI));
  f.convert_256 = s.Get(ConvertTo256);
  f.magnifier_helper = s.Get(MagnifierHelper);
  f.sound = s.Get(AudioNotification);

  f.hotkeys = ReadHotkeys(s);
  f.crosshair_hotkey_pauses = s.Get(CHHotkeyPause);

  f.templates = PrepareTemplateList(s);
  f.templ = s.Get(FilenameTemplate);
  f.serial = Clamp(s.Get(AutoSerial), 1, 30000);
  f.reset_on_new_day = s.Get(AutoResetOnNewDay);

  f.format_index = FormatIndexFromSetting(s.Get(AutoOutputFormat), services.support_bmp);
  f.bmp_24bit = s.Get(AutoBMP16M);
  f.gif_colours = Clamp(s.Get(AutoGIFColor), 0, 6);
  f.jpeg_quality = Number(s.Get(AutoJPEGQuality));
  f.png_24bit = s.Get(AutoPNG16M);
  f.tiff_24bit = s.Get(AutoTIFF16M);
  f.grey = s.Get(AutoGray);
  f.subsampling = s.Get(AutoSubSampling);
  f.output_folder = s.Get(AutoOutputFolder);
  f.save_message = s.Get(AutoDisplayMessage);
  f.save_to_clipboard = s.Get(AutoToClipboard);
  f.open_folder = s.Get(AutoOutputOpen);
  f.to_program = s.Get(AutoToExE);
  f.program = s.Get(AutoExeFile);
  f.auto_save_destination = s.Get(CaptureDestination) == kDestinationAutoSave;

  f.ftp_server = s.Get(FTPServer);
  f.ftp_folder = s.Get(FTPFolder);
  f.ftp_port = Number(s.Get(FTPPort));
  f.ftp_passive = s.Get(FTPPassive);
  f.ftp_user = s.Get(FTPUser);
  // Only whether a password is stored reaches the form; the password text itself is never copied.
  f.ftp_has_password = !s.Get(FTPPW).empty();
  f.ftp_save_copy = s.Get(FTPSaveCopy);
  f.ftp_copy_url = s.Get(FTPCopyURL);
  f.ftp_open_url = s.Get(FTPOpenURL);
  f.ftp_url = s.Get(FTPURL);

  f.auto_print = s.Get(AutoPrint);
  // Margins and gamma are stored as thousandths and shown with two decimals.
  f.margins = {ThousandthsText(s.Get(Print_NewTop)), ThousandthsText(s.Get(Print_NewLeft)),
               ThousandthsText(s.Get(Print_NewRight)), ThousandthsText(s.Get(Print_NewBottem))};
  // A position outside 1..9 shows as 0. CommitSettingsForm does not write 0 back, so the stored
  // value stays.
  f.print_position = Inside(s.Get(Print_Position), 1, 9) ? s.Get(Print_Position) : 0;
  f.margin_unit = s.Get(Print_NewUnit) == 1 ? 1 : 0;
  f.gamma = ThousandthsText(s.Get(Print_GammaCorrection));
  f.orientation = Clamp(s.Get(AutoOrientation), 0, 2);
  f.footer_user = s.Get(Print_UserName);
  f.footer_page = s.Get(Print_PageNumber);
  f.footer_date = s.Get(Print_PageDate);
  f.footer_time = s.Get(Print_PageTime);

  f.editor_background = s.Get(EditorBackgroundColor);
  f.chessboard = s.Get(EditorChessBoard);
  f.wheel_zooms = s.Get(MouseWheelZoom);
  f.remind_save = s.Get(RemindSave);
  f.close_after_save = s.Get(AutoCloseEditor);
  f.confirm_overwrite = s.Get(ConfirmOverwrite);
  f.keep_recent = s.Get(KeepRecentFiles);
  f.capture_buttons = s.Get(ShowCaptureButtons);
  f.full_path = s.Get(ShowFullPath);
  f.drag_selection = s.Get(AllowSelDragDrop);
  f.alt_drag = s.Get(AltDragMode);
  f.dim_selection = s.Get(DimSelection);
  f.handles = s.Get(ShowHandles);
  f.handles_colour = s.Get(HandlesColor);
  f.canvas_colour = s.Get(HandlesBKColor);
  f.minimise_on_w = s.Get(MinWhenOpenFolder);

  f.hide_when_recording = s.Get(HideCVCWhenRecord);
  f.magnifier_ratio = Clamp(s.Get(MagnifierRatio), 0, 4);
  f.magnifier_size = Clamp(s.Get(MagnifierSize), 0, 9);
  f.magnifier_shape = Clamp(s.Get(MagnifierShape), 0, 3);
  f.magnifier_smooth = s.Get(SmoothMagnifier);
  f.magnifier_negative = s.Get(NegativeMagnifier);
  f.magnifier_border = s.Get(MagnifierBorder);
  f.magnifier_half = s.Get(MagnifierHalfHeight);
  f.magnifier_crosshair = s.Get(MagnifierCrossHair);
  f.magnifier_thin = s.Get(MagnifierHairThin);
  f.magnifier_hair_item = HairItemFromSetting(s.Get(MagnifierHairType));
  f.magnifier_pixel_move = s.Get(MagnifierPixelMove);
  f.magnifier_select_area = s.Get(SelectMagArea);
  f.crosshair_zoom = s.Get(CHZoom);
  f.crosshair_size = s.Get(CHSize);
  f.crosshair_style = s.Get(CHStyle);
  f.crosshair_colour = s.Get(CHColor);
  f.crosshair_smooth = s.Get(CHSmooth);
  f.crosshair_mouse = s.Get(CHMouse);
  f.crosshair_thin = s.Get(CHThin);
  // -1 marks an out-of-range destination; committing skips negative values, so the stored value is
  // kept.
  f.picker_dest = Inside(s.Get(PickerDest), 0, 3) ? s.Get(PickerDest) : -1;

  f.bar.width = s.Get(AHWidth);
  f.bar.height = s.Get(AHHeight);
  f.bar.colour = s.Get(AHColor);
  f.bar.match_width = s.Get(AHMatchWidth);
  f.bar.shadow = s.Get(AHShadow);
  // The bar is written back only when the caller sets changed after the bar has been edited.
  f.bar.changed = false;
  return f;
}

SettingsCommitResult CommitSettingsForm(const SettingsForm& form, const SettingsCommitContext& context,
                                        TProgramSettings& s, const SettingsFormServices& services) {
  using namespace prog;
  SettingsCommitResult result;
  SettingsChanges& changed = result.changes;
  // Kept so that the end of the commit can report whether any step (4, 20 or 22) moved the capture
  // destination.
  const int destination_before = s.Get(CaptureDestination);

  // 1. The template.
  const std::u16string templ = Trimmed(form.templ);
  // Returns before any write, so a bad template leaves the settings untouched.
  if (IsTemplateInvalid(templ)) {
    result.failure = SettingsCheckFailure{SettingsTab::kFileName, SettingsField::kTemplate,
                                          SettingsMessage::kTemplateInvalid};
    return result;
  }
  // 2. The external program, once the auto-save tab has been seen.
  const std::u16string program = Trimmed(form.program);
  // Checked only when the auto-save tab was opened and the program option is on. A missing
  // file_exists service counts as a missing file.
  if (context.auto_save_seen && form.to_program &&
      (program.empty() || !services.file_exists || !services.file_exists(program))) {
    result.failure = SettingsCheckFailure{SettingsTab::kAutoSave, SettingsField::kProgram,
                                          SettingsMessage::kProgramMissing};
    return result;
  }
  // 3.
  s.Set(AutoToExE, form.to_program);
  s.Set(AutoResetOnNewDay, form.reset_on_new_day);
  // The trimmed program path is stored even when the option is off.
  s.Set(AutoExeFile, program);
  // 4. The output folder, once the auto-save tab has been seen: a missing one is made on request.
  if (context.auto_save_seen) {
    std::u16string folder = Trimmed(form.output_folder);
    // Macros are expanded only for the checks; the folder is stored as typed, plus a closing
    // backslash.
    const std::u16string expanded = services.expand_macros ? services.expand_macros(folder) : folder;
    if (!expanded.empty() && !services.folder_exists(expanded)) {
      // Declining to create the folder, or having no confirm service, fails with no message.
      if (!services.confirm_create_folder || !services.confirm_create_folder(expanded)) {
        result.failure = SettingsCheckFailure{SettingsTab::kAutoSave, SettingsField::kOutputFolder,
                                              SettingsMessage::kNone};
        return result;
      }
      if (services.create_folder) services.create_folder(expanded);
      // Existence is checked again after creating; a folder that is still missing fails with its
      // own message.
      if (!services.folder_exists(expanded)) {
        result.failure = SettingsCheckFailure{SettingsTab::kAutoSave, SettingsField::kOutputFolder,
                                              SettingsMessage::kCreateFolderFailed};
        return result;
      }
    }
    if (!expanded.empty()) {
      if (!folder.empty() && folder.back() != u'\\') folder += u'\\';
    } else if (s.Get(CaptureDestination) == kDestinationAutoSave) {
      s.Set(CaptureDestination, kDestinationEditor);
    }
    s.Set(AutoOutputFolder, folder);
  }
  // 5.
  s.Set(FilenameTemplate, templ);
  // The serial's date is restamped only when the number changes, not on every commit.
  if (s.Get(AutoSerial) != form.serial) {
    s.Set(AutoSerial, form.serial);
    s.Set(AutoDaTeOfSerial, services.today);
  }
  // 6. The format row, then its limits.
  s.Set(AutoOutputFormat, FormatSettingFromIndex(form.format_index, services.support_bmp));
  s.Set(AutoBMP16M, form.bmp_24bit);
  s.Set(AutoGIFColor, form.gif_colours);
  const auto quality = ReadWholeNumber(form.jpeg_quality);
  // A quality that cannot be read, or one outside 10..100, is stored as 90.
  s.Set(AutoJPEGQuality, quality && *quality >= 10 && *quality <= 100 ? static_cast<int32_t>(*quality) : 90);
  s.Set(AutoPNG16M, form.png_24bit);
  s.Set(AutoTIFF16M, form.tiff_24bit);
  s.Set(AutoGray, form.grey);
  s.Set(AutoSubSampling, form.subsampling);
  // These guards act on the stored values after the writes: an out-of-range format goes back to
  // PNG, and out-of-range GIF colours go to the last item.
  if (!Inside(s.Get(AutoOutputFormat), 0, 5)) s.Set(AutoOutputFormat, kFormatPng);
  if (!Inside(s.Get(AutoGIFColor), 0, 6)) s.Set(AutoGIFColor, 6);
  // 7. The start-up shortcut.
  const bool shortcut = services.shortcut_exists && services.shortcut_exists();
  // create_shortcut is set only when the wanted state differs from whether the shortcut exists.
  if (form.startup != shortcut) changed.create_shortcut = form.startup;
  // 8.
  BarOptions bar = form.bar;
  s.Set(AutoHide, form.auto_hide);
  if (s.Get(BiggerButtons) != form.bigger_buttons) {
    s.Set(BiggerButtons, form.bigger_buttons);
    changed.bigger_buttons = true;
    // Switching to big buttons widens an unedited bar of 1..99 pixels to 100, the big-button width
    // from BarOptionsReset; step 18 then writes it.
    if (form.bigger_buttons && !bar.changed && Inside(bar.width, 1, 99)) {
      bar.width = 100;
      bar.changed = true;
    }
  }
  // 9.
  s.Set(MagnifierHelper, form.magnifier_helper);
  // Turning the helper on also turns the rectangle and freehand tips back on.
  if (form.magnifier_helper) {
    s.Set(TipsOnRectangle, true);
    s.Set(TipsOnFreehand, true);
  }
  s.Set(DisplayMouseCursor, form.mouse_pointer);
  s.Set(AutoCopyToClipboard, form.copy_to_clipboard);
  s.Set(DropToFullScreenViewer, form.drop_to_viewer);
  s.Set(CaptureMultiScreens, form.all_screens);
  s.Set(AudioNotification, form.sound);
  s.Set(MouseWheelZoom, form.wheel_zooms);
  // 10. The print page.
  s.Set(AutoPrint, form.auto_print);
  const std::array margin_keys{Print_NewTop, Print_NewLeft, Print_NewRight, Print_NewBottem};
  for (int i = 0; i < kMarginCount; ++i) {
    // A margin that cannot be read stores 0; 0.30 inches is stored as 300.
    const double inches = ReadLenientNumber(form.margins[i]).value_or(0.0);
    s.Set(margin_keys[i], static_cast<int32_t>(std::llround(inches * 1000.0)));
  }
  // Position 0 means no valid choice and keeps the stored value.
  if (form.print_position != 0) s.Set(Print_Position, form.print_position);
  s.Set(Print_NewUnit, form.margin_unit);
  // A gamma that cannot be read stores 1000, that is 1.00.
  s.Set(Print_GammaCorrection, static_cast<int32_t>(std::llround(ReadLenientNumber(form.gamma).value_or(1.0) * 1000.0)));
  s.Set(AutoOrientation, form.orientation);
  s.Set(Print_UserName, form.footer_user);
  s.Set(Print_PageNumber, form.footer_page);
  s.Set(Print_PageDate, form.footer_date);
  s.Set(Print_PageTime, form.footer_time);
  // 11. The editor page; what an open editor shows is refreshed by the caller.
  s.Set(AutoCloseEditor, form.close_after_save);
  s.Set(RemindSave, form.remind_save);
  s.Set(ConfirmOverwrite, form.confirm_overwrite);
  s.Set(ShowCaptureButtons, form.capture_buttons);
  // Writes a key and raises the given flag only when the value really changes; two keys may share
  // one flag.
  auto store = [&s](auto key, auto value, bool& flag) {
    if (s.Get(key) != value) {
      s.Set(key, value);
      flag = true;
    }
  };
  store(ShowFullPath, form.full_path, changed.editor_title);
  store(AllowSelDragDrop, form.drag_selection, changed.editor_drag_modes);
  store(AltDragMode, form.alt_drag, changed.editor_drag_modes);
  store(DimSelection, form.dim_selection, changed.editor_dimming);
  store(ShowHandles, form.handles, changed.editor_handles);
  store(HandlesColor, form.handles_colour, changed.editor_handles);
  s.Set(HandlesBKColor, form.canvas_colour);
  s.Set(MinWhenOpenFolder, form.minimise_on_w);
  // recent_files_off is raised only when keeping recent files goes from on to off.
  if (s.Get(KeepRecentFiles) && !form.keep_recent) changed.recent_files_off = true;
  s.Set(KeepRecentFiles, form.keep_recent);
  s.Set(ConvertTo256, form.convert_256);
  s.Set(HideCVCWhenRecord, form.hide_when_recording);
  // Negative indexes, meaning no selection, store 0.
  s.Set(DelayBeforeCapture, std::max(form.delay_index, 0));
  s.Set(DelayBeforeScroll, std::max(form.scroll_index, 0));
  store(EditorBackgroundColor, form.editor_background, changed.editor_background);
  store(EditorChessBoard, form.chessboard, changed.editor_background);
  // 12.
  store(CloseButtonOnly, form.close_minimises, changed.close_button);
  // 13. The optional toolbar buttons.
  const std::array button_keys{IncludeFileOpen, IncludeFixed,     IncludeRecorder, IncludeMagnifier,
                               IncludePicker,   IncludeCrosshair, IncludeRuler,    IncludeRepeatLast};
  for (int i = 0; i < kOptionalButtonCount; ++i) {
    // All buttons are compared first and then written together, only when any of them differs.
    if (s.Get(button_keys[i]) != form.buttons[i]) changed.toolbar_buttons = true;
  }
  if (changed.toolbar_buttons) {
    for (int i = 0; i < kOptionalButtonCount; ++i) s.Set(button_keys[i], form.buttons[i]);
  }
  // 14.
  s.Set(FixedSizeW, Clamp(form.fixed_width, 5, 10000));
  s.Set(FixedSizeH, Clamp(form.fixed_height, 5, 10000));
  // 15. The magnifier.
  s.Set(SmoothMagnifier, form.magnifier_smooth);
  s.Set(NegativeMagnifier, form.magnifier_negative);
  s.Set(MagnifierCrossHair, form.magnifier_crosshair);
  s.Set(MagnifierHairType, HairSettingFromItem(form.magnifier_hair_item));
  s.Set(MagnifierHairThin, form.magnifier_thin);
  s.Set(MagnifierPixelMove, form.magnifier_pixel_move);
  s.Set(MagnifierBorder, form.magnifier_border);
  s.Set(MagnifierHalfHeight, form.magnifier_half);
  s.Set(SelectMagArea, form.magnifier_select_area);
  s.Set(MagnifierRatio, form.magnifier_ratio);
  s.Set(MagnifierSize, form.magnifier_size);
  s.Set(MagnifierShape, form.magnifier_shape);
  // 16. The DPI of captures.
  s.Set(UseScreenDPI, form.screen_dpi);
  const auto dpi = ReadWholeNumber(form.dpi_text);
  // A DPI that cannot be read, or one outside 10..5000, stores the screen DPI given by the
  // services.
  s.Set(DPI, dpi && *dpi >= 10 && *dpi <= 5000 ? static_cast<int32_t>(*dpi) : services.screen_dpi);
  // 17. The hotkeys.
  if (ReadHotkeys(s) != form.hotkeys) {
    changed.hotkeys = true;
    for (int n = 1; n <= kHotkeyCount; ++n) WriteHotkey(s, n, form.hotkeys[n - 1]);
  }
  // 18. The auto-hide bar.
  if (bar.changed) {
    s.Set(AHWidth, bar.width);
    s.Set(AHHeight, bar.height);
    s.Set(AHColor, bar.colour);
    s.Set(AHMatchWidth, bar.match_width);
    s.Set(AHShadow, bar.shadow);
    changed.bar = true;
  }
  // 19. The screen crosshair.
  s.Set(CHColor, form.crosshair_colour);
  s.Set(CHZoom, form.crosshair_zoom);
  s.Set(CHSize, form.crosshair_size);
  s.Set(CHThin, form.crosshair_thin);
  s.Set(CHStyle, form.crosshair_style);
  s.Set(CHMouse, form.crosshair_mouse);
  s.Set(CHSmooth, form.crosshair_smooth);
  s.Set(CHHotkeyPause, form.crosshair_hotkey_pauses);
  // 20. FTP.
  s.Set(FTPServer, NormaliseFtpServer(form.ftp_server));
  s.Set(FTPFolder, NormaliseFtpFolder(form.ftp_folder));
  s.Set(FTPPort, ReadFtpPort(form.ftp_port));
  s.Set(FTPPassive, form.ftp_passive);
  s.Set(FTPUser, Trimmed(form.ftp_user));
  // The password changes only when the form holds a new one; an empty new password, as the FTP
  // tab's reset gives, clears it.
  if (form.ftp_new_password) s.Set(FTPPW, *form.ftp_new_password);
  s.Set(FTPURL, NormaliseWebAddress(form.ftp_url));
  s.Set(FTPSaveCopy, form.ftp_save_copy);
  s.Set(FTPCopyURL, form.ftp_copy_url);
  s.Set(FTPOpenURL, form.ftp_open_url);
  // Without a server FTP cannot be the destination, so it falls back to the editor.
  if (s.Get(FTPServer).empty() && s.Get(CaptureDestination) == kDestinationFtp) {
    s.Set(CaptureDestination, kDestinationEditor);
  }
  // 21.
  if (form.picker_dest >= 0) s.Set(PickerDest, form.picker_dest);
  // 22. "激活 "自动保存"", while it is shown.
  if (context.destination_box_shown && form.auto_save_destination != (s.Get(CaptureDestination) == kDestinationAutoSave)) {
    if (form.auto_save_destination) {
      const std::u16string folder = s.Get(AutoOutputFolder);
      const std::u16string expanded = services.expand_macros ? services.expand_macros(folder) : folder;
      // Turning auto-save on needs the folder stored in step 4 to be non-empty and to exist.
      // Otherwise the destination is left as it is, without a failure.
      if (!folder.empty() && !expanded.empty() && services.folder_exists(expanded)) {
        s.Set(CaptureDestination, kDestinationAutoSave);
      }
    } else {
      s.Set(CaptureDestination, kDestinationEditor);
    }
  }
  changed.destination = s.Get(CaptureDestination) != destination_before;
  return result;
}

void ResetSettingsTab(SettingsForm& f, SettingsTab tab, const SettingsFormServices& services) {
  switch (tab) {
    case SettingsTab::kToolbar:
      f.bigger_buttons = false;
      f.auto_hide = true;
      f.close_minimises = false;
      f.drop_to_viewer = false;
      // Only the fixed and recorder buttons come back, matching PanelVisibility's defaults.
      f.buttons = {};
      f.buttons[kOptFixed] = true;
      f.buttons[kOptRecorder] = true;
      break;
    case SettingsTab::kCapture:
      f.mouse_pointer = false;
      f.copy_to_clipboard = false;
      f.delay_index = 0;
      f.scroll_index = 2;  // "100"
      f.all_screens = false;
      f.fixed_width = 400;
      f.fixed_height = 300;
      f.screen_dpi = true;
      f.dpi_text = Number(services.screen_dpi);
      f.convert_256 = false;
      f.magnifier_helper = true;
      f.sound = true;
      break;
    case SettingsTab::kHotkeys:
      f.hotkeys = DefaultHotkeys();
      f.crosshair_hotkey_pauses = false;
      break;
    case SettingsTab::kFileName:
      f.templ = u"$Y-$M-$D_$H$N$S";
      f.serial = 1;
      f.reset_on_new_day = false;
      break;
    case SettingsTab::kAutoSave:
      ResetFormatRow(f, services);
      f.save_message = false;
      f.save_to_clipboard = false;
      f.open_folder = false;
      f.to_program = false;
      break;
    case SettingsTab::kFtp:
      f.ftp_server.clear();
      f.ftp_folder.clear();
      f.ftp_url.clear();
      ResetFormatRow(f, services);
      f.ftp_port = u"21";
      f.ftp_passive = false;
      f.ftp_user.clear();
      // Sets an empty new password rather than none, so committing after this reset clears the
      // stored password.
      f.ftp_new_password = u"";
      f.ftp_has_password = false;
      f.ftp_save_copy = false;
      f.ftp_copy_url = false;
      f.ftp_open_url = false;
      break;
    case SettingsTab::kPrint:
      for (auto& m : f.margins) m = u"0.30";
      f.gamma = u"1.00";
      f.margin_unit = 0;
      f.print_position = 5;
      f.orientation = 0;
      f.footer_user = f.footer_page = f.footer_date = f.footer_time = false;
      break;
    case SettingsTab::kEditor:
      f.editor_background = 0xC8C8C8;
      f.chessboard = false;
      f.wheel_zooms = false;
      f.remind_save = true;
      f.close_after_save = true;
      f.confirm_overwrite = true;
      f.keep_recent = true;
      f.capture_buttons = false;
      f.full_path = false;
      f.drag_selection = true;
      f.alt_drag = false;
      f.dim_selection = true;
      f.handles = true;
      f.handles_colour = 0xFFFFFF;
      f.canvas_colour = 0xFFFFFF;
      f.minimise_on_w = false;
      break;
    case SettingsTab::kOther:
      f.hide_when_recording = true;
      f.magnifier_ratio = 1;
      f.magnifier_size = 9;
      f.magnifier_shape = 2;
      f.magnifier_smooth = true;
      f.magnifier_negative = false;
      f.magnifier_border = false;
      f.magnifier_half = false;
      f.magnifier_crosshair = false;
      f.magnifier_thin = true;
      // Item 2 is stored as hair type 0.
      f.magnifier_hair_item = 2;
      f.magnifier_pixel_move = false;
      f.magnifier_select_area = false;
      f.crosshair_zoom = 1;
      f.crosshair_size = 0;
      f.crosshair_style = 2;
      f.crosshair_colour = kRed;
      f.crosshair_smooth = false;
      f.crosshair_mouse = true;
      f.crosshair_thin = true;
      f.picker_dest = 0;
      break;
  }
}

}  // namespace cv
