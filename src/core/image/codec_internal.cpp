/*
 * Decides and produces the pixel format handed to encoders that cannot store alpha. OpaqueFormat
 * makes the choice, and PrepareOpaque converts only when that choice differs from the view's
 * format, copying the resolution onto the converted image.
 */
#include "core/image/codec_internal.h"

#include "core/image/transform.h"

namespace cv::detail {

namespace {

bool AllGray(const Palette& p) {
  for (const Bgra& c : p) {
    if (c.r != c.g || c.g != c.b) return false;
  }
  // An empty palette counts as not grey, so an indexed image with no entries never becomes kGray8.
  return !p.empty();
}

}  // namespace

PixelFormat OpaqueFormat(ConstImageView v, bool keep_indexed, bool keep_gray) {
  switch (v.format()) {
    case PixelFormat::kGray8: return keep_gray ? PixelFormat::kGray8 : PixelFormat::kBgr24;
    case PixelFormat::kIndexed8:
      if (!HasTransparency(v) && keep_indexed) return PixelFormat::kIndexed8;
      if (!HasTransparency(v) && keep_gray && AllGray(v.palette())) return PixelFormat::kGray8;
      return PixelFormat::kBgr24;
    case PixelFormat::kBgr24: return PixelFormat::kBgr24;
    // Any alpha below 255 sends BGRA to kBgr24 so it can be flattened; fully opaque BGRA is kept.
    case PixelFormat::kBgra32: return HasTransparency(v) ? PixelFormat::kBgr24 : PixelFormat::kBgra32;
  }
  return PixelFormat::kBgr24;
}

Result<PreparedView> PrepareOpaque(ConstImageView v, bool keep_indexed, bool keep_gray) {
  PreparedView out;
  out.view = v;
  const PixelFormat target = OpaqueFormat(v, keep_indexed, keep_gray);
  // Opaque BGRA passes through: the encoders read its first three bytes.
  if (target == v.format()) return out;
  // Indexed and colour sources bound for kBgr24 are composited onto opaque white, so transparent
  // pixels turn white. Grey sources and the other targets convert directly.
  Result<Image> converted = target == PixelFormat::kBgr24 && v.format() != PixelFormat::kGray8
                                ? Flatten(v, Bgra{255, 255, 255, 255})
                                : ConvertFormat(v, target);
  if (!converted) return Error{converted.error()};
  out.owned = std::move(*converted);
  out.owned.set_resolution(v.resolution());
  out.view = out.owned.view();
  return out;
}

}  // namespace cv::detail
