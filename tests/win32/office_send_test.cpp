// The Office sends against a recording stand-in for the automation servers: the calls each
// application gets for a running and a new instance, the window search, a refused paste, and the
// "not found" message when no server can be had.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "message_box_answerer.h"
#include "output/office_automation.h"
#include "recorder.h"
#include "common/ui_text.h"

namespace cv::output {
namespace {

using test::MessageBoxAnswerer;

// Every prog id that SendToOffice asks for is logged in `asked`. `running` and `creatable` decide
// whether Running and Create hand back a recorder. All recorders share one session, so the calls
// made on any instance land in one ordered log.
class StandInServers final : public OfficeServers {
 public:
  explicit StandInServers(const wchar_t* app) : session(std::make_shared<officerec::Session>(app)) {}
  // An empty AutoObject stands for no running instance, which leads SendToOffice on to Create.
  AutoObject Running(const wchar_t* prog_id) override {
    asked.push_back(prog_id);
    return running ? AutoObject(officerec::NewRecorder(session)) : AutoObject();
  }
  AutoObject Create(const wchar_t* prog_id) override {
    asked.push_back(prog_id);
    return creatable ? AutoObject(officerec::NewRecorder(session)) : AutoObject();
  }
  // By default there is no running instance and creation works, so the new-instance path is taken
  // unless a test sets `running`.
  bool running = false;
  bool creatable = true;
  std::shared_ptr<officerec::Session> session;
  std::vector<std::wstring> asked;
};

// A top-level window of the application's class, as the running application would have.
class AppWindow {
 public:
  explicit AppWindow(const wchar_t* cls) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = cls;
    // Registering a class name that is already registered fails and the result is ignored.
    // CreateWindowExW still finds the existing class, so OpusApp can be used by more than one
    // test.
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, cls, L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  }
  // The window is destroyed at the end of its scope, so later tests do not find it.
  ~AppWindow() { DestroyWindow(hwnd); }
  HWND hwnd;
};

// One scenario: the application, its prog id, whether an instance is already running, whether
// activation is asked for, and the recorded call lines expected in order.
struct SendCase {
  OfficeApp app;
  const wchar_t* prog_id;
  bool running;
  bool activate;
  std::vector<std::wstring> calls;
};

TEST(OfficeSendTest, EachApplicationGetsItsCallsInOrder) {
  // A new instance gets a new document, then Visible=true, then the paste. A running instance gets
  // Activate() only when activate is set. Excel's new instance with activate set gets no
  // Activate() line.
  const SendCase cases[] = {
      {OfficeApp::kWord, L"Word.Application", false, false,
       {L"Word.Application: Documents.Add()", L"Word.Application: put Visible=true",
        L"Word.Application: Selection.Paste()"}},
      {OfficeApp::kWord, L"Word.Application", true, true,
       {L"Word.Application: Activate()", L"Word.Application: Selection.Paste()"}},
      {OfficeApp::kExcel, L"Excel.Application", false, true,
       {L"Excel.Application: Workbooks.Add()", L"Excel.Application: put Visible=true",
        L"Excel.Application: activeSheet.paste()"}},
      {OfficeApp::kExcel, L"Excel.Application", true, false, {L"Excel.Application: activeSheet.paste()"}},
      {OfficeApp::kPowerPoint, L"PowerPoint.Application", false, false,
       {L"PowerPoint.Application: Presentations.Add()", L"PowerPoint.Application: Presentations.Add().Slides.Add(1, 11)",
        L"PowerPoint.Application: put Visible=true", L"PowerPoint.Application: ActiveWindow.View.Slide.Shapes.Paste()"}},
      {OfficeApp::kPowerPoint, L"PowerPoint.Application", true, true,
       {L"PowerPoint.Application: Activate()", L"PowerPoint.Application: ActiveWindow.View.Slide.Shapes.Paste()"}},
  };
  for (const SendCase& c : cases) {
    SCOPED_TRACE(std::wstring(c.prog_id) + (c.running ? L" running" : L" new") + (c.activate ? L" activate" : L""));
    // Fresh servers for each case, so both `lines()` and `asked` start empty.
    StandInServers servers(c.prog_id);
    servers.running = c.running;
    // The window is seeded with a non-null dummy, so the check below proves that SendToOffice
    // writes null when no window of the class is open.
    HWND window = reinterpret_cast<HWND>(1);
    EXPECT_TRUE(SendToOffice(c.app, nullptr, c.activate, &window, &servers));
    EXPECT_EQ(servers.session->lines(), c.calls);
    EXPECT_EQ(servers.asked.front(), c.prog_id);  // the running instance is asked for first
    EXPECT_EQ(window, nullptr);                   // no window of its class is open
  }
}

TEST(OfficeSendTest, FindsTheMainWindowByClassAndBringsItBackWhenAsked) {
  // PowerPoint's class names differ by version; a later one in the list is found too.
  AppWindow powerpoint(L"PPTFrameClass");
  // SW_SHOWMINNOACTIVE minimises the window without activating it; the ASSERT confirms this
  // starting state.
  ShowWindow(powerpoint.hwnd, SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(IsIconic(powerpoint.hwnd));
  StandInServers servers(L"PowerPoint.Application");
  servers.running = true;
  HWND window = nullptr;
  EXPECT_TRUE(SendToOffice(OfficeApp::kPowerPoint, nullptr, false, &window, &servers));
  EXPECT_EQ(window, powerpoint.hwnd);
  EXPECT_TRUE(IsIconic(powerpoint.hwnd)) << "left alone without activation";

  // The same servers are reused, and this time activation is asked for.
  EXPECT_TRUE(SendToOffice(OfficeApp::kPowerPoint, nullptr, true, &window, &servers));
  EXPECT_EQ(window, powerpoint.hwnd);
  EXPECT_FALSE(IsIconic(powerpoint.hwnd)) << "restored when activated";

  AppWindow word(L"OpusApp");
  // FindOfficeWindow searches by each application's own class. The Word window here is never shown
  // and is still expected to be found. No Excel-class window exists, so that search gives null.
  EXPECT_EQ(FindOfficeWindow(OfficeApp::kWord), word.hwnd);
  EXPECT_EQ(FindOfficeWindow(OfficeApp::kExcel), nullptr);
}

TEST(OfficeSendTest, ARefusedPasteIsNoDelivery) {
  AppWindow word(L"OpusApp");
  StandInServers servers(L"Word.Application");
  servers.running = true;
  // Makes the recorder fail the paste call.
  servers.session->FailOn(L"Paste");
  HWND window = reinterpret_cast<HWND>(1);
  {
    // The answerer must exist before the send, because the error box would otherwise block this
    // thread. Its scope ends, joining the worker, before the window is checked.
    MessageBoxAnswerer answerer;
    EXPECT_FALSE(SendToOffice(OfficeApp::kWord, nullptr, false, &window, &servers));
    EXPECT_EQ(1, answerer.answered());
    // The message is checked as a substring; the full text is printed on failure.
    EXPECT_NE(std::wstring::npos, answerer.text().find(L"无法粘贴到 Microsoft Word")) << answerer.text();
  }
  // The Word window exists, yet a refused paste reports no window.
  EXPECT_EQ(window, nullptr);
}

TEST(OfficeSendTest, WithoutAServerTheApplicationsMessageAndFailure) {
  struct Unreachable {
    OfficeApp app;
    const wchar_t* prog_id;
    const wchar_t* message;
    bool creatable;       // created, but its new document could not be made
  };
  const Unreachable cases[] = {
      {OfficeApp::kWord, L"Word.Application", win::UiText(TextId::kWordNotFound), false},
      {OfficeApp::kExcel, L"Excel.Application", win::UiText(TextId::kExcelNotFound), false},
      {OfficeApp::kPowerPoint, L"PowerPoint.Application", win::UiText(TextId::kPowerPointNotFound), true},
  };
  for (const Unreachable& c : cases) {
    SCOPED_TRACE(c.prog_id);
    StandInServers servers(c.prog_id);
    // Word and Excel are neither running nor creatable. PowerPoint is created, but its
    // Presentations call fails, so the new document cannot be made.
    servers.creatable = c.creatable;
    if (c.creatable) servers.session->FailOn(L"Presentations");
    HWND window = reinterpret_cast<HWND>(1);
    bool sent = true;
    std::wstring text;
    {
      MessageBoxAnswerer answerer;
      sent = SendToOffice(c.app, nullptr, true, &window, &servers);
      Sleep(100);
      text = answerer.text();
    }
    EXPECT_FALSE(sent);
    EXPECT_EQ(window, nullptr);
    // The box must show exactly the application's "not found" text.
    EXPECT_EQ(text, c.message);
    // No failure path may reach a paste call.
    for (const auto& line : servers.session->lines()) EXPECT_EQ(line.find(L"Paste"), std::wstring::npos) << line;
  }
}

}  // namespace
}  // namespace cv::output
