#pragma once
// Oil painting and sketch, and the reduced work copy both run on.
#include <array>
#include <optional>

#include "core/adjust/blur_sharpen.h"
#include "core/base/result.h"
#include "core/image/image.h"

namespace cv::adjust {

// Oil painting and sketch work at most at this size.
inline constexpr int kWorkCopyLimit = 1200;

// The size of the work copy of a width x height image: unchanged when neither side passes 1200,
// else fitted into 1200 x 1200 keeping the proportions (3000 x 2000 -> 1200 x 800).
struct WorkSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WorkSize&, const WorkSize&) = default;
};
WorkSize WorkCopySize(int width, int height);

// The work copy: a bilinear reduction when needed, else a plain copy. kBgr24 or kBgra32.
Result<Image> MakeWorkCopy(ConstImageView image);

// Oil painting with amount a (1..10) of `src` into `dst` (kBgr24 or kBgra32, same size; alpha is
// copied): each pixel takes the mean colour of the most frequent of 51 grey bins in the window
// x - a div 2 .. x + (a - a div 2) (rows likewise), ties going to the lower bin.
Status OilPaint(ConstImageView src, ImageView dst, int amount, const RowProgress& progress = {});

// The sketch's grey strokes, made once per picture: the inverted Sobel edge strength of the grey
// levels (kGray8 of the picture's size), and the picture's alpha when it had any below 255.
struct SketchBase {
  Image strokes;
  std::optional<Image> alpha;  // kGray8
};
Result<SketchBase> PrepareSketch(ConstImageView picture);

// The gamma of an amount: 0.50, 0.40, 0.30, 0.22, 0.19, 0.16, 0.13, 0.10, 0.07, 0.05 for 1..10
// (below 1 the first entry, above 10 the last).
double SketchGamma(int amount);
// round(255 (in / 255)^(1 / gamma)) for every value.
std::array<uint8_t, 256> GammaTable(double gamma);

// The sketch of `area` of the prepared strokes at an amount: kBgr24, or kBgra32 when the picture
// had transparency. An empty area means all of it.
Result<Image> RenderSketch(const SketchBase& base, int amount, Rect area = {});

}  // namespace cv::adjust
