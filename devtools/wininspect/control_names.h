#pragma once
// The names of controls and commands, as the resource headers and the command tables spell them,
// so that tests and people can say kEdPageNext rather than 5219.
#include <optional>
#include <string_view>

namespace wininspect {

std::optional<int> ControlIdByName(std::wstring_view name);

// Every known name with its number, one a line.
void PrintControlNames();

}  // namespace wininspect
