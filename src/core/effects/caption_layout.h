#pragma once
// The caption band: a header line (computer name, user name, date and time) and the user's text,
// on a coloured background with an optional border, above or below the picture. The layout is
// worked out here; the platform measures and draws the text through CaptionTextEngine.
#include <optional>
#include <string>
#include <string_view>

#include "core/geometry/geometry.h"
#include "core/image/image.h"

namespace cv::effects {

struct CaptionFont {
  std::u16string face = u"Arial";
  int size = 14;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  friend bool operator==(const CaptionFont&, const CaptionFont&) = default;
};
// The header is always Arial 10 bold, in black.
CaptionFont HeaderFont();

enum class CaptionAlign : int { kLeft = 0, kCentre = 1, kRight = 2 };

class CaptionTextEngine {
 public:
  virtual ~CaptionTextEngine() = default;
  // The size of `text` on one line.
  virtual geo::Size MeasureLine(std::u16string_view text, const CaptionFont& font) = 0;
  // The height of `text` word-wrapped into `width`; a word that does not fit ends in an ellipsis.
  virtual int MeasureWrapped(std::u16string_view text, const CaptionFont& font, int width, CaptionAlign align) = 0;
  // Draws `text` anti-aliased into `box` of a kBgr24 picture, wrapped as measured.
  virtual void Draw(ImageView picture, const geo::Rect& box, std::u16string_view text, const CaptionFont& font,
                    Bgra colour, CaptionAlign align) = 0;
};

struct CaptionStyle {
  int border = 3;  // 0..10
  uint32_t border_colour = 0x0000FF;  // 0x00BBGGRR
  uint32_t background = 0xFFFFFF;
  int gap = 0;  // white rows between picture and band, 0..100
  bool bottom = false;
  CaptionFont font{u"Arial", 14, true};
  uint32_t text_colour = 0xFF0000;
  CaptionAlign align = CaptionAlign::kLeft;
};

struct CaptionLayout {
  geo::Size canvas;
  geo::Point picture_at;
  geo::Rect band;
  geo::Rect header_box;  // empty when there is no header
  geo::Rect text_box;    // empty when there is no user text
  int header_height = 0;
  int text_height = 0;
};

inline constexpr int kCaptionMinWidth = 250;

// Nothing (no band) when both texts are empty.
std::optional<CaptionLayout> LayoutCaption(geo::Size picture, std::u16string_view header, std::u16string_view text,
                                           const CaptionStyle& style, CaptionTextEngine& engine);

// The picture with its band, kBgr24 (a picture with alpha is laid on white). An error when there is
// nothing to draw or the canvas cannot be made; the picture is then left as it was.
Result<Image> DrawCaption(ConstImageView picture, std::u16string_view header, std::u16string_view text,
                          const CaptionStyle& style, CaptionTextEngine& engine);

// The header: the parts given (empty ones left out), joined by "  ,  ".
std::u16string CaptionHeader(std::u16string_view computer, std::u16string_view user, std::u16string_view date_time);

// The last band drawn on a page: replacing it crops the page back first, but only while the page
// still has the size the band left it (another picture of the same height keeps its rows).
struct CaptionBand {
  std::u16string user_text;
  int height_before = 0;
  int height_after = 0;
  int width_after = 0;
  bool bottom = false;
  void Clear() { *this = {}; }
  bool Present() const { return height_after > 0; }
};
// The rows to keep when the band is replaced, or nothing when the page no longer carries it.
std::optional<geo::Rect> CaptionReplaceCrop(const CaptionBand& band, geo::Size page);

}  // namespace cv::effects
