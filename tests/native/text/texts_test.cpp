#include "core/text/texts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace cv {
namespace {

TEST(TextTable, EveryTextIsOneNonEmptyEntryFoundByItsName) {
  std::map<std::u16string_view, std::string_view> seen;
  for (size_t i = 0; i < kTextCount; ++i) {
    const auto id = static_cast<TextId>(i);
    EXPECT_FALSE(Text(id).empty()) << TextName(id);
    // The same words twice would drift apart when one of them is reworded.
    const auto [it, fresh] = seen.emplace(Text(id), TextName(id));
    EXPECT_TRUE(fresh) << TextName(id) << " repeats " << it->second;
    EXPECT_EQ(TextIdNamed(TextName(id)), id);
  }
  EXPECT_EQ(TextIdNamed("kNoSuchText"), std::nullopt);
}

TEST(TextTable, FormatTextFillsNumberedPlaces) {
  EXPECT_EQ(FormatText(TextId::kVersionLine, {u"1.2", u"64 位"}), u"版本 1.2（64 位）");
  EXPECT_EQ(FormatText(TextId::kHelpFileMissing, {u"C:\\a.chm"}), u"无法打开帮助文件：\r\r\"C:\\a.chm\"");
  // A place without an argument is left empty; the text is never read past its end.
  EXPECT_EQ(FormatText(TextId::kDelaySuffix, {}), u"(  秒钟 )");
  EXPECT_EQ(FormatText(TextId::kNotAvailableYet, {u"x"}), Text(TextId::kNotAvailableYet));
}

}  // namespace
}  // namespace cv
