#pragma once
// The list of file-name templates offered in the settings dialog (`TemplateList`, one per line), and
// the texts of the dialog that edits it.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/settings_object.h"

namespace cv {

// Entries in order; blank lines are not entries.
std::vector<std::u16string> ParseTemplateList(std::u16string_view text);
std::u16string FormatTemplateList(std::span<const std::u16string> templates);  // CR LF between lines

// The four templates an empty list starts with.
std::vector<std::u16string> DefaultTemplates();
inline constexpr std::u16string_view kUserNameTemplate = u"%USERNAME%_$Y-$M-$D_$H$N$S";

// What the settings dialog does when it fills its template box: an empty list gets the defaults, a
// list without "%USERNAME%" anywhere gets the user-name template at the end, and the result is
// stored back in `TemplateList`.
std::vector<std::u16string> PrepareTemplateList(TProgramSettings& settings);

// An answer of the add or edit input box: trimmed, line breaks as blanks; nothing when blank.
std::optional<std::u16string> AcceptedTemplate(std::u16string_view answer);

// The titles of the input box that asks for a template (the dialog's own captions are in its
// resource template).

}  // namespace cv
