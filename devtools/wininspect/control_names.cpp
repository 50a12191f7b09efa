/*
 * Maps control and command names to their numeric ids using one static table built from the
 * headers' own identifiers. Lookups scan the table in order and compare names exactly, with case,
 * and the first match wins. The listing walks the same table in the same order.
 */
#include "control_names.h"

#include <windows.h>
#include <dlgs.h>

#include <cstdio>

#include "app/command_table.h"
#include "core/base/utf.h"
#include "editor/editor_commands.h"
#include "resources/dialog_ids.h"
#include "resources/editor_ids.h"

namespace wininspect {

namespace {

using namespace cv::app;
using namespace cv::editor;

struct NamedId {
  const wchar_t* name;
  int id;
};

// Stringizes the identifier and also takes its value, so NAMED(IDOK) yields {L"IDOK", IDOK}, with
// the name spelled as in the headers.
#define NAMED(name) {L"" #name, static_cast<int>(name)},
constexpr NamedId kNames[] = {
#include "control_names.inc"
    // The system's own: message box buttons and the common file dialog's file name box.
    NAMED(IDOK) NAMED(IDCANCEL) NAMED(IDYES) NAMED(IDNO) NAMED(cmb13) NAMED(edt1)
};
#undef NAMED

}  // namespace

std::optional<int> ControlIdByName(std::wstring_view name) {
  for (const NamedId& entry : kNames) {
    if (name == entry.name) return entry.id;
  }
  return std::nullopt;
}

void PrintControlNames() {
  for (const NamedId& entry : kNames) {
    // The cast to char16_t relies on wchar_t being two bytes, as it is on Windows.
    std::printf("%s %d\n", cv::Utf16ToUtf8(reinterpret_cast<const char16_t*>(entry.name)).c_str(), entry.id);
  }
}

}  // namespace wininspect
