#include "core/image/codec_internal.h"

#include "core/image/transform.h"

namespace cv::detail {

namespace {

bool AllGray(const Palette& p) {
  for (const Bgra& c : p) {
    if (c.r != c.g || c.g != c.b) return false;
  }
  return !p.empty();
}

}  // namespace

Result<PreparedView> PrepareOpaque(ConstImageView v, bool keep_indexed, bool keep_gray) {
  PreparedView out;
  out.view = v;
  const bool transparent = HasTransparency(v);
  Result<Image> converted = Fail("");
  switch (v.format()) {
    case PixelFormat::kGray8:
      if (keep_gray) return out;
      converted = ConvertFormat(v, PixelFormat::kBgr24);
      break;
    case PixelFormat::kIndexed8:
      if (!transparent && keep_indexed) return out;
      if (!transparent && keep_gray && AllGray(v.palette())) {
        converted = ConvertFormat(v, PixelFormat::kGray8);
      } else {
        converted = Flatten(v, Bgra{255, 255, 255, 255});
      }
      break;
    case PixelFormat::kBgr24:
      return out;
    case PixelFormat::kBgra32:
      // Opaque BGRA passes through: the encoders read its first three bytes.
      if (!transparent) return out;
      converted = Flatten(v, Bgra{255, 255, 255, 255});
      break;
  }
  if (!converted) return Error{converted.error()};
  out.owned = std::move(*converted);
  out.owned.set_resolution(v.resolution());
  out.view = out.owned.view();
  return out;
}

}  // namespace cv::detail
