// The output dispatch with a stand-in panel: where a capture goes when its folder cannot take it.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "common/text.h"
#include "message_box_answerer.h"
#include "output/dispatch.h"
#include "output/office_automation.h"
#include "recorder.h"

namespace cv::output {
namespace {

// A DeliveryHost with no owner window that records editor handoffs and recent files; Office()
// yields null unless a test installs servers.
class RecordingHost final : public DeliveryHost {
 public:
  HWND OwnerWindow() override { return nullptr; }
  AppSettings& Settings() override { return settings; }
  void AddRecentFile(const std::u16string& path) override { recent.push_back(path); }
  OfficeServers* Office() override { return office.get(); }
  // Reports the editor as having taken the capture and records the destination it was shown for.
  bool ShowInEditor(CaptureResult&, Destination destination, DeliveryOutcome&) override {
    shown_in.push_back(destination);
    return true;
  }

  AppSettings settings;
  std::unique_ptr<OfficeServers> office;
  std::vector<Destination> shown_in;
  std::vector<std::u16string> recent;
};

std::wstring TempPath(const wchar_t* name) {
  wchar_t buffer[MAX_PATH];
  GetTempPathW(MAX_PATH, buffer);
  // The process id in the name keeps concurrent test runs from sharing files.
  return std::wstring(buffer) + L"cvc-dispatch-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name;
}

CaptureResult SmallCapture() {
  CaptureResult r;
  // An 8 x 6 BGR24 picture; value() assumes Create succeeded.
  r.image = std::move(Image::Create(8, 6, PixelFormat::kBgr24).value());
  return r;
}

TEST(DispatchTest, AnAutoSaveFolderThatIsMissingOrAFileHandsTheCaptureToTheEditor) {
  const std::wstring file = TempPath(L"not-a-folder");
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // Three unusable folders: an existing file, the same file with a trailing backslash, and a
  // nested folder that does not exist.
  for (const std::wstring& folder : {file, file + L"\\", TempPath(L"missing\\deeper\\")}) {
    SCOPED_TRACE(std::string(folder.begin(), folder.end()));
    RecordingHost host;
    host.settings.program.Set(prog::CaptureDestination, static_cast<int32_t>(Destination::kAutoSave));
    // With preview off, the editor can only appear as the fallback for the failed save.
    host.settings.program.Set(prog::PreviewInEditor, false);
    host.settings.program.Set(prog::AutoOutputFolder, win::ToU16(folder));
    // Counts message boxes; zero answered means no error box was shown.
    test::MessageBoxAnswerer answerer;  // an error box would stand for a dropped capture
    CaptureResult capture = SmallCapture();
    const DeliveryOutcome outcome = DispatchCaptureResult(capture, host);
    EXPECT_EQ(0, answerer.answered());
    ASSERT_EQ(1u, host.shown_in.size());
    EXPECT_EQ(Destination::kEditor, host.shown_in[0]);
    EXPECT_TRUE(outcome.succeeded);
  }
  DeleteFileW(file.c_str());
}

// The clipboard's 24-bit bitmap, bottom-up: the colour of pixel (x, y) as 0xRRGGBB.
uint32_t ClipboardPixel(int x, int y) {
  // 0xFFFFFFFF is returned when the clipboard cannot be opened, has no DIB, or the DIB is not
  // 24-bit; no 0xRRGGBB value has its top byte set, so it cannot be mistaken for a pixel.
  uint32_t colour = 0xFFFFFFFF;
  if (!OpenClipboard(nullptr)) return colour;
  if (HGLOBAL data = GetClipboardData(CF_DIB)) {
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
    if (header && header->biBitCount == 24) {
      // Rows are padded to a multiple of 4 bytes: a width of 3 gives 9 bytes, rounded up to 12.
      const int stride = (header->biWidth * 3 + 3) & ~3;
      // Pixel bits are read right after the header; a positive height means bottom-up storage, so
      // image row y is stored biHeight - 1 - y rows in.
      const auto* row = reinterpret_cast<const uint8_t*>(header + 1) + stride * (header->biHeight - 1 - y);
      // Each 24-bit pixel is stored blue, green, red, so the bytes are reassembled into 0xRRGGBB.
      colour = row[x * 3 + 2] << 16 | row[x * 3 + 1] << 8 | row[x * 3];
    }
    GlobalUnlock(data);
  }
  CloseClipboard();
  return colour;
}

TEST(DispatchTest, PaletteAndGreyPicturesReachTheClipboardInTheirColours) {
  // What a GIF, an 8-bit PNG or a grey JPEG reads back as after saving.
  Image indexed = std::move(Image::Create(3, 2, PixelFormat::kIndexed8).value());
  // Judging by the expected values, Bgra lists blue first: entry 0 reads back as 0x302010 and
  // entry 1 as 0x8000FF.
  indexed.set_palette({Bgra{0x10, 0x20, 0x30, 0xFF}, Bgra{0xFF, 0x00, 0x80, 0xFF}});
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) indexed.row(y)[x] = static_cast<uint8_t>((x + y) % 2);
  ASSERT_TRUE(CopyImageToClipboard(nullptr, indexed.view()));
  EXPECT_EQ(0x302010u, ClipboardPixel(0, 0));
  EXPECT_EQ(0x8000FFu, ClipboardPixel(1, 0));
  EXPECT_EQ(0x8000FFu, ClipboardPixel(0, 1));

  Image grey = std::move(Image::Create(2, 2, PixelFormat::kGray8).value());
  grey.row(0)[0] = 0x40;
  grey.row(0)[1] = 0xC0;
  grey.row(1)[0] = 0x00;
  grey.row(1)[1] = 0xFF;
  ASSERT_TRUE(CopyImageToClipboard(nullptr, grey.view()));
  // Each grey level v must come back as v in all three channels.
  EXPECT_EQ(0x404040u, ClipboardPixel(0, 0));
  EXPECT_EQ(0xC0C0C0u, ClipboardPixel(1, 0));
  EXPECT_EQ(0xFFFFFFu, ClipboardPixel(1, 1));
}

// Stands in for the applications' automation servers: every call is recorded.
class StandInServers final : public OfficeServers {
 public:
  // Running always yields an empty object, as if no instance were open, and Create returns a
  // recorder bound to the shared session, so every call made on it lands in one log.
  explicit StandInServers(const wchar_t* app) : session(std::make_shared<officerec::Session>(app)) {}
  AutoObject Running(const wchar_t*) override { return AutoObject(); }
  AutoObject Create(const wchar_t*) override { return AutoObject(officerec::NewRecorder(session)); }
  std::shared_ptr<officerec::Session> session;
};

TEST(DispatchTest, OfficeDestinationsPasteWithoutTheEditorUnlessPreviewed) {
  struct Case {
    Destination destination;
    bool preview;
    const wchar_t* prog_id;
    const wchar_t* paste;  // the call that pastes, empty when the capture goes to the editor
  };
  // The editor destination and a previewed PowerPoint capture must go to the editor with no calls
  // made; Word and Excel must end with their paste call.
  const Case cases[] = {
      {Destination::kEditor, false, L"Word.Application", L""},
      {Destination::kWord, false, L"Word.Application", L"Word.Application: Selection.Paste()"},
      {Destination::kExcel, false, L"Excel.Application", L"Excel.Application: activeSheet.paste()"},
      {Destination::kPowerPoint, true, L"PowerPoint.Application", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.destination));
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Emptied first so the CF_DIB check below proves this dispatch filled the clipboard.
    EmptyClipboard();
    CloseClipboard();
    RecordingHost host;
    auto servers = std::make_unique<StandInServers>(c.prog_id);
    // Kept before the servers are moved into the host, to read the log afterwards.
    const std::shared_ptr<officerec::Session> session = servers->session;
    host.office = std::move(servers);
    host.settings.program.Set(prog::CaptureDestination, static_cast<int32_t>(c.destination));
    host.settings.program.Set(prog::PreviewInEditor, c.preview);
    host.settings.program.Set(prog::AutoCopyToClipboard, true);
    CaptureResult capture = SmallCapture();
    const DeliveryOutcome outcome = DispatchCaptureResult(capture, host);
    EXPECT_TRUE(outcome.succeeded);
    // The editor copies as well; a paste goes over the clipboard itself.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    const std::vector<std::wstring> lines = session->lines();
    // A non-empty paste string marks the cases that must bypass the editor.
    if (*c.paste) {
      EXPECT_TRUE(host.shown_in.empty());
      EXPECT_EQ(c.paste, lines.empty() ? std::wstring() : lines.back());
    } else {
      EXPECT_EQ(1u, host.shown_in.size());
      EXPECT_TRUE(lines.empty());
    }
  }
}

}  // namespace
}  // namespace cv::output
