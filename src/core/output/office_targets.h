#pragma once
// The Office applications a capture is pasted into: their automation names, the window classes their
// main windows are found by, and the message when one cannot be reached.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

enum class OfficeApp { kWord, kExcel, kPowerPoint };

struct OfficeAppInfo {
  OfficeApp app;
  std::u16string_view progId;           // "Word.Application", ...
  std::u16string_view notFoundMessage;      // shown with an error icon
  bool activates;                           // `Activate` is called when asked to bring it forward
  std::u16string_view pasteRefusedMessage;  // it runs but refused the picture (error icon)
};
const OfficeAppInfo& OfficeAppDetails(OfficeApp app);

// The main window's classes, tried in order.
std::vector<std::u16string> OfficeWindowClasses(OfficeApp app);

// The editor's send-to button target, kept in `MSOffice`: 0 Word, 1 PowerPoint, 2 FTP, 3 Excel.
enum class SendToTarget { kWord = 0, kPowerPoint = 1, kFtp = 2, kExcel = 3 };
std::optional<SendToTarget> SendToTargetFromSetting(int32_t value);

}  // namespace cv
