/*
 * Reads, writes and tops up the settings' template list: the text is split into lines and joined
 * back with CR LF through output_text, and PrepareTemplateList is the one step that writes the
 * result back into `TemplateList`.
 */
#include "core/output/template_list.h"

#include "core/output/file_naming.h"
#include "core/output/text_edit.h"

namespace cv {

std::vector<std::u16string> ParseTemplateList(std::u16string_view text) {
  std::vector<std::u16string> templates;
  for (std::u16string& line : output_text::SplitLines(text))
    if (!output_text::TrimBlanks(line).empty()) templates.push_back(std::move(line));
  return templates;
}

std::u16string FormatTemplateList(std::span<const std::u16string> templates) {
  return output_text::JoinLines({templates.begin(), templates.end()});
}

std::vector<std::u16string> DefaultTemplates() {
  return {std::u16string(kDefaultFilenameTemplate), u"ScreenShot#####", u"$Y-$M-$D_#####",
          std::u16string(kUserNameTemplate)};
}

std::vector<std::u16string> PrepareTemplateList(TProgramSettings& settings) {
  std::vector<std::u16string> templates = ParseTemplateList(settings.Get(prog::TemplateList));
  if (templates.empty()) templates = DefaultTemplates();
  bool hasUserName = false;
  // The search is case-sensitive, so an entry with "%username%" in lower case does not count and
  // the user-name template is still appended.
  for (const auto& t : templates) hasUserName = hasUserName || t.find(u"%USERNAME%") != std::u16string::npos;
  if (!hasUserName) templates.emplace_back(kUserNameTemplate);
  // Stored even when nothing was added, which also drops blank lines and turns every line break
  // into CR LF.
  settings.Set(prog::TemplateList, FormatTemplateList(templates));
  return templates;
}

std::optional<std::u16string> AcceptedTemplate(std::u16string_view answer) {
  const std::u16string_view t = output_text::TrimBlanks(answer);
  if (t.empty()) return std::nullopt;
  std::u16string one(t);
  for (char16_t& c : one)
    if (c == u'\r' || c == u'\n') c = u' ';  // one entry must stay one line
  return one;
}

}  // namespace cv
