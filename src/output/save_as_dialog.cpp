/*
 * Runs the system save dialog with an options strip, loaded from a template, below it.
 * RunSaveAsDialog fills a DialogState with the request's presets and PDF settings and passes its
 * address through lCustData. At WM_INITDIALOG, StripHook stores it on the strip, fills the
 * controls and shows the starting type's options. The hook then reacts to type changes, the PDF
 * setup button and CDN_FILEOK, where every type's controls are read back. The state lives on
 * RunSaveAsDialog's stack and is valid only while GetSaveFileNameW runs.
 */
#include "output/save_as_dialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <vector>

#include "common/file_dialogs.h"
#include "common/text.h"
#include "output/pdf_options_dialog.h"
#include "resources/dialog_ids.h"
#include "common/ui_text.h"

namespace cv::output {

namespace {

// char16_t and wchar_t are both UTF-16 on Windows. The pointer lives only as long as `s`, so each
// string passed through it must outlive the dialog's use of it.
const wchar_t* W16(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

// The hook's working copy: `options` follows the strip, `pdf` follows the setup dialog, `strip` is
// set at WM_INITDIALOG, and `shown` is the type currently displayed.
struct DialogState {
  const SaveAsRequest* request = nullptr;
  SaveAsOptions options;
  PdfPageOptions pdf;
  HWND strip = nullptr;
  SaveAsType shown = SaveAsType::kJpeg;
};

// Which controls belong to which type.
bool BelongsTo(int id, SaveAsType type) {
  // The ranges assume the resource ids run in the order the enum lists them. For example, JPEG
  // spans the label, quality box, spin, estimate and both subsampling controls.
  switch (type) {
    case SaveAsType::kJpeg: return id >= kSaveOptJpegQualityLabel && id <= kSaveOptJpegSubsampling;
    case SaveAsType::kPng: return id >= kSaveOptPng24Bit && id <= kSaveOptPngFilter;
    case SaveAsType::kGif: return id == kSaveOptGifColoursLabel || id == kSaveOptGifColours;
    case SaveAsType::kTiff: return id >= kSaveOptTiffColoursLabel && id <= kSaveOptTiffLzw;
    case SaveAsType::kBmp: return id == kSaveOptBmpColoursLabel || id == kSaveOptBmpColours;
    // PDF has no encoder options; it shows only the text line and the setup button.
    case SaveAsType::kPdf: return id == kSaveOptNone || id == kSaveOptPdfSetup;
    default: return id == kSaveOptNone;
  }
}

void FillCombo(HWND combo, std::initializer_list<const wchar_t*> items, int selected) {
  for (const wchar_t* item : items) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  // The stored index is clamped into the list. For example, 12 in a ten-item list selects 9, and a
  // negative value selects 0.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(std::clamp(selected, 0, static_cast<int>(items.size()) - 1)), 0);
}

int ComboIndex(HWND strip, int id) {
  const LRESULT i = SendDlgItemMessageW(strip, id, CB_GETCURSEL, 0, 0);
  // No selection reads as the first entry.
  return i == CB_ERR ? 0 : static_cast<int>(i);
}

bool Checked(HWND strip, int id) { return IsDlgButtonChecked(strip, id) == BST_CHECKED; }

void FillControls(DialogState& state) {
  HWND strip = state.strip;
  // The quality box gets its arrows.
  HWND quality = GetDlgItem(strip, kSaveOptJpegQuality);
  HWND spin = GetDlgItem(strip, kSaveOptJpegQualitySpin);
  SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(quality), 0);
  // The spin limits its arrows to 1..100 and the box accepts at most three digits. Typed text is
  // not bound by the spin, so ReadOptions clamps again.
  SendMessageW(spin, UDM_SETRANGE32, 1, 100);
  SendMessageW(spin, UDM_SETPOS32, 0, state.options.jpegQuality);
  SetDlgItemInt(strip, kSaveOptJpegQuality, static_cast<UINT>(state.options.jpegQuality), FALSE);
  SendMessageW(quality, EM_SETLIMITTEXT, 3, 0);

  const SaveAsOptions& o = state.options;
  // The estimate line is filled only when UsableJpegQuality accepts the estimate; otherwise it
  // keeps the template's text.
  if (const auto estimate = UsableJpegQuality(state.request->estimatedJpegQuality)) {
    const std::wstring text = win::FormatUiText(TextId::kJpegQualityEstimate, {std::to_wstring(*estimate)});
    SetDlgItemTextW(strip, kSaveOptJpegEstimate, text.c_str());
  }
  // Item order must match what ReadOptions casts back: the enum values of subsampling and colour
  // depth, PNG levels 0 to 9, the filter index and the GIF colour index.
  FillCombo(GetDlgItem(strip, kSaveOptJpegSubsampling), {win::UiText(TextId::kSubsamplingNone), win::UiText(TextId::kSubsamplingMedium), win::UiText(TextId::kSubsamplingHigh)},
            static_cast<int>(o.jpegSubsampling));
  CheckDlgButton(strip, kSaveOptPng24Bit, o.png24Bit ? BST_CHECKED : BST_UNCHECKED);
  FillCombo(GetDlgItem(strip, kSaveOptPngCompression),
            {win::UiText(TextId::kPngLevelNone), win::UiText(TextId::kPngLevelFastest), L"2", L"3", L"4", L"5", L"6", L"7", L"8", win::UiText(TextId::kPngLevelSmallest)}, o.pngCompression);
  FillCombo(GetDlgItem(strip, kSaveOptPngFilter), {win::UiText(TextId::kPngFilterAdaptive), win::UiText(TextId::kNone), L"Sub", L"Up", L"Average", L"Paeth"},
            o.pngFilter);
  FillCombo(GetDlgItem(strip, kSaveOptGifColours),
            {win::UiText(TextId::kColours4), win::UiText(TextId::kColours8), win::UiText(TextId::kColours16), win::UiText(TextId::kColours32), win::UiText(TextId::kColours64), win::UiText(TextId::kColours128), win::UiText(TextId::kColours256)}, o.gifColourIndex);
  FillCombo(GetDlgItem(strip, kSaveOptTiffColours), {win::UiText(TextId::kColours16), win::UiText(TextId::kColours256), win::UiText(TextId::kTrueColour24)}, static_cast<int>(o.tiffDepth));
  CheckDlgButton(strip, kSaveOptTiffLzw, o.tiffLzw ? BST_CHECKED : BST_UNCHECKED);
  FillCombo(GetDlgItem(strip, kSaveOptBmpColours), {win::UiText(TextId::kColours16), win::UiText(TextId::kColours256), win::UiText(TextId::kTrueColour24)}, static_cast<int>(o.bmpDepth));
}

void ShowOptionsOf(DialogState& state, SaveAsType type) {
  state.shown = type;
  // This walks every id between the group box and the setup button. SW_SHOWNA shows a control
  // without activating it, so focus stays in the file name.
  for (int id = kSaveOptGroup + 1; id <= kSaveOptPdfSetup; ++id) {
    if (id == kSaveOptJpegQualitySpin) continue;
    ShowWindow(GetDlgItem(state.strip, id), BelongsTo(id, type) ? SW_SHOWNA : SW_HIDE);
  }
  // The spin is visible only for JPEG.
  ShowWindow(GetDlgItem(state.strip, kSaveOptJpegQualitySpin), type == SaveAsType::kJpeg ? SW_SHOWNA : SW_HIDE);
  const wchar_t* none = type == SaveAsType::kPdf ? win::UiText(TextId::kPdfOptionsLine) : win::UiText(TextId::kNoFormatOptions);
  SetDlgItemTextW(state.strip, kSaveOptNone, none);
  // "格式选项 - JPG": the group names the type whose options it shows.
  std::wstring group = win::ToWide(FormatText(TextId::kFormatOptionsGroup, {SaveAsTypeDetails(type).extension.substr(1)}));
  // The extension is taken without its dot and uppercased, so jpg shows as JPG.
  for (wchar_t& c : group) c = static_cast<wchar_t>(std::towupper(c));
  SetDlgItemTextW(state.strip, kSaveOptGroup, group.c_str());
}

void ReadOptions(DialogState& state) {
  HWND strip = state.strip;
  SaveAsOptions& o = state.options;
  BOOL ok = FALSE;
  // Text that is not a number leaves the previous quality. Otherwise the value is clamped: 250
  // becomes 100 and 0 becomes 1.
  const UINT quality = GetDlgItemInt(strip, kSaveOptJpegQuality, &ok, FALSE);
  if (ok) o.jpegQuality = std::clamp(static_cast<int>(quality), 1, 100);
  // Every type's controls are read, not just the shown type's, because the final extension decides
  // the format.
  o.jpegSubsampling = static_cast<JpegSubsampling>(ComboIndex(strip, kSaveOptJpegSubsampling));
  o.png24Bit = Checked(strip, kSaveOptPng24Bit);
  o.pngCompression = ComboIndex(strip, kSaveOptPngCompression);
  o.pngFilter = ComboIndex(strip, kSaveOptPngFilter);
  o.gifColourIndex = ComboIndex(strip, kSaveOptGifColours);
  o.tiffDepth = static_cast<ColourDepth>(ComboIndex(strip, kSaveOptTiffColours));
  o.tiffLzw = Checked(strip, kSaveOptTiffLzw);
  o.bmpDepth = static_cast<ColourDepth>(ComboIndex(strip, kSaveOptBmpColours));
}

}  // namespace

namespace {

// A typed name that carries another known type's extension follows the type list.
void FollowTypeInName(HWND dialog, SaveAsType type) {
  wchar_t typed[MAX_PATH] = L"";
  // A failed or empty read leaves the typed name as it is.
  if (SendMessageW(dialog, CDM_GETSPEC, MAX_PATH, reinterpret_cast<LPARAM>(typed)) <= 0) return;
  std::u16string name = win::ToU16(typed);
  const auto current = SaveAsTypeFromExtension(name);
  // A name without a known extension, or one that already matches, stays as typed. "a.png" becomes
  // "a.jpg" when JPEG is chosen.
  if (!current || *current == type) return;
  name.resize(name.size() - ExtensionOf(name).size());
  name += SaveAsTypeDetails(type).extension;
  // Both the edit and the combo form of the name field are set, since either one may be the field
  // in use.
  SendMessageW(dialog, CDM_SETCONTROLTEXT, edt1, reinterpret_cast<LPARAM>(W16(name)));
  SendMessageW(dialog, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(W16(name)));
}

UINT_PTR CALLBACK StripHook(HWND strip, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // At WM_INITDIALOG, lp is the OPENFILENAMEW, and its lCustData carries the state. Storing the
    // state in GWLP_USERDATA makes it available to later messages; messages that find no state are
    // ignored.
    const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lp);
    auto* state = reinterpret_cast<DialogState*>(ofn->lCustData);
    SetWindowLongPtrW(strip, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->strip = strip;
    FillControls(*state);
    ShowOptionsOf(*state, state->request->type.value_or(SaveAsType::kJpeg));
    // Returning FALSE sets no focus here; CDN_INITDONE moves focus to the file name.
    return FALSE;
  }
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(strip, GWLP_USERDATA));
  if (state && msg == WM_COMMAND && LOWORD(wp) == kSaveOptPdfSetup && HIWORD(wp) == BN_CLICKED) {
    // The page setup dialog, over the save dialog; OK stores its values at once.
    if (output::RunPdfOptionsDialog(GetParent(strip), state->pdf, state->request->preview) &&
        state->request->pdfChanged) {
      state->request->pdfChanged(state->pdf);
    }
    return 1;
  }
  if (!state || msg != WM_NOTIFY) return 0;
  const auto* note = reinterpret_cast<const OFNOTIFYW*>(lp);
  HWND dialog = GetParent(strip);
  switch (note->hdr.code) {
    case CDN_INITDONE: {
      win::CentreFileDialog(dialog);
      // Typing goes to the file name, not to the options.
      HWND name = GetDlgItem(dialog, cmb13);
      // The name combo (cmb13) is used when present and visible; otherwise the plain edit (edt1).
      if (!name || !IsWindowVisible(name)) name = GetDlgItem(dialog, edt1);
      if (name) {
        SetFocus(name);
        SendMessageW(name, EM_SETSEL, 0, -1);
      }
      break;
    }
    case CDN_TYPECHANGE:
      // A filter index that maps to no save type leaves the strip and the name unchanged.
      if (const auto type = SaveAsTypeFromFilterIndex(static_cast<int>(note->lpOFN->nFilterIndex))) {
        ShowOptionsOf(*state, *type);
        FollowTypeInName(dialog, *type);
      }
      break;
    // The options are read only when a name is accepted; returning 0 lets the dialog close.
    case CDN_FILEOK: ReadOptions(*state); break;
    default: break;
  }
  return 0;
}

}  // namespace

std::optional<SaveAsAnswer> RunSaveAsDialog(const SaveAsRequest& request) {
  DialogState state;
  state.request = &request;
  state.options = request.options;
  state.pdf = request.pdf;

  const std::u16string filter = SaveAsFilterString();
  // The buffer has room for long paths. The proposed name is cut to one less than the buffer size
  // so the terminating null survives.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring name = win::ToWide(request.proposedName);
  std::copy_n(name.c_str(), std::min(name.size(), file.size() - 1), file.begin());
  const std::wstring start = win::ToWide(request.startFolder);
  const std::wstring default_ext =
      request.type ? win::ToWide(std::u16string(SaveAsTypeDetails(*request.type).extension.substr(1))) : L"jpg";

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = request.owner;
  ofn.hInstance = GetModuleHandleW(nullptr);
  ofn.lpTemplateName = MAKEINTRESOURCEW(IDD_SAVE_OPTIONS);
  ofn.lpstrFilter = W16(filter);
  ofn.nFilterIndex = static_cast<DWORD>(SaveAsFilterIndex(request.type));
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = start.c_str();
  ofn.lpstrDefExt = default_ext.c_str();
  // OFN_ENABLETEMPLATE with hInstance and lpTemplateName adds the strip from this module's
  // resources. OFN_ENABLEHOOK routes its messages to StripHook, and OFN_EXPLORER gives the CDN_
  // notifications the hook relies on.
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING |
              OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  ofn.lpfnHook = StripHook;
  ofn.lCustData = reinterpret_cast<LPARAM>(&state);
  // `title` must outlive GetSaveFileNameW, since lpstrTitle points into it.
  const std::u16string title(request.title.empty() ? Text(TextId::kSaveAs) : std::u16string_view(request.title));
  ofn.lpstrTitle = W16(title);
  if (!GetSaveFileNameW(&ofn)) return std::nullopt;

  SaveAsAnswer answer;
  answer.path = win::ToU16(file.data());
  // A name without a known extension takes the one of the chosen type.
  const auto chosen_type = SaveAsTypeFromFilterIndex(static_cast<int>(ofn.nFilterIndex));
  // An unknown extension is kept, and the chosen type's extension is added: "scan.abc" with PNG
  // chosen becomes "scan.abc.png".
  if (!SaveAsTypeFromExtension(answer.path) && chosen_type) answer.path += SaveAsTypeDetails(*chosen_type).extension;
  // The answer carries no PDF settings; they reached the settings only through pdfChanged.
  answer.options = state.options;
  return answer;
}

}  // namespace cv::output
