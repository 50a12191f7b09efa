#pragma once
// What wininspect looks at, each as the one line its verb prints: a window's facts, a control's
// rectangle and text, the number of windows of a class, the foreground window, the clipboard.
// `watch` repeats one of them until its line matches a pattern.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace wininspect {

// A query's line, or nothing when what it looks at is not there.
using Query = std::function<std::optional<std::string>()>;

// The query of VERB with its arguments (argv[0] is the verb), or nothing for an unknown verb or
// arguments that are missing or name no control.
std::optional<Query> MakeQuery(int argc, wchar_t** argv);

// A control of a window, named by the resource header's name (IDC_SAVE_JPEG_QUALITY,
// kCmdFullScreen, kEdPageNext, IDOK, cmb13...), by number, or as class=NAME for the first
// control of that window class.
struct ControlRef {
  std::optional<int> id;
  std::wstring window_class;
};
std::optional<ControlRef> ParseControl(const wchar_t* text);

}  // namespace wininspect
