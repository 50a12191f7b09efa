// The PDF document's factory shares its name with the system's file function, a macro of the
// system headers: undone before the document's header is read.
#include <windows.h>
#undef CreateFile

#include "batch/convert_pdf.h"

#include <commdlg.h>
#include <shlobj.h>

#include <filesystem>

#include "common/file_dialogs.h"
#include "common/message_box.h"
#include "common/message_pump.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "common/ui_text.h"
#include "core/batch/image_list.h"
#include "core/image/codec.h"
#include "core/output/file_naming.h"
#include "core/output/save_formats.h"
#include "core/pdf/from_image.h"
#include "output/dispatch.h"
#include "output/pdf_options_dialog.h"
#include "output/pdf_output.h"
#include "resources/dialog_ids.h"


namespace cv::batch {
namespace {

// True only for an existing path that is not a folder; a missing path makes GetFileAttributesW
// return INVALID_FILE_ATTRIBUTES.
bool FileThere(const std::u16string& path) {
  const DWORD a = GetFileAttributesW(win::W(path.c_str()));
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// "C:\a\b.png" gives "b.png"; a path without separators comes back whole.
std::u16string NameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Minimum width 850 and height 255 at 96 DPI, as BatchWindow's constructor takes them.
TConvertToPDFWin::TConvertToPDFWin(BatchHost& host)
    : BatchWindow(host, L"CorvaneConvertPdf", IDD_CONVERT_PDF, 850, 255, TextId::kBatchLoading, TextId::kConvertTip) {}

std::vector<int> TConvertToPDFWin::RightButtons() const { return {IDC_BATCH_CONVERT, IDC_BATCH_OPTIONS}; }

void TConvertToPDFWin::ListChanged() {
  // Removing thumbnails forgets the last PDF: the next one is named afresh.
  if (list().count() < last_count_) last_pdf_.clear();
  // With 5 images, removing one gives 4 < 5 and clears last_pdf_; adding or reloading images keeps
  // it.
  last_count_ = list().count();
}

bool TConvertToPDFWin::OnCommand(int id, int code, HWND control) {
  if (code == BN_CLICKED && id == IDC_BATCH_OPTIONS) {
    Options();
    return true;
  }
  if (code == BN_CLICKED && id == IDC_BATCH_CONVERT) {
    Convert();
    return true;
  }
  return BatchWindow::OnCommand(id, code, control);
}

void TConvertToPDFWin::Options() {
  auto& s = settings();
  PdfPageOptions options = ReadPdfPageOptions(s, PdfSettingsGroup::kPages);
  Image preview;
  // The first selected image, when it loads, is the options dialog's preview; otherwise the
  // preview is an empty image.
  const int selected = list().FirstSelected();
  if (selected >= 0) {
    if (auto loaded = LoadImageFile(list().Paths()[static_cast<size_t>(selected)])) preview = std::move(*loaded);
  }
  // The options are stored only when the dialog reports success.
  if (output::RunPdfOptionsDialog(hwnd(), options, preview.view())) StorePdfPageOptions(s, PdfSettingsGroup::kPages, options);
}

void TConvertToPDFWin::Convert() {
  if (working()) return;
  const std::vector<std::u16string> files = list().Paths();
  if (files.empty()) {
    win::ShowMessage(hwnd(), win::UiText(TextId::kAddImagesFirst), win::MessageIcon::kError);
    return;
  }
  auto& s = settings();
  // Taken before a name is proposed and restored when the save dialog is cancelled, so a cancelled
  // save does not use up a counter value.
  const CounterSnapshot counter = TakeCounterSnapshot(s);
  std::u16string proposal = last_pdf_;
  // The last PDF is proposed again when ProposesLastPdf accepts it; otherwise a new name in the
  // last folder or the desktop, or the bare folder when no name can be made.
  if (!ProposesLastPdf(proposal)) {
    std::u16string folder = s.Get(prog::lastSaveAsPath);
    if (!win::FolderExists(win::ToWide(folder))) folder = win::ToU16(win::ShellFolder(CSIDL_DESKTOPDIRECTORY, true));
    proposal = output::ProposeOutputFile(s, folder, u".pdf").value_or(folder);
  }
  // The save dialog.
  const std::wstring start = win::ToWide(proposal);
  const size_t slash = start.find_last_of(L'\\');
  win::FileDialogOptions o{hwnd(), win::UiText(TextId::kPdfFileFilter)};
  // The proposal is split at its last backslash into the start folder and the proposed file name.
  o.folder = slash == std::wstring::npos ? std::wstring() : start.substr(0, slash);
  o.name = slash == std::wstring::npos ? start : start.substr(slash + 1);
  o.default_ext = L"PDF";
  o.confirm_overwrite = s.Get(prog::ConfirmOverwrite);
  const auto chosen = win::AskSaveFile(o);
  if (!chosen) {
    RestoreCounter(s, counter);
    return;
  }
  const std::u16string path = win::ToU16(*chosen);
  // The chosen file's folder, with its trailing backslash, becomes the next start folder.
  s.Set(prog::lastSaveAsPath, path.substr(0, path.find_last_of(u'\\') + 1));

  const PdfPageOptions options = ReadPdfPageOptions(s, PdfSettingsGroup::kPages);
  const output::SystemPdfContext system;
  auto document = PdfImageDocument::CreateFile(std::filesystem::path(win::ToWide(path)), system.context());
  if (!document) {
    win::ShowMessage(hwnd(), win::UiText(TextId::kSaveFailedMessage), win::MessageIcon::kError);
    return;
  }
  PdfImageDocument& doc = **document;
  doc.ResetNumbering(system.context().now);
  BeginProgress(TextId::kBatchSaving, static_cast<int>(files.size()), true);
  // Numbering needs the page total first, and only for page sizes 1 and 2; that pass loads every
  // image one extra time.
  const bool numbered = options.pageNumber && (options.pageSize == 1 || options.pageSize == 2);
  if (numbered) {
    for (const auto& f : files) {
      if (!FileThere(f)) continue;
      if (auto img = LoadImageFile(f)) doc.CountPages(img->width(), img->height(), options);
    }
  }
  std::vector<std::u16string> skipped;
  for (const auto& f : files) {
    bool added = false;
    if (FileThere(f)) {
      if (auto img = LoadImageFile(f)) added = AddImageToPdf(doc, img->view(), options).ok();
    }
    // Missing, unreadable or rejected images are named in the created box instead of stopping the
    // conversion.
    if (!added) skipped.push_back(NameOf(f));
    StepProgress();
  }
  // Success depends on Close; the document is released before the pause and EndProgress.
  const bool closed = doc.Close().ok();
  document->reset();
  win::WaitProcessingMessages(200);
  EndProgress();
  if (!closed) {
    win::ShowMessage(hwnd(), win::UiText(TextId::kSaveFailedMessage), win::MessageIcon::kError);
    return;
  }
  // Remembered only when the file really exists afterwards, so a later conversion proposes it
  // again.
  if (FileThere(path)) last_pdf_ = path;
  ShowCreated(path, skipped);
}

}  // namespace cv::batch
