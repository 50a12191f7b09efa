// The PDF page setup dialog driven through its controls from a second thread, as a user would.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "message_box_answerer.h"
#include "output/pdf_options_dialog.h"
#include "resources/dialog_ids.h"

namespace cv::output {
namespace {

// Runs `steps` against the dialog once it is up on this thread, then leaves it with `close`.
class DialogDriver {
 public:
  // The worker starts at construction and searches the windows of the constructing thread. The
  // dialog must therefore be run on that same thread after the driver is made; the worker ends
  // only after the dialog has been found and closed, or after its search gives up.
  DialogDriver(std::function<void(HWND)> steps, int close)
      : thread_id_(GetCurrentThreadId()), worker_([this, steps, close] { Run(steps, close); }) {}
  // The join waits for a search of up to 500 tries, 10 ms apart, about five seconds, if the dialog
  // never appears.
  ~DialogDriver() { worker_.join(); }
  bool found() const { return found_; }

 private:
  void Run(const std::function<void(HWND)>& steps, int close) {
    HWND dialog = nullptr;
    for (int i = 0; i < 500 && !dialog; ++i) {
      // The dialog is matched by its exact title.
      dialog = test::FindThreadDialog(thread_id_, L"PDF 页面设置");
      if (!dialog) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!dialog) return;
    found_ = true;
    // The steps run on the worker thread. Their SendMessage calls are carried out by the dialog's
    // thread, and each waits until it is handled.
    steps(dialog);
    // Posted rather than sent, so the close is queued behind the steps' work on the dialog's
    // thread.
    PostMessageW(dialog, WM_COMMAND, close, 0);
  }
  DWORD thread_id_;
  std::atomic<bool> found_{false};
  std::thread worker_;
};

std::wstring TextOf(HWND dialog, int id) {
  wchar_t text[128] = L"";
  GetDlgItemTextW(dialog, id, text, 128);
  return text;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand to run the dialog's own
// handler, as a user's choice would.
void Choose(HWND dialog, int combo, int index) {
  SendDlgItemMessageW(dialog, combo, CB_SETCURSEL, index, 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, combo)));
}

// A fixed wait, taken as long enough for the preview and its page count to be ready.
void WaitForPreview() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

TEST(PdfOptionsDialog, ShowsTheOptionsAndOkReadsTheControlsBack) {
  PdfPageOptions options;  // Letter, landscape, 0.3-inch margins
  options.quality = 7;     // out of range: shown and stored as lossless
  std::wstring shown_top, size_line;
  bool margins_enabled = true;
  {
    DialogDriver driver(
        [&](HWND d) {
          shown_top = TextOf(d, IDC_PDF_TOP);
          size_line = TextOf(d, IDC_PDF_PAGE_SIZE_TEXT);
          SetDlgItemTextW(d, IDC_PDF_TOP, L"0,5");  // the other decimal separator is read too
          SendDlgItemMessageW(d, IDC_PDF_DATE, BM_CLICK, 0, 0);
          SendDlgItemMessageW(d, IDC_PDF_PORTRAIT, BM_CLICK, 0, 0);
          Choose(d, IDC_PDF_PAGE_SIZE, 1);  // A4
          Choose(d, IDC_PDF_PAGE_SIZE, 0);  // the image's own size: no margins then
          margins_enabled = IsWindowEnabled(GetDlgItem(d, IDC_PDF_TOP)) != FALSE;
          Choose(d, IDC_PDF_PAGE_SIZE, 1);
        },
        IDOK);
    EXPECT_TRUE(RunPdfOptionsDialog(nullptr, options, {}));
    EXPECT_TRUE(driver.found());
  }
  // Either separator is accepted because the display follows the locale; the length is printed on
  // failure.
  EXPECT_TRUE(shown_top == L"0.30" || shown_top == L"0,30") << shown_top.size();
  // Letter in landscape shows its 8.5 x 11 inch sheet turned to 11.0 x 8.5.
  EXPECT_EQ(L"11.0 x 8.5 英寸", size_line);
  EXPECT_FALSE(margins_enabled);
  EXPECT_EQ(0, options.quality);
  // Margins are stored in thousandths of an inch: "0,5" gives 500, and the untouched bottom keeps
  // 0.3, which is 300.
  EXPECT_EQ(500, options.top);
  EXPECT_EQ(300, options.bottom);
  EXPECT_EQ(1, options.pageSize);
  // Clicking portrait clears landscape, and clicking the date check box turns the date on; the
  // time is never touched.
  EXPECT_FALSE(options.landscape);
  EXPECT_TRUE(options.date);
  EXPECT_FALSE(options.time);
}

TEST(PdfOptionsDialog, CancelKeepsTheOptionsAndResetPutsTheDefaultsBack) {
  PdfPageOptions options;
  options.pageSize = 1;
  options.left = 1000;
  options.pageNumber = true;
  const PdfPageOptions before = options;
  {
    DialogDriver driver([](HWND d) { SendDlgItemMessageW(d, IDC_PDF_RESET, BM_CLICK, 0, 0); }, IDCANCEL);
    // Cancel returns false and discards the reset.
    EXPECT_FALSE(RunPdfOptionsDialog(nullptr, options, {}));
  }
  EXPECT_EQ(before.left, options.left);
  EXPECT_EQ(before.pageSize, options.pageSize);
  {
    DialogDriver driver([](HWND d) { SendDlgItemMessageW(d, IDC_PDF_RESET, BM_CLICK, 0, 0); }, IDOK);
    EXPECT_TRUE(RunPdfOptionsDialog(nullptr, options, {}));
  }
  EXPECT_EQ(2, options.pageSize);
  EXPECT_EQ(300, options.left);
  EXPECT_FALSE(options.pageNumber);
  EXPECT_TRUE(options.landscape && options.centred);
}

TEST(PdfOptionsDialog, ATallImagePreviewsItsPagesAndStepsThroughThem) {
  // 1000 x 6000 on A4 portrait: five pages, as the writer makes them.
  Image tall = std::move(Image::Create(1000, 6000, PixelFormat::kBgr24).value());
  for (int y = 0; y < tall.height(); ++y)
    for (int x = 0; x < 3000; ++x) tall.row(y)[x] = static_cast<uint8_t>((x + y) & 0xFF);
  PdfPageOptions options;
  options.pageSize = 1;
  options.landscape = false;
  std::wstring first, after_next, after_end;
  bool arrows_shown = false;
  {
    DialogDriver driver(
        [&](HWND d) {
          WaitForPreview();
          first = TextOf(d, IDC_PDF_PAGE_LABEL);
          arrows_shown = IsWindowVisible(GetDlgItem(d, IDC_PDF_NEXT)) != FALSE;
          SendDlgItemMessageW(d, IDC_PDF_NEXT, BM_CLICK, 0, 0);
          after_next = TextOf(d, IDC_PDF_PAGE_LABEL);
          // SB_BOTTOM on the page scroll bar jumps straight to the last page.
          SendMessageW(d, WM_VSCROLL, SB_BOTTOM, reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_PDF_PAGE_SCROLL)));
          after_end = TextOf(d, IDC_PDF_PAGE_LABEL);
        },
        IDCANCEL);
    // The result is not checked; the driver leaves the dialog with Cancel.
    RunPdfOptionsDialog(nullptr, options, tall.view());
  }
  EXPECT_TRUE(arrows_shown);
  EXPECT_EQ(L"页码：1 / 5", first);
  EXPECT_EQ(L"页码：2 / 5", after_next);
  EXPECT_EQ(L"页码：5 / 5", after_end);
}

}  // namespace
}  // namespace cv::output
