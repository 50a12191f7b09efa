#pragma once
// Caption text measured and drawn with GDI: anti-aliased, word-wrapped, words that do not fit end
// in an ellipsis. Sizes in points are taken at 96 pixels per inch of the picture.
#include "core/effects/caption_layout.h"

namespace cv::output {

class GdiCaptionText final : public effects::CaptionTextEngine {
 public:
  GdiCaptionText();
  ~GdiCaptionText() override;
  GdiCaptionText(const GdiCaptionText&) = delete;
  GdiCaptionText& operator=(const GdiCaptionText&) = delete;

  geo::Size MeasureLine(std::u16string_view text, const effects::CaptionFont& font) override;
  int MeasureWrapped(std::u16string_view text, const effects::CaptionFont& font, int width,
                     effects::CaptionAlign align) override;
  void Draw(ImageView picture, const geo::Rect& box, std::u16string_view text, const effects::CaptionFont& font,
            Bgra colour, effects::CaptionAlign align) override;

 private:
  void* dc_ = nullptr;  // a memory DC for measuring
};

}  // namespace cv::output
