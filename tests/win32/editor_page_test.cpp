// The editor window and its page, hidden, as the capture flow drives them: captures and files
// arriving, multi-page TIFF stepping, turns with undo and redo, zoom commands, finish mode and the
// close decision. Settings are defaults in memory; RemindSave is off so that no prompt blocks.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "common/app_settings.h"
#include "common/text.h"
#include "core/image/codec.h"
#include "editor/editor_document.h"
#include "editor/editor_window.h"
#include "resources/dialog_ids.h"
#include "message_box_answerer.h"
#include "common/ui_text.h"

namespace cv::editor {
namespace {

// Builds a path in the system temp folder that carries the process id, so test processes running
// side by side never share a file. For name u"open.png" in process 1234 it gives
// "<temp>cvc-editor-1234-open.png". The caller adds the path to files_ when TearDown should delete
// it.
std::u16string TempFile(const char16_t* name) {
  wchar_t buffer[MAX_PATH];
  GetTempPathW(MAX_PATH, buffer);
  return win::ToU16(buffer) + u"cvc-editor-" + win::ToU16(std::to_wstring(GetCurrentProcessId())) + u"-" + name;
}

// Each pixel's three bytes hold v plus the pixel's column, so the columns differ and a turn or
// flip changes the byte order. Flat(3, 1, 10) gives the row 10,10,10,11,11,11,12,12,12. The cast
// to uint8_t wraps the values on images wider than 256 - v.
Image Flat(int w, int h, uint8_t v) {
  Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) img.row(y)[x] = static_cast<uint8_t>(v + x / 3);
  return img;
}

// Tests the WS_VISIBLE style bit itself because the editor window stays hidden, and
// IsWindowVisible reports any child of a hidden window as hidden.
bool Shown(HWND control) { return control && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// Text longer than 255 characters is cut off, which is enough for the titles, labels and button
// captions compared here.
std::wstring TextOf(HWND w) {
  wchar_t text[256] = L"";
  GetWindowTextW(w, text, 256);
  return text;
}

// Each test gets fresh in-memory settings, a host built on them and an editor window. files_
// collects every temporary path so TearDown can remove it.
class EditorPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RemindSave is switched off before the window exists, so QueryClose and the close paths never
    // open a save prompt.
    settings_.program.Set(prog::RemindSave, false);
    window_ = std::make_unique<EditorWindow>(host_);
    ASSERT_TRUE(window_->Create());
  }
  void TearDown() override {
    window_.reset();
    // DeleteFileW fails quietly on a path that was never written, so paths registered before a
    // failed save cause no trouble here.
    for (const auto& f : files_) DeleteFileW(win::W(f.c_str()));
  }
  // The path is registered even when SaveImageFile fails, so the test goes on with an EXPECT
  // failure and TearDown still tries the file.
  std::u16string Write(const char16_t* name, const Image& img, ImageFormat format) {
    const std::u16string path = TempFile(name);
    EXPECT_TRUE(SaveImageFile(img, path, {}, format));
    files_.push_back(path);
    return path;
  }
  EditorPage& page() { return window_->page(); }
  HWND Control(int id) { return GetDlgItem(page().hwnd(), id); }

  AppSettings settings_;
  // host_ is declared after settings_ so it is built with a reference to settings that already
  // exist; members are constructed in declaration order.
  SimpleEditorHost host_{nullptr, settings_};
  std::unique_ptr<EditorWindow> window_;
  std::vector<std::u16string> files_;
};

TEST_F(EditorPageTest, ACaptureArrivesWithoutAFile) {
  // A capture comes in as pixels alone, so the page has no file name and the title is the bare
  // editor title.
  page().LoadCapture(Flat(800, 600, 10));
  EXPECT_FALSE(page().view_empty());
  EXPECT_TRUE(page().file_name().empty());
  EXPECT_EQ(win::UiText(TextId::kEditorTitle), TextOf(window_->hwnd()));
  EXPECT_EQ(800, page().view().mapping().image_width());
  // With RemindSave off, QueryClose allows the close even though the capture was never saved.
  EXPECT_TRUE(page().QueryClose());
}

TEST_F(EditorPageTest, OpeningAFileSetsTheFileFacts) {
  const std::u16string path = Write(u"open.png", Flat(300, 200, 50), ImageFormat::kPng);
  // The zoom is set to 250 first so the test shows that OpenFile puts it back to 100 for the new
  // file.
  page().view().SetZoom(250);
  ASSERT_TRUE(page().OpenFile(path, false, false));
  EXPECT_EQ(path, page().file_name());
  EXPECT_DOUBLE_EQ(100, page().zoom());
  EXPECT_EQ(300, page().image().width());
  ASSERT_FALSE(settings_.recent_files.empty());
  EXPECT_EQ(path, settings_.recent_files.front());
  // The folder remembered for Save As must be a prefix of the path just opened.
  const std::u16string folder = settings_.program.Get(prog::lastSaveAsPath);
  EXPECT_EQ(path.substr(0, folder.size()), folder);
  // The title starts with the file name followed by " - ".
  EXPECT_NE(std::wstring::npos, TextOf(window_->hwnd()).find(L"open.png - "));

  // A file that is no picture changes nothing.
  const std::u16string junk = TempFile(u"junk.png");
  // Thirteen bytes of plain text under a .png name, so the extension alone must not be enough for
  // the file to load.
  files_.push_back(junk);
  HANDLE h = CreateFileW(win::W(junk.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, "not a picture", 13, &written, nullptr);
  CloseHandle(h);
  EXPECT_FALSE(page().OpenFile(junk, false, false));
  // A path that was never created fails as well. Neither failure replaces the file name or the
  // image from the earlier successful open.
  EXPECT_FALSE(page().OpenFile(TempFile(u"missing.png"), false, false));
  EXPECT_EQ(path, page().file_name());
  EXPECT_EQ(300, page().image().width());
}

TEST_F(EditorPageTest, MultiPageTiffStepsWithItsLabel) {
  // Three pages of different widths (40, 50 and 10), so each step can be told apart by the image
  // width.
  const Image pages[] = {Flat(40, 30, 0), Flat(50, 20, 60), Flat(10, 70, 120)};
  const ConstImageView views[] = {pages[0], pages[1], pages[2]};
  MemoryStream m;
  // The pages are encoded into memory, then written to disk inside a scope. The file is closed
  // before OpenFile reads it.
  ASSERT_TRUE(EncodeTiff(views, TiffOptions{}, m));
  const std::u16string path = TempFile(u"three.tif");
  files_.push_back(path);
  {
    auto f = FileStream::Open(path, FileMode::kCreate);
    ASSERT_TRUE(f);
    (*f)->Write(m.bytes().data(), m.bytes().size());
    (*f)->Close();
  }
  ASSERT_TRUE(page().OpenFile(path, false, false));
  EXPECT_EQ(3, page().page_count());
  // The page label is the window text of the view control and counts pages from 1, while
  // page_index() counts from 0.
  EXPECT_EQ(L"页码：1 / 3", TextOf(page().view().hwnd()));
  EXPECT_TRUE(Shown(Control(kEdPageNext)));
  // On the first page only the Next button can be used.
  EXPECT_FALSE(IsWindowEnabled(Control(kEdPagePrevious)));
  page().HandleCommand(kEdPageNext, 0);
  EXPECT_EQ(1, page().page_index());
  EXPECT_EQ(50, page().image().width());
  EXPECT_EQ(L"页码：2 / 3", TextOf(page().view().hwnd()));
  page().HandleCommand(kEdPageNext, 0);
  EXPECT_EQ(L"页码：3 / 3", TextOf(page().view().hwnd()));
  // On the last page Next is disabled, and the next line shows that the command itself is ignored
  // too.
  EXPECT_FALSE(IsWindowEnabled(Control(kEdPageNext)));
  page().HandleCommand(kEdPageNext, 0);  // nothing beyond the last page
  EXPECT_EQ(2, page().page_index());

  // A single-page file hides the page buttons and the label again.
  ASSERT_TRUE(page().OpenFile(Write(u"one.bmp", Flat(8, 8, 1), ImageFormat::kBmp), false, false));
  // Opening a one-page file hides the page buttons again and clears the label to an empty string.
  EXPECT_FALSE(Shown(Control(kEdPageNext)));
  EXPECT_EQ(L"", TextOf(page().view().hwnd()));
}

TEST_F(EditorPageTest, TurnsUndoAndRedo) {
  // A 120 x 40 capture with v = 0: the first byte of row 0 is 0 only while column 0 sits on the
  // left of the top row.
  page().LoadCapture(Flat(120, 40, 0));
  EXPECT_FALSE(IsWindowEnabled(Control(kEdUndo)));
  page().HandleCommand(kEdRotateRight, 0);
  // Turning right swaps the sides, so 120 x 40 becomes 40 x 120.
  EXPECT_EQ(40, page().image().width());
  EXPECT_EQ(120, page().image().height());
  EXPECT_TRUE(IsWindowEnabled(Control(kEdUndo)));
  page().HandleCommand(kEdFlipHorizontal, 0);
  // Each command saves one undo step: the turn and the flip make two.
  EXPECT_EQ(2u, page().undo_stack().undo_count());
  page().HandleCommand(kEdUndo, 0);
  page().HandleCommand(kEdUndo, 0);
  EXPECT_EQ(120, page().image().width());
  // After both undos the first byte is 0 again. While the flip was still applied it would be 119,
  // the value of the last column.
  EXPECT_EQ(0, page().image().row(0)[0]);
  EXPECT_TRUE(IsWindowEnabled(Control(kEdRedo)));
  // A single redo brings back the turn only, so the width is 40 again.
  page().HandleCommand(kEdRedo, 0);
  EXPECT_EQ(40, page().image().width());
  // With RemindSave off a changed picture closes without asking.
  EXPECT_TRUE(page().QueryClose());
}

TEST_F(EditorPageTest, SavingEmptiesUndoAndRedo) {
  // A step left on the redo stack would put a state over the saved file that the file does not
  // hold, and the page would count as unchanged with it.
  page().LoadCapture(Flat(60, 20, 0));
  // Turn, flip, then one undo leaves the flip on the redo stack.
  page().HandleCommand(kEdRotateRight, 0);
  page().HandleCommand(kEdFlipHorizontal, 0);
  page().HandleCommand(kEdUndo, 0);
  ASSERT_TRUE(page().undo_stack().can_redo());
  const std::u16string path = TempFile(u"saved.png");
  files_.push_back(path);
  // SaveAsTo returns the path it wrote. The save must clear the undo stack and the redo stack, and
  // the Redo button must follow.
  ASSERT_EQ(path, page().SaveAsTo(path, SaveAsOptions{}));
  EXPECT_FALSE(page().undo_stack().can_undo());
  EXPECT_FALSE(page().undo_stack().can_redo());
  EXPECT_FALSE(IsWindowEnabled(Control(kEdRedo)));
}

TEST_F(EditorPageTest, ZoomCommandsFromTheMenu) {
  // A large picture, so every zoom step in the table can be reached.
  page().LoadCapture(Flat(3000, 2000, 0));
  // The rows run in order and each starts from the zoom the row before left. Out from 300 gives
  // 200, then 100; in from 100 gives 200; in from 900 gives 1000.
  struct Step {
    int command;
    double zoom;
  } steps[] = {{kEdZoom300, 300}, {kEdZoomOut, 200}, {kEdZoomOut, 100}, {kEdZoomIn, 200},
               {kEdActualSize, 100}, {kEdZoom900, 900}, {kEdZoomIn, 1000}};
  for (const auto& s : steps) {
    page().HandleCommand(s.command, 0);
    // The command id goes into the failure message so a failing row can be identified.
    EXPECT_DOUBLE_EQ(s.zoom, page().zoom()) << s.command;
  }
  page().HandleCommand(kEdFitWindow, 0);
  const view::ViewBox box = page().view().Box();
  // The expected fit zoom is computed from the same view box the page uses. The tolerance only
  // absorbs floating-point rounding.
  EXPECT_NEAR(view::FitToWindowZoom(3000, 2000, box), page().zoom(), 1e-6);
  // At the fit zoom the whole picture is in view, so there is nothing to scroll.
  EXPECT_FALSE(page().view().scrollable());
}

TEST_F(EditorPageTest, FinishModeShowsTheDoneButton) {
  page().LoadCapture(Flat(64, 64, 0));
  EXPECT_TRUE(Shown(Control(kEdOpen)));
  EXPECT_FALSE(Shown(Control(kEdDone)));
  // Clipboard finish mode hides Open, Save As and the office button and shows Done, labelled for
  // the clipboard.
  page().SetFinishMode(Destination::kClipboard);
  EXPECT_FALSE(Shown(Control(kEdOpen)));
  EXPECT_FALSE(Shown(Control(kEdSaveAs)));
  EXPECT_FALSE(Shown(Control(kEdOffice)));
  ASSERT_TRUE(Shown(Control(kEdDone)));
  EXPECT_EQ(win::UiText(TextId::kDoneClipboard), TextOf(Control(kEdDone)));
  EXPECT_TRUE(IsWindowEnabled(Control(kEdDone)));
  // Switching to the printer destination relabels Done, hides Print and disables Done.
  page().SetFinishMode(Destination::kPrinter);
  EXPECT_EQ(win::UiText(TextId::kDonePrinter), TextOf(Control(kEdDone)));
  EXPECT_FALSE(Shown(Control(kEdPrint)));
  EXPECT_FALSE(IsWindowEnabled(Control(kEdDone)));  // printing comes later
}

}  // namespace
}  // namespace cv::editor

namespace cv::editor {
namespace {

// Removes a pending WM_CLOSE for the window from this thread's queue. It is true only if the
// editor posted a close, and the removal means a later call cannot see the same message again.
bool CloseRequested(HWND window) {
  MSG msg;
  return PeekMessageW(&msg, window, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE;
}

TEST_F(EditorPageTest, TheAutoSaveDoneButtonClosesOnlyAfterASave) {
  // The done button of a preview: when the save fails (its message shown) the editor stays open
  // with the capture, which would otherwise be lost.
  const std::u16string not_a_folder = TempFile(u"not-a-folder");
  files_.push_back(not_a_folder);
  HANDLE h = CreateFileW(win::W(not_a_folder.c_str()), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  page().LoadCapture(Flat(30, 20, 0));
  page().SetFinishMode(Destination::kAutoSave);
  ShowWindow(window_->hwnd(), SW_SHOWNOACTIVATE);
  settings_.program.Set(prog::AutoOutputFolder, not_a_folder + u"\\");
  {
    // The answerer dismisses the save error's message box and counts it. Exactly one box must
    // appear.
    test::MessageBoxAnswerer answerer;
    page().HandleCommand(kEdDone, 0);
    EXPECT_EQ(1, answerer.answered());
  }
  // After the failed save no close was posted and the capture is still loaded at its 30-pixel
  // width.
  EXPECT_FALSE(CloseRequested(window_->hwnd()));
  EXPECT_EQ(30, page().image().width());

  const std::u16string folder = TempFile(u"shots");
  CreateDirectoryW(win::W(folder.c_str()), nullptr);
  // A real, empty folder: this time the save succeeds and Done posts WM_CLOSE.
  settings_.program.Set(prog::AutoOutputFolder, folder + u"\\");
  page().HandleCommand(kEdDone, 0);
  EXPECT_TRUE(CloseRequested(window_->hwnd()));
  // Removes the folder together with the capture saved into it, since the folder is not in files_.
  std::filesystem::remove_all(std::filesystem::path(win::ToWide(folder)));
}

// Waits on another thread for a window `find` returns (up to five seconds).
HWND WaitForWindow(const std::function<HWND()>& find) {
  // 250 tries of 20 ms each make the five seconds. nullptr after that lets the caller give up.
  for (int i = 0; i < 250; ++i) {
    if (HWND w = find()) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

// Only a visible board counts. A board window that exists but is hidden returns nullptr.
HWND VisibleBoard() {
  HWND w = FindWindowW(L"CorvaneDrawBoard", nullptr);
  return w && IsWindowVisible(w) ? w : nullptr;
}

// Counts strongly red pixels: red above 200 with green and blue below 60. The Flat images here
// have equal channels, so an undrawn picture counts 0.
int RedPixels(const Image& im) {
  int n = 0;
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) {
      const Bgra p = PixelAt(im, x, y);
      n += p.r > 200 && p.g < 60 && p.b < 60;
    }
  return n;
}

TEST_F(EditorPageTest, TheBoardOfAHiddenPageSavesTheImage) {
  // The page works hidden: the board is a window of its own whose OK saves the picture. A save
  // that does not happen takes the picture back and keeps the board open.
  page().LoadCapture(Flat(300, 200, 10));
  const std::u16string path = TempFile(u"drawn.png");
  files_.push_back(path);
  // HandleCommand(kEdDraw) keeps the main thread inside the board until the board closes. All
  // clicks therefore come from the driver thread, which needs the main thread's id to find the
  // save dialog that thread owns.
  const DWORD main_thread = GetCurrentThreadId();
  std::wstring ok_text, cancel_hint;
  std::atomic<bool> own_window{false}, stayed_open{false}, picture_back{false}, reached_end{false};
  std::thread driver([&] {
    HWND board = WaitForWindow(VisibleBoard);
    if (!board) return;
    ok_text = TextOf(GetDlgItem(board, IDC_DRAW_OK));
    // The board counts as a window of its own when it has the taskbar extended style and a
    // minimize box.
    own_window = (GetWindowLongW(board, GWL_EXSTYLE) & WS_EX_APPWINDOW) &&
                 (GetWindowLongW(board, GWL_STYLE) & WS_MINIMIZEBOX);
    // A rectangle placed with a click in the middle of the view (the picture is centred there).
    HWND view = GetDlgItem(board, IDC_DRAW_VIEW);
    // SendMessageW to a window of another thread waits until that thread has handled the message,
    // so the rectangle tool is chosen before the clicks arrive.
    SendMessageW(board, WM_COMMAND, MAKEWPARAM(IDC_DRAW_RECT, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(board, IDC_DRAW_RECT)));
    RECT c;
    GetClientRect(view, &c);
    // The centre of the view's client area, where the picture is drawn.
    const LPARAM at = MAKELPARAM(c.right / 2, c.bottom / 2);
    SendMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(view, WM_LBUTTONUP, 0, at);
    auto save_dialog = [&] { return test::FindThreadDialog(main_thread, L"另存为"); };
    // OK, and the save dialog cancelled.
    PostMessageW(board, WM_COMMAND, MAKEWPARAM(IDC_DRAW_OK, BN_CLICKED), 0);
    HWND dialog = WaitForWindow(save_dialog);
    if (!dialog) return;
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    // The lambda returns a non-null handle only once the save dialog is gone, which turns
    // WaitForWindow into a wait for the dialog to close.
    WaitForWindow([&]() -> HWND { return save_dialog() ? nullptr : board; });
    SendMessageW(board, WM_NULL, 0, 0);  // the OK command has returned
    stayed_open = VisibleBoard() == board;
    // A cancelled save must remove the red rectangle from the page and leave no undo step.
    picture_back = RedPixels(page().image()) == 0 && page().undo_stack().undo_count() == 0;
    // OK again, saved this time.
    PostMessageW(board, WM_COMMAND, MAKEWPARAM(IDC_DRAW_OK, BN_CLICKED), 0);
    dialog = WaitForWindow(save_dialog);
    if (!dialog) return;
    SetDlgItemTextW(dialog, 0x47C, win::W(path.c_str()));  // the file name box
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    // Waits until no board is visible. GetDesktopWindow only gives a non-null result to end the
    // wait.
    reached_end = WaitForWindow([] { return VisibleBoard() ? nullptr : GetDesktopWindow(); }) != nullptr;
  });
  page().HandleCommand(kEdDraw, 0);
  // After join, everything the driver wrote can be read here.
  driver.join();
  EXPECT_EQ(win::UiText(TextId::kDrawSave), ok_text);
  EXPECT_TRUE(own_window);
  EXPECT_TRUE(stayed_open) << "a cancelled save keeps the board";
  EXPECT_TRUE(picture_back) << "and takes the drawing out of the page";
  EXPECT_TRUE(reached_end) << "a save closes the board";
  // The file written by the second OK must hold the rectangle, and the page must still show it.
  auto saved = LoadImageFile(path);
  ASSERT_TRUE(saved.ok());
  EXPECT_GT(RedPixels(saved.value()), 100);
  EXPECT_GT(RedPixels(page().image()), 100);
}

// The document alone, without a window. The loop runs each way of loading a new picture, a capture
// and a page with a file name.
TEST(EditorDocument, AnotherPictureDropsTheDrawRecords) {
  // The records belong to the steps of the picture they were drawn on.
  const std::function<void(EditorDocument&)> loads[] = {
      [](EditorDocument& d) { d.SetCapture(Flat(20, 10, 0)); },
      [](EditorDocument& d) { d.SetPage(view::LoadedPage{Flat(20, 10, 0), ImageFormat::kPng}, u"C:\\a.png"); },
  };
  for (const auto& load : loads) {
    EditorDocument doc;
    // Each case starts from a fresh document so records from the previous case cannot leak in.
    doc.SetCapture(Flat(30, 10, 0));
    // A record is stored under the caption of the step saved just before it. The next step keeps
    // it, and only loading another picture clears the list.
    ASSERT_TRUE(doc.SaveUndoStep("17688_1"));
    doc.draw_records().push_back({"17688_1", std::make_unique<draw::Record>()});
    ASSERT_TRUE(doc.SaveUndoStep("turn"));
    EXPECT_EQ(1u, doc.draw_records().size()) << "an edit keeps them";
    load(doc);
    EXPECT_TRUE(doc.draw_records().empty());
  }
}

}  // namespace
}  // namespace cv::editor
