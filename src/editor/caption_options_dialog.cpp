/*
 * Edits the caption style and header choices in member copies, so nothing reaches the settings
 * before OK. Load fills the copies from the settings, or from reset values, and ShowChoices pushes
 * them into the controls. Each user command then runs ReadFields and UpdateVisibility, which also
 * repaints the preview. DrawPreview draws a sample band with the same DrawCaption call that
 * captures use, and OnOk writes every copy back to the program settings.
 */
#include "editor/caption_options_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>

#include "common/ui_text.h"
#include "core/image/transform.h"
#include "editor/capture_finishing.h"
#include "editor/image_dialog_parts.h"
#include "output/gdi_caption_text.h"
#include "resources/dialog_ids.h"

namespace cv::editor {

namespace {

// The controls hidden in settings mode while the automatic caption is off.
constexpr int kOptionControls[] = {
    IDC_CAPOPT_GROUP, IDC_CAPOPT_HEADER_LABEL, IDC_CAPOPT_COMPUTER, IDC_CAPOPT_USER, IDC_CAPOPT_DATE,
    IDC_CAPOPT_COLOURS_LABEL, IDC_CAPOPT_BORDER_COLOUR, IDC_CAPOPT_BACK_COLOUR, IDC_CAPOPT_TEXT_COLOUR,
    IDC_CAPOPT_BORDER_LABEL, IDC_CAPOPT_BORDER, IDC_CAPOPT_BORDER_SPIN, IDC_CAPOPT_FONT, IDC_CAPOPT_FONT_LABEL,
    IDC_CAPOPT_ALIGN_LEFT, IDC_CAPOPT_ALIGN_CENTRE, IDC_CAPOPT_ALIGN_RIGHT, IDC_CAPOPT_POSITION_LABEL,
    IDC_CAPOPT_ABOVE, IDC_CAPOPT_BELOW, IDC_CAPOPT_GAP_LABEL, IDC_CAPOPT_GAP, IDC_CAPOPT_GAP_SPIN,
    IDC_CAPOPT_PREVIEW_GROUP, IDC_CAPOPT_PREVIEW, IDC_CAPOPT_RESET};

std::wstring W(std::u16string_view s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

// For example, Arial at size 14 in bold gives "Arial , 14" followed by the bold word.
std::wstring CaptionOptionsDialog::FontDescription(const effects::CaptionFont& font) {
  std::wstring d = W(font.face) + L" , " + std::to_wstring(font.size);
  if (font.bold) d += win::UiText(TextId::kFontBold);
  if (font.italic) d += win::UiText(TextId::kFontItalic);
  if (font.underline) d += win::UiText(TextId::kFontUnderline);
  if (font.strike_out) d += win::UiText(TextId::kFontStrikeOut);
  return d;
}

bool CaptionOptionsDialog::ShowModal(HWND owner) {
  owner_ = owner;
  return RunModal(owner, IDD_CAPTION_OPTIONS) == IDOK;
}

bool CaptionOptionsDialog::Open(HWND owner) {
  owner_ = owner;
  return CreateModeless(owner, IDD_CAPTION_OPTIONS);
}

// Reset keeps use_ in both modes and keeps no_ask_ in editor mode; everything else returns to
// defaults.
void CaptionOptionsDialog::Load(bool reset) {
  const auto& s = settings_.program;
  if (!reset) {
    use_ = s.Get(prog::UseCaption);
    no_ask_ = s.Get(prog::NotAskForInput);
    computer_ = s.Get(prog::CaptionComputerName);
    user_ = s.Get(prog::CaptionUsername);
    date_ = s.Get(prog::CaptionDateTime);
    style_ = CaptionStyleFromSettings(s);
    return;
  }
  if (mode_ == Mode::kSettings) no_ask_ = false;
  computer_ = false;
  user_ = false;
  date_ = true;
  style_ = effects::CaptionStyle{};  // the reset values: red border of 3 on white, Arial 14 bold blue, left, above
}

void CaptionOptionsDialog::ShowChoices() {
  // SetText on the edits sends EN_CHANGE. Without loading_, OnCommand would run ReadFields on
  // half-filled controls and overwrite style_.
  loading_ = true;
  SetChecked(IDC_CAPOPT_USE, use_);
  SetChecked(IDC_CAPOPT_NO_ASK, no_ask_);
  SetChecked(IDC_CAPOPT_COMPUTER, computer_);
  SetChecked(IDC_CAPOPT_USER, user_);
  SetChecked(IDC_CAPOPT_DATE, date_);
  SetText(IDC_CAPOPT_BORDER, std::to_wstring(style_.border));
  SetText(IDC_CAPOPT_GAP, std::to_wstring(style_.gap));
  // Alignment values 0, 1 and 2 map to left, centre and right.
  const int align = static_cast<int>(style_.align);
  SetChecked(IDC_CAPOPT_ALIGN_LEFT, align == 0);
  SetChecked(IDC_CAPOPT_ALIGN_CENTRE, align == 1);
  SetChecked(IDC_CAPOPT_ALIGN_RIGHT, align == 2);
  SetChecked(IDC_CAPOPT_ABOVE, !style_.bottom);
  SetChecked(IDC_CAPOPT_BELOW, style_.bottom);
  SetText(IDC_CAPOPT_FONT_LABEL, FontDescription(style_.font));
  loading_ = false;
  // The owner-drawn colour swatches are repainted after the values change.
  for (int id : {IDC_CAPOPT_BORDER_COLOUR, IDC_CAPOPT_BACK_COLOUR, IDC_CAPOPT_TEXT_COLOUR}) {
    InvalidateRect(Item(id), nullptr, FALSE);
  }
  UpdateVisibility();
}

// In settings mode everything but the use box follows use_. The text styling controls are disabled
// only when settings mode has the caption on with no prompt.
void CaptionOptionsDialog::UpdateVisibility() {
  if (mode_ == Mode::kSettings) {
    ShowWindow(Item(IDC_CAPOPT_NO_ASK), use_ ? SW_SHOW : SW_HIDE);
    for (int id : kOptionControls) ShowWindow(Item(id), use_ ? SW_SHOW : SW_HIDE);
  }
  // Without a prompt there is no user text to style.
  const bool text_on = !(mode_ == Mode::kSettings && use_ && no_ask_);
  for (int id : {IDC_CAPOPT_FONT, IDC_CAPOPT_TEXT_COLOUR, IDC_CAPOPT_ALIGN_LEFT, IDC_CAPOPT_ALIGN_CENTRE,
                 IDC_CAPOPT_ALIGN_RIGHT, IDC_CAPOPT_FONT_LABEL}) {
    Enable(id, text_on);
  }
  InvalidateRect(Item(IDC_CAPOPT_PREVIEW), nullptr, FALSE);
}

void CaptionOptionsDialog::ReadFields() {
  use_ = Checked(IDC_CAPOPT_USE);
  no_ask_ = Checked(IDC_CAPOPT_NO_ASK);
  computer_ = Checked(IDC_CAPOPT_COMPUTER);
  user_ = Checked(IDC_CAPOPT_USER);
  date_ = Checked(IDC_CAPOPT_DATE);
  // Unparsable text gives 3 for the border and 0 for the gap; the results are clamped to the spin
  // ranges, so "25" becomes a border of 10.
  style_.border = std::clamp(FieldNumber(Text(IDC_CAPOPT_BORDER), 0).value_or(3), 0, 10);
  style_.gap = std::clamp(FieldNumber(Text(IDC_CAPOPT_GAP), 0).value_or(0), 0, 100);
  // Right takes precedence over centre, and left is the fallback when neither is checked.
  style_.align = Checked(IDC_CAPOPT_ALIGN_RIGHT)    ? effects::CaptionAlign::kRight
                 : Checked(IDC_CAPOPT_ALIGN_CENTRE) ? effects::CaptionAlign::kCentre
                                                    : effects::CaptionAlign::kLeft;
  style_.bottom = Checked(IDC_CAPOPT_BELOW);
}

bool CaptionOptionsDialog::OnInit() {
  // The time is taken once so the preview header stays steady while the dialog is open.
  GetLocalTime(&opened_);
  Load(false);
  // The spin ranges match the clamps in ReadFields.
  SendDlgItemMessageW(hwnd(), IDC_CAPOPT_BORDER_SPIN, UDM_SETRANGE32, 0, 10);
  SendDlgItemMessageW(hwnd(), IDC_CAPOPT_GAP_SPIN, UDM_SETRANGE32, 0, 100);
  if (mode_ == Mode::kEditor) {
    // No automatic boxes: everything moves up into their place.
    DropTopRow({IDC_CAPOPT_USE, IDC_CAPOPT_NO_ASK}, IDC_CAPOPT_GROUP);
  }
  PlaceCentred(owner_, owner_);
  hints_ = CreateHintWindow(hwnd());
  AddHint(hints_, hwnd(), IDC_CAPOPT_BORDER_COLOUR, win::UiText(TextId::kFrameColourHint));
  AddHint(hints_, hwnd(), IDC_CAPOPT_BACK_COLOUR, win::UiText(TextId::kCaptionBackgroundHint));
  AddHint(hints_, hwnd(), IDC_CAPOPT_TEXT_COLOUR, win::UiText(TextId::kTextColourHint));
  ShowChoices();
  return true;
}

void CaptionOptionsDialog::ChooseFontAndColour() {
  LOGFONTW lf{};
  // Points become a negative character height in logical units; 14 points at 96 dpi give
  // -MulDiv(14, 96, 72) = -19.
  lf.lfHeight = -MulDiv(style_.font.size, GetDeviceCaps(GetDC(hwnd()), LOGPIXELSY), 72);
  lf.lfWeight = style_.font.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style_.font.italic;
  lf.lfUnderline = style_.font.underline;
  lf.lfStrikeOut = style_.font.strike_out;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::wstring face = W(style_.font.face);
  // At most LF_FACESIZE - 1 characters are copied into the zeroed struct, so the name stays
  // terminated.
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  CHOOSEFONTW cf{sizeof(cf)};
  cf.hwndOwner = hwnd();
  cf.lpLogFont = &lf;
  // CF_EFFECTS adds colour, underline and strike-out to the dialog; CF_INITTOLOGFONTSTRUCT starts
  // it from lf.
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  cf.rgbColors = style_.text_colour;
  // Cancelling leaves the font and text colour untouched.
  if (!ChooseFontW(&cf)) return;
  style_.font.face = std::u16string(lf.lfFaceName, lf.lfFaceName + wcslen(lf.lfFaceName));
  // iPointSize is in tenths of a point, and adding 5 rounds it, so 145 becomes 15; the size is
  // never below 1.
  style_.font.size = std::max(1, (cf.iPointSize + 5) / 10);
  style_.font.bold = lf.lfWeight >= FW_BOLD;
  style_.font.italic = lf.lfItalic;
  style_.font.underline = lf.lfUnderline;
  style_.font.strike_out = lf.lfStrikeOut;
  style_.text_colour = cf.rgbColors & 0xFFFFFF;
  SetText(IDC_CAPOPT_FONT_LABEL, FontDescription(style_.font));
  InvalidateRect(Item(IDC_CAPOPT_TEXT_COLOUR), nullptr, FALSE);
}

bool CaptionOptionsDialog::OnCommand(int id, int code, HWND) {
  if (loading_) return false;
  // The pressed swatch is repainted even when the colour dialog is cancelled; only the low 24 bits
  // are kept.
  const auto colour = [&](uint32_t& c) {
    if (auto chosen = ChooseColour(hwnd(), c)) c = *chosen & 0xFFFFFF;
    InvalidateRect(Item(id), nullptr, FALSE);
  };
  switch (id) {
    case IDC_CAPOPT_BORDER_COLOUR: colour(style_.border_colour); break;
    case IDC_CAPOPT_BACK_COLOUR: colour(style_.background); break;
    case IDC_CAPOPT_TEXT_COLOUR: colour(style_.text_colour); break;
    case IDC_CAPOPT_FONT: ChooseFontAndColour(); break;
    case IDC_CAPOPT_RESET:
      // The current ticks are read first, so Load(true) keeps the use and prompt boxes as shown.
      ReadFields();
      Load(true);
      ShowChoices();
      return true;
    // Edits matter only on EN_CHANGE, and other controls only on BN_CLICKED; OK and Cancel go to
    // the base class.
    case IDC_CAPOPT_BORDER:
    case IDC_CAPOPT_GAP:
      if (code != EN_CHANGE) return false;
      break;
    case IDOK:
    case IDCANCEL:
      return false;
    default:
      if (code != BN_CLICKED) return false;
      break;
  }
  // Any accepted change reads every field again and refreshes the enabled states and the preview.
  ReadFields();
  UpdateVisibility();
  return true;
}

INT_PTR CaptionOptionsDialog::OnMessage(UINT msg, WPARAM, LPARAM lp, bool& handled) {
  // Handles owner drawing of the three swatches and the preview; other controls return unhandled.
  if (msg != WM_DRAWITEM) return 0;
  const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
  handled = true;
  switch (d.CtlID) {
    case IDC_CAPOPT_BORDER_COLOUR: DrawColourSwatch(d, style_.border_colour); break;
    case IDC_CAPOPT_BACK_COLOUR: DrawColourSwatch(d, style_.background); break;
    case IDC_CAPOPT_TEXT_COLOUR: DrawColourSwatch(d, style_.text_colour); break;
    case IDC_CAPOPT_PREVIEW: DrawPreview(d); break;
    default: handled = false; return 0;
  }
  return TRUE;
}

void CaptionOptionsDialog::DrawPreview(const DRAWITEMSTRUCT& d) {
  const RECT area = d.rcItem;
  const int aw = area.right - area.left, ah = area.bottom - area.top;
  FillRect(d.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
  // The sample: a light grey picture with the header of the opening time and a short text.
  TProgramSettings header_choice = settings_.program;
  header_choice.Set(prog::CaptionComputerName, computer_);
  header_choice.Set(prog::CaptionUsername, user_);
  header_choice.Set(prog::CaptionDateTime, date_);
  const std::u16string header = CaptionHeaderFromSettings(header_choice, &opened_);
  const bool text_on = !(mode_ == Mode::kSettings && use_ && no_ask_);
  const std::wstring sample = win::UiText(TextId::kCaptionSampleText);
  // With no prompt there is no user text, so the sample shows only the header.
  const std::u16string text = text_on ? std::u16string(sample.begin(), sample.end()) : u"";
  // The sample picture is 40 pixels narrower than the area but at least kMinPreviewWidth wide, and
  // a third of its height but at least 10. A 300 x 150 area gives 260 x 50.
  auto picture = Image::Create(std::max(kMinPreviewWidth, aw - 40), std::max(10, ah / 3), PixelFormat::kBgr24);
  if (!picture) return;
  Fill(picture->view(), picture->view().bounds(), Rgb(240, 240, 240));
  output::GdiCaptionText engine;
  auto band = effects::DrawCaption(picture->view(), header, text, style_, engine);
  // If DrawCaption fails, the plain grey picture is shown instead.
  const Image& shown = band ? *band : *picture;
  // Shrunk to fit when the band is taller than the preview.
  const double scale = std::min({1.0, double(aw - 8) / shown.width(), double(ah - 8) / shown.height()});
  const int w = std::max(1, int(shown.width() * scale)), h = std::max(1, int(shown.height() * scale));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = shown.width();
  // A negative height marks the rows as top-down.
  bi.bmiHeader.biHeight = -shown.height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  SetStretchBltMode(d.hDC, HALFTONE);
  // Centred in the area, with halftone stretching for the shrunk case.
  StretchDIBits(d.hDC, area.left + (aw - w) / 2, area.top + (ah - h) / 2, w, h, 0, 0, shown.width(), shown.height(),
                shown.pixels(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

// The use and prompt flags are written only in settings mode, where their boxes exist; the four
// font styles are packed into bits.
bool CaptionOptionsDialog::OnOk() {
  ReadFields();
  auto& s = settings_.program;
  if (mode_ == Mode::kSettings) {
    s.Set(prog::UseCaption, use_);
    s.Set(prog::NotAskForInput, no_ask_);
  }
  s.Set(prog::CaptionComputerName, computer_);
  s.Set(prog::CaptionUsername, user_);
  s.Set(prog::CaptionDateTime, date_);
  s.Set(prog::CaptionBorderSize, style_.border);
  s.Set(prog::CaptionBorderColor, static_cast<int32_t>(style_.border_colour));
  s.Set(prog::CaptionBKColor, static_cast<int32_t>(style_.background));
  s.Set(prog::CaptionSp, style_.gap);
  s.Set(prog::CaptionBottom, style_.bottom);
  s.Set(prog::CaptionFontName, style_.font.face);
  s.Set(prog::CaptionFontSize, style_.font.size);
  s.Set(prog::CaptionFontStyle, (style_.font.bold ? kFsBold : 0) | (style_.font.italic ? kFsItalic : 0) |
                                    (style_.font.underline ? kFsUnderline : 0) | (style_.font.strike_out ? kFsStrikeOut : 0));
  s.Set(prog::CaptionFontColor, static_cast<int32_t>(style_.text_colour));
  s.Set(prog::CaptionAlign, static_cast<int>(style_.align));
  return true;
}

}  // namespace cv::editor
