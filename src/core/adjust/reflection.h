#pragma once
// The reflection: the picture turned about its vertical centre line and drawn in perspective
// above a mirror image of itself that fades out downwards.
#include <cstdint>

#include "core/base/result.h"
#include "core/geometry/geometry.h"
#include "core/image/image.h"

namespace cv::adjust {

struct ReflectionOptions {
  int turn = 0;      // -80..80 degrees
  int size = 50;     // reflection size 0..100 %
  int opacity = 50;  // 0..100 %
  int distance = 0;  // 0..100 %
  Bgra background = Rgb(255, 255, 255);
};

// The rows of background added below a picture H rows high: trunc(H x D / 200) for D >= 1.
int DistanceGap(int height, int distance);
// The length z of the reflection: the size without distance, else
// min(100, trunc((size + D / 2) / (D / 2 + 100) x 100)).
int ReflectionLength(int size, int distance);
// The alpha of mirrored row y (of a picture `height` rows high before its gap) for the picture's
// own alpha a: 0 outside R0..R1 (R0 = trunc((100 - size) H / 100), R1 = H - 1), else
// trunc((y - R0) a / (R1 - R0) x opacity255 / 255); when R0 = R1 the one row keeps a x opacity255 / 255.
int MirrorAlpha(int y, int height, int size, int a, int opacity255);

// The picture (any colour format) with the gap below it, kBgra32.
Result<Image> WithGap(ConstImageView picture, int gap, Bgra background);

// The projection of a kBgra32 picture whose first `height` rows are the picture (the rest its
// gap): a kBgra32 canvas of the background colour, transparent where nothing is drawn, cut as the
// reflection's length says.
Result<Image> ProjectReflection(ConstImageView picture, int height, const ReflectionOptions& o);

// Pictures of this many pixels or more are offered a reduction before the reflection is made.
inline constexpr int64_t kReflectionReduceFrom = 3000001;
// The size a reduced picture gets: what fits into 1024 x 768 with the picture's proportions.
geo::Size ReflectionReducedSize(int width, int height);
// The supersampling factor k: 1 without a turn; 4 for a reduced picture; else 4, 3, 2 or 1 as the
// picture's pixel count passes 1, 2 and 3 million.
int ReflectionSupersampling(int turn, int64_t pixels, bool reduced);

// The finished reflection of the prepared picture (any colour format; a reduced picture comes
// already resampled: 4 times its target size when turned, the target size when not): the gap, the
// transparency laid on the background, the k-fold enlargement (skipped for a reduced picture, which
// is large enough), the projection, up to two background columns trimmed at the right, and the
// reduction by k. kBgr24.
Result<Image> RenderReflection(ConstImageView prepared, const ReflectionOptions& o, int k, bool reduced);

}  // namespace cv::adjust
