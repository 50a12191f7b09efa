// The entry point: the clean-up switch, the single-instance rule, then the capture panel and the
// message loop. (The DPI awareness is the manifest's: system-aware, see common/dpi.h.)
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "app/capture_panel.h"
#include "app/startup.h"
#include "common/message_pump.h"
#include "common/process.h"
#include "common/text.h"

namespace {

std::vector<std::u16string> ProgramArguments() {
  std::vector<std::u16string> args;
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return args;
  for (int i = 1; i < argc; ++i) args.push_back(cv::win::ToU16(argv[i]));
  LocalFree(argv);
  return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace cv;
  const StartMode mode = ParseStartArguments(ProgramArguments(), [](const std::u16string& path) {
    return win::FileExists(win::ToWide(path));
  });
  if (mode.kind == StartKind::kCleanup) {
    app::RunCleanup();
    return 0;
  }

  if (mode.kind != StartKind::kEditorOnly) {
    // Never closed: it marks this session's copy for as long as the process lives.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, win::W(kSingleInstanceMutex));
    if (GetLastError() == ERROR_ALREADY_EXISTS && !app::WaitForRunningCopy(mutex)) return 0;
  }

  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  int exit_code = 0;
  {
    app::TMainPanel panel(mode);
    if (!panel.Create()) return 1;
    exit_code = win::RunMessageLoop();
  }
  OleUninitialize();
  return exit_code;
}
