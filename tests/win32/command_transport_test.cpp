// Command words between real windows: what a sender puts in WM_COPYDATA is what the receiver reads,
// and malformed payloads never reach the word handler.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "common/command_transport.h"
#include "common/window.h"

namespace cv::win {
namespace {

// A hidden 10 x 10 popup whose window class name is what SendCommandWord is given to find it; it
// sorts each WM_COPYDATA into a decoded word or a malformed count.
class ReceiverWindow final : public Window {
 public:
  bool Create() {
    RegisterWindowClass(L"CorvaneTestReceiver");
    return Window::Create(L"CorvaneTestReceiver", L"", WS_POPUP, 0, 0, 0, 10, 10);
  }
  std::vector<CommandWord> words;
  int malformed = 0;

 protected:
  // Returns 1 only for a payload ReceiveCommandWord accepted and 0 for a rejected one, which is
  // the result the malformed test reads back from SendMessageW.
  LRESULT OnCopyData(HWND, const COPYDATASTRUCT& data) override {
    const auto word = ReceiveCommandWord(data);
    if (!word) {
      ++malformed;
      return 0;
    }
    words.push_back(*word);
    return 1;
  }
};

TEST(CommandTransport, WordsArriveIntactIncludingTheChineseOne) {
  ReceiverWindow receiver;
  ASSERT_TRUE(receiver.Create());
  for (CommandWord w : {CommandWord::kShowMe, CommandWord::kQuitNow, CommandWord::kCrosshairStyle2,
                        CommandWord::kCrosshairClosed}) {
    EXPECT_TRUE(SendCommandWord(L"CorvaneTestReceiver", w));
  }
  // Checked straight after the loop, so each word must have been handled before its
  // SendCommandWord returned, and in sending order.
  EXPECT_EQ(receiver.words, (std::vector<CommandWord>{CommandWord::kShowMe, CommandWord::kQuitNow,
                                                      CommandWord::kCrosshairStyle2, CommandWord::kCrosshairClosed}));
  // With no window of that class to receive it, sending must report failure.
  EXPECT_FALSE(SendCommandWord(L"CorvaneNoSuchWindowClass", CommandWord::kQuitNow));
}

TEST(CommandTransport, MalformedPayloadsAreIgnored) {
  ReceiverWindow receiver;
  ASSERT_TRUE(receiver.Create());
  // One buffer serves every case below; only the declared size and the data pointer change.
  char bytes[] = "CVQuitNowXXXXXXXX";
  struct Case {
    DWORD size;
    void* data;
  };
  const Case cases[] = {
      {9, bytes},       // the word without its NUL
      {0, bytes},       // nothing
      {5000, bytes},    // absurd size
      {10, nullptr},    // no data at all
  };
  for (const auto& c : cases) {
    COPYDATASTRUCT cds{0, c.size, c.data};
    // A result of 0 means OnCopyData saw ReceiveCommandWord reject the payload.
    EXPECT_EQ(SendMessageW(receiver.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 0);
  }
  EXPECT_TRUE(receiver.words.empty());
}

class ThrowingWindow final : public Window {
 public:
  bool Create() {
    RegisterWindowClass(L"CorvaneTestThrowing");
    return Window::Create(L"CorvaneTestThrowing", L"", WS_POPUP, 0, 0, 0, 10, 10);
  }

 protected:
  // Every WM_COMMAND throws, to check what the Window base does with an exception escaping a
  // handler.
  bool OnCommand(int, int, HWND) override { throw std::runtime_error("handler failed"); }
};

TEST(WindowBase, ExceptionsInHandlersNeverReachWindows) {
  ThrowingWindow window;
  ASSERT_TRUE(window.Create());
  // The base must swallow the exception and answer 0; afterwards the window still exists and
  // FromHandle still maps its handle to this same object.
  EXPECT_EQ(SendMessageW(window.hwnd(), WM_COMMAND, 1, 0), 0);
  EXPECT_TRUE(IsWindow(window.hwnd()));
  EXPECT_EQ(Window::FromHandle(window.hwnd()), &window);
}

}  // namespace
}  // namespace cv::win
