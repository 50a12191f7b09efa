/*
 * Collects the process arguments, handles the test-peer mode that sends one command word to the
 * capture panel window and exits, writes the start line to the peer log, and supplies log names
 * for command words and the local year and month. BeginSibling joins the first three: it reads the
 * arguments and logs and returns them only when they are not a peer-send request.
 */
#include "common/sibling_support.h"

#include <windows.h>
#include <shellapi.h>

#include "common/command_transport.h"
#include "common/peer_log.h"
#include "common/text.h"
#include "core/base/utf.h"

namespace cv::win {

std::vector<std::u16string> ProcessArguments() {
  std::vector<std::u16string> args;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return args;
  // Starting at 1 leaves out argv[0], the program path.
  for (int i = 1; i < argc; ++i) args.push_back(ToU16(argv[i]));
  LocalFree(argv);
  return args;
}

bool HandlePeerSendMode(const std::vector<std::u16string>& args) {
  if (args.size() != 2 || args[0] != u"--send-to-panel") return false;
  const std::string name = Utf16ToUtf8(args[1]);
  // "ShowMe" is taken as kShowMe before ParseCommandWord sees the name, matching the log name
  // WordName gives that word.
  const auto word = name == "ShowMe" ? std::optional<CommandWord>(CommandWord::kShowMe) : ParseCommandWord(name);
  if (word) {
    const bool found = SendCommandWord(W(kPanelWindowClass), *word);
    PeerLog(std::wstring(L"sent ") + WordName(*word) + (found ? L"" : L" (no panel)"));
  }
  return true;
}

std::optional<std::vector<std::u16string>> BeginSibling() {
  auto args = ProcessArguments();
  if (HandlePeerSendMode(args)) return std::nullopt;
  std::wstring line = L"start";
  for (const auto& a : args) line += L" [" + ToWide(a) + L"]";
  PeerLog(line);
  return args;
}

void CurrentYearMonth(int& year, int& month) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  year = now.wYear;
  month = now.wMonth;
}

std::wstring WordName(CommandWord word) {
  if (word == CommandWord::kShowMe) return L"ShowMe";
  const std::string_view bytes = CommandWordBytes(word);
  return std::wstring(bytes.begin(), bytes.end());
}

}  // namespace cv::win
