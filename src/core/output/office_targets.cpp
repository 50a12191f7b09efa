/*
 * Answers lookups about the Office targets from fixed data: a table of automation details indexed
 * by OfficeApp, lists of main-window class names, and a range check that turns the stored send-to
 * number into a SendToTarget.
 */
#include "core/output/office_targets.h"

#include <array>
#include <cstdint>

#include "core/output/text_edit.h"
#include "core/text/texts.h"

namespace cv {

namespace {

// Rows follow the OfficeApp values, since OfficeAppDetails indexes by them. Excel alone is not
// activated.
constexpr std::array<OfficeAppInfo, 3> kOfficeApps = {{
    {OfficeApp::kWord, u"Word.Application", Text(TextId::kWordNotFound), true,
     Text(TextId::kWordPasteRefused)},
    {OfficeApp::kExcel, u"Excel.Application", Text(TextId::kExcelNotFound), false,
     Text(TextId::kExcelPasteRefused)},
    {OfficeApp::kPowerPoint, u"PowerPoint.Application", Text(TextId::kPowerPointNotFound), true,
     Text(TextId::kPowerPointPasteRefused)},
}};

}  // namespace

const OfficeAppInfo& OfficeAppDetails(OfficeApp app) { return kOfficeApps[static_cast<size_t>(app)]; }

std::vector<std::u16string> OfficeWindowClasses(OfficeApp app) {
  switch (app) {
    case OfficeApp::kWord: return {u"OpusApp"};
    case OfficeApp::kExcel: return {u"XLMAIN"};
    case OfficeApp::kPowerPoint: break;
  }
  std::vector<std::u16string> classes;
  // PowerPoint gets one class for each number from 9 through 15, with the two fixed names last.
  for (int version = 9; version <= 15; ++version)
    classes.push_back(u"PP" + output_text::ZeroPadded(version, 0) + u"FrameClass");
  classes.emplace_back(u"PPTFrameClass");
  classes.emplace_back(u"PP97FrameClass");
  return classes;
}

std::optional<SendToTarget> SendToTargetFromSetting(int32_t value) {
  if (value < 0 || value > 3) return std::nullopt;
  return static_cast<SendToTarget>(value);
}

}  // namespace cv
