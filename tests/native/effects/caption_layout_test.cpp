/*
 * These tests check the caption band added around a picture. LayoutCaption sizes the canvas and
 * places the picture and band, DrawCaption paints them, CaptionHeader joins the header parts, and
 * CaptionReplaceCrop finds the picture again under a band added earlier. The layout and drawing
 * functions measure and draw text through a CaptionTextEngine. FixedMetrics stands in for a real
 * font, so every expected size can be worked out by hand from character counts. The engine's
 * wrapping, measuring and drawing all use the same Lines helper, so measured heights and painted
 * lines agree.
 */
#include "core/effects/caption_layout.h"

#include <gtest/gtest.h>

#include "core/image/transform.h"

namespace cv::effects {
namespace {

// Fixed metrics instead of a real font: every character is size / 2 + 1 wide, a line is size + 4
// high; wrapping breaks between words and cuts a word that is too long. Drawing paints one block
// per character in the text colour.
class FixedMetrics : public CaptionTextEngine {
 public:
  // A size of 10 gives 6 pixels per character, which is how the long-header row gets 60 × 6.
  static int CharWidth(const CaptionFont& f) { return f.size / 2 + 1; }
  static int LineHeight(const CaptionFont& f) { return f.size + 4; }
  // Measuring a single line never wraps; the width only grows with the character count.
  geo::Size MeasureLine(std::u16string_view text, const CaptionFont& font) override {
    return {static_cast<int>(text.size()) * CharWidth(font), LineHeight(font)};
  }
  // The wrapped height is the number of lines from Lines times the line height. Draw walks the
  // same lines, so the layout's height and the painted text agree.
  int MeasureWrapped(std::u16string_view text, const CaptionFont& font, int width, CaptionAlign) override {
    return static_cast<int>(Lines(text, font, width).size()) * LineHeight(font);
  }
  // Each character other than a space becomes a block one pixel narrower than the character cell
  // and font.size high, starting 2 pixels down. This leaves a gap between blocks and 2 pixels
  // above and below within each line.
  void Draw(ImageView picture, const geo::Rect& box, std::u16string_view text, const CaptionFont& font, Bgra colour,
            CaptionAlign) override {
    int y = box.top;
    for (const auto& line : Lines(text, font, box.Width())) {
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == u' ') continue;
        Fill(picture, Rect{box.left + static_cast<int>(i) * CharWidth(font), y + 2, CharWidth(font) - 1, font.size},
             colour);
      }
      y += LineHeight(font);
    }
  }
  // Lines wraps greedily at spaces. A word longer than a line is cut to per_line - 1 characters
  // plus an ellipsis, so it fills exactly one line. For example, width 60 and size 10 give 6-pixel
  // characters and 10 per line, so a 15-character word becomes 9 characters plus the ellipsis.
  static std::vector<std::u16string> Lines(std::u16string_view text, const CaptionFont& font, int width) {
    // Clamped to at least 1 so that a band narrower than one character still makes progress.
    const size_t per_line = std::max(1, width / CharWidth(font));
    std::vector<std::u16string> lines{u""};
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(u' ', start);
      if (end == std::u16string_view::npos) end = text.size();
      std::u16string word(text.substr(start, end - start));
      if (word.size() > per_line) word = word.substr(0, per_line - 1) + u"…";
      // A new line starts only when the current one already has text. So the first word always
      // goes on the first line.
      if (!lines.back().empty() && lines.back().size() + 1 + word.size() > per_line) lines.emplace_back();
      if (!lines.back().empty()) lines.back() += u' ';
      lines.back() += word;
      // This skips the single space that ended the word. At the end of the text, the position
      // moves one past the size and the loop stops.
      start = end + 1;
    }
    return lines;
  }
};

Image Grey(int w, int h) {
  Image img = std::move(Image::Create(w, h, PixelFormat::kBgr24).value());
  EXPECT_TRUE(Fill(img.view(), img.view().bounds(), Rgb(240, 240, 240)).ok());
  return img;
}

TEST(CaptionLayout, SizesAndPlaces) {
  FixedMetrics metrics;
  // A line height of 14 means the header font is size 10, so each header character is 6 pixels
  // wide.
  const int header_h = FixedMetrics::LineHeight(HeaderFont());  // 14
  const int text_h = FixedMetrics::LineHeight(CaptionFont{u"Arial", 14, true});  // 18
  struct Case {
    const char* name;
    int w, h;
    std::u16string header, text;
    int border, gap;
    bool bottom;
    geo::Size want_canvas;
    geo::Point want_picture_at;
  } cases[] = {
      // A narrow picture: 250 wide, centred; band 2b + hh + ht + 6 + 10.
      {"narrow", 100, 50, u"PC", u"hello", 3, 0, false, {250, 50 + 6 + header_h + text_h + 16}, {75, 6 + header_h + text_h + 16}},
      {"header only", 400, 50, u"PC", u"", 3, 0, true, {400, 50 + 6 + header_h + 6}, {0, 0}},
      {"text only, no border", 400, 50, u"", u"hi", 0, 0, true, {400, 50 + text_h + 16}, {0, 0}},
      {"gap of 100", 400, 50, u"PC", u"", 2, 100, true, {400, 50 + 100 + 4 + header_h + 6}, {0, 0}},
      {"gap limited", 400, 50, u"PC", u"", 2, 500, false, {400, 50 + 100 + 4 + header_h + 6}, {0, 4 + header_h + 6 + 100}},
      // A long header widens the band: 60 characters of 6 pixels + 2m.
      {"long header", 100, 50, std::u16string(60, u'x'), u"", 3, 0, false, {60 * 6 + 12, 50 + 6 + header_h + 6}, {(372 - 100) / 2, 6 + header_h + 6}},
  };
  for (const Case& c : cases) {
    CaptionStyle style;
    style.border = c.border;
    style.gap = c.gap;
    style.bottom = c.bottom;
    const auto l = LayoutCaption({c.w, c.h}, c.header, c.text, style, metrics);
    ASSERT_TRUE(l) << c.name;
    EXPECT_EQ(l->canvas, c.want_canvas) << c.name;
    EXPECT_EQ(l->picture_at, c.want_picture_at) << c.name;
    // The band height is the canvas height minus the picture and the gap. The gap is capped at
    // 100, as in the "gap limited" row, where 500 acts as 100.
    EXPECT_EQ(l->band.Height(), c.want_canvas.height - c.h - std::min(c.gap, 100)) << c.name;
    // The band touches the bottom of the canvas exactly when the style puts it below the picture.
    EXPECT_EQ(l->band.bottom == c.want_canvas.height, c.bottom) << c.name;
  }
  CaptionStyle style;
  // With no header and no text there is no band, so no layout is returned.
  EXPECT_FALSE(LayoutCaption({100, 50}, u"", u"", style, metrics));
}

TEST(CaptionLayout, LongTextWrapsIntoMoreLines) {
  FixedMetrics metrics;
  CaptionStyle style;
  const auto one = LayoutCaption({300, 50}, u"", u"short", style, metrics);
  const auto many = LayoutCaption({300, 50}, u"", u"a long caption that will never fit on a single line of this band", style, metrics);
  ASSERT_TRUE(one && many);
  // 18 is one line of size-14 text: 14 + 4.
  EXPECT_EQ(one->text_height, 18);
  EXPECT_GE(many->text_height, 2 * 18);
  // A single word longer than the band stays on one line, cut with an ellipsis.
  const auto word = LayoutCaption({300, 50}, u"", std::u16string(200, u'w'), style, metrics);
  // The 200-character word is cut to fit by the wrapping rule above, so it still takes one line.
  EXPECT_EQ(word->text_height, 18);
}

TEST(CaptionLayout, DrawsBorderBackgroundAndText) {
  FixedMetrics metrics;
  CaptionStyle style;
  style.border = 3;
  // The colour integers hold red in the low byte, which is why 0x0000FF is compared below with
  // Rgb(255, 0, 0).
  style.border_colour = 0x0000FF;  // red
  style.background = 0x00FFFF;     // yellow
  style.text_colour = 0xFF0000;    // blue
  const Image picture = Grey(100, 40);
  auto out = DrawCaption(picture.view(), u"PC", u"hello", style, metrics);
  ASSERT_TRUE(out.ok());
  ASSERT_EQ(out->width(), 250);
  const int band = out->height() - 40;
  // Opposite corners of the band fall in the border. Pixel (246, 5) lies inside a 3-pixel border,
  // so it shows the background.
  EXPECT_EQ(PixelAt(out->view(), 0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(out->view(), 249, band - 1), Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(out->view(), 246, 5), Rgb(255, 255, 0));
  // The picture centred under the band, white on both sides of it.
  EXPECT_EQ(PixelAt(out->view(), 75, band), Rgb(240, 240, 240));
  EXPECT_EQ(PixelAt(out->view(), 74, band), Rgb(255, 255, 255));
  EXPECT_EQ(PixelAt(out->view(), 175, band), Rgb(255, 255, 255));
  int header_ink = 0, text_ink = 0;
  for (int y = 0; y < band; ++y) {
    for (int x = 0; x < 250; ++x) {
      const Bgra p = PixelAt(out->view(), x, y);
      // The header is expected in black even though the style sets only the text colour, so the
      // two counts tell header ink from text ink.
      header_ink += p == Rgb(0, 0, 0);
      text_ink += p == Rgb(0, 0, 255);
    }
  }
  EXPECT_GT(header_ink, 0);
  EXPECT_GT(text_ink, 0);
}

TEST(CaptionLayout, HeaderJoinsTheGivenParts) {
  // Parts are joined with two spaces, a comma and two spaces. An empty part is left out together
  // with its separator.
  EXPECT_EQ(CaptionHeader(u"PC", u"ann", u"2026-01-02 10:00:00"), u"PC  ,  ann  ,  2026-01-02 10:00:00");
  EXPECT_EQ(CaptionHeader(u"", u"ann", u""), u"ann");
  EXPECT_EQ(CaptionHeader(u"PC", u"", u"today"), u"PC  ,  today");
  EXPECT_EQ(CaptionHeader(u"", u"", u""), u"");
}

// With the band below, the crop keeps the top 100 rows of the 150-row page; with it above, it
// keeps rows 50 to 150. If the page width or height differs from the recorded ones, the band is
// empty, or the picture and page heights are equal, there is no crop.
TEST(CaptionLayout, ReplacingTheBandCropsOnlyThePageThatCarriesIt) {
  CaptionBand below{u"t", 100, 150, 300, true};
  CaptionBand above{u"t", 100, 150, 300, false};
  struct Case {
    const char* name;
    CaptionBand band;
    geo::Size page;
    std::optional<geo::Rect> want;
  } cases[] = {
      {"below", below, {300, 150}, geo::Rect{0, 0, 300, 100}},
      {"above", above, {300, 150}, geo::Rect{0, 50, 300, 150}},
      {"same height, other width", below, {280, 150}, std::nullopt},
      {"height changed since", below, {300, 151}, std::nullopt},
      {"no band", CaptionBand{}, {300, 150}, std::nullopt},
      {"band did not grow", CaptionBand{u"", 150, 150, 300, true}, {300, 150}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CaptionReplaceCrop(c.band, c.page), c.want) << c.name;
}

}  // namespace
}  // namespace cv::effects
