/*
 * Implements the exact zoom mapping. ZoomScale turns the zoom into integer thousandths of a
 * percent and converts with floor and ceiling divisions; ViewMapping derives content size, clamped
 * scroll and origin from it and maps through scale plus origin. LayOutView chooses the scroll bars
 * first, since they set the client size, then lets a mapping clamp the scroll; ZoomAbout works out
 * the scroll that keeps an anchor point in place and passes it to LayOutView.
 */
#include "core/view/view_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/view/zoom.h"

namespace cv::view {

namespace {

// Division rounding towards minus infinity (and its ceiling twin), for signed numerators.
int64_t FloorDiv(int64_t a, int64_t b) {
  // C++ division truncates towards zero: FloorDiv(-7, 2) starts at -3 and, with a remainder and
  // differing signs, becomes -4.
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
// CeilDiv(7, 2) = -FloorDiv(-7, 2) = 4.
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

int ClampToInt(int64_t v) {
  // Half the int range leaves room to add an origin or a 1 to a result without overflow.
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min() / 2,
                                              std::numeric_limits<int>::max() / 2));
}

}  // namespace

ZoomScale::ZoomScale(double zoom_percent) {
  const double z = ClampZoom(zoom_percent);
  // 150 % gives 150000; at least 1 keeps the divisions by milli_ defined.
  milli_ = std::max<int64_t>(1, std::llround(z * 1000.0));
}

int64_t ZoomScale::ImageToContent(int64_t i) const {
  // ceil(i * s - 1/2) with s = milli / D.
  return CeilDiv(2 * i * milli_ - kDenominator, 2 * kDenominator);
}

int64_t ZoomScale::ContentToImage(int64_t c) const {
  // floor((c + 1/2) / s).
  return FloorDiv((2 * c + 1) * kDenominator, 2 * milli_);
}

double ZoomScale::ContentToImageExact(double c) const {
  return (c + 0.5) * static_cast<double>(kDenominator) / static_cast<double>(milli_);
}

double ZoomScale::ImageToContentExact(double u) const {
  return u * static_cast<double>(milli_) / static_cast<double>(kDenominator) - 0.5;
}

ScrollBars DecideScrollBars(int64_t content_width, int64_t content_height, int full_width, int full_height,
                            int scrollbar_width, int scrollbar_height) {
  ScrollBars bars;
  // The horizontal bar is tested against the full width, the vertical against the height its bar
  // leaves; a vertical bar alone retests the width without its room. Full 500 x 400 with 17-pixel
  // bars and content 490 x 410: vertical, then horizontal since 490 > 483.
  bars.horizontal = content_width > full_width;
  bars.vertical = content_height > (bars.horizontal ? full_height - scrollbar_height : full_height);
  if (!bars.horizontal && bars.vertical) bars.horizontal = content_width > full_width - scrollbar_width;
  bars.client_width = std::max(0, full_width - (bars.vertical ? scrollbar_width : 0));
  bars.client_height = std::max(0, full_height - (bars.horizontal ? scrollbar_height : 0));
  return bars;
}

ViewMapping::ViewMapping(int image_width, int image_height, double zoom, int client_width, int client_height,
                         int scroll_x, int scroll_y)
    : image_width_(std::max(0, image_width)),
      image_height_(std::max(0, image_height)),
      scale_(zoom),
      client_width_(std::max(0, client_width)),
      client_height_(std::max(0, client_height)) {
  content_width_ = scale_.ImageToContent(image_width_);
  content_height_ = scale_.ImageToContent(image_height_);
  // max_scroll_* use the content sizes just computed, so these lines must follow them.
  scroll_x_ = std::clamp(scroll_x, 0, max_scroll_x());
  scroll_y_ = std::clamp(scroll_y, 0, max_scroll_y());
  // Narrower content is centred, the odd pixel going to the right; its scroll has already been
  // clamped to 0.
  origin_x_ = content_width_ < client_width_ ? static_cast<int>((client_width_ - content_width_) / 2) : -scroll_x_;
  origin_y_ = content_height_ < client_height_ ? static_cast<int>((client_height_ - content_height_) / 2) : -scroll_y_;
}

int ViewMapping::max_scroll_x() const { return ClampToInt(std::max<int64_t>(0, content_width_ - client_width_)); }
int ViewMapping::max_scroll_y() const { return ClampToInt(std::max<int64_t>(0, content_height_ - client_height_)); }

// Results are clamped so far-off coordinates still fit in an int.
int ViewMapping::ImageToViewX(int64_t x) const { return ClampToInt(origin_x_ + scale_.ImageToContent(x)); }
int ViewMapping::ImageToViewY(int64_t y) const { return ClampToInt(origin_y_ + scale_.ImageToContent(y)); }
int ViewMapping::ViewToImageX(int x) const { return ClampToInt(scale_.ContentToImage(int64_t{x} - origin_x_)); }
int ViewMapping::ViewToImageY(int y) const { return ClampToInt(scale_.ContentToImage(int64_t{y} - origin_y_)); }

double ViewMapping::ViewToImageExactX(double x) const { return scale_.ContentToImageExact(x - origin_x_); }
double ViewMapping::ViewToImageExactY(double y) const { return scale_.ContentToImageExact(y - origin_y_); }

IntRect ViewMapping::ImageRectToView(const IntRect& r) const {
  return IntRect{ImageToViewX(r.left), ImageToViewY(r.top), ImageToViewX(r.right), ImageToViewY(r.bottom)};
}

IntRect ViewMapping::ViewRectToImage(const IntRect& r) const {
  // An empty client rectangle gives an all-zero image rectangle.
  if (r.empty()) return {};
  // Conservative: every image pixel a client pixel of `r` averages (below 100 %) or shows.
  const int64_t d = ZoomScale::kDenominator;
  const int64_t milli = scale_.milli();
  const int64_t cl = int64_t{r.left} - origin_x_, cr = int64_t{r.right} - origin_x_;
  const int64_t ct = int64_t{r.top} - origin_y_, cb = int64_t{r.bottom} - origin_y_;
  // Each edge takes the more outward of two estimates, the exact edge divided by the scale or the
  // pixel under the edge pixel's centre. At 50 %, left 3 gives min(6, 7) = 6, the first of the two
  // pixels client pixel 3 averages.
  IntRect out{ClampToInt(std::min(FloorDiv(cl * d, milli), scale_.ContentToImage(cl))),
              ClampToInt(std::min(FloorDiv(ct * d, milli), scale_.ContentToImage(ct))),
              ClampToInt(std::max(CeilDiv(cr * d, milli), scale_.ContentToImage(cr - 1) + 1)),
              ClampToInt(std::max(CeilDiv(cb * d, milli), scale_.ContentToImage(cb - 1) + 1))};
  out.left = std::clamp(out.left, 0, image_width_);
  out.right = std::clamp(out.right, 0, image_width_);
  out.top = std::clamp(out.top, 0, image_height_);
  out.bottom = std::clamp(out.bottom, 0, image_height_);
  return out;
}

IntRect ViewMapping::ImageAreaInView() const {
  // Intersected with the client area; empty when the image lies outside it or has no pixels.
  IntRect r = ImageRectToView(IntRect{0, 0, image_width_, image_height_});
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, client_width_);
  r.bottom = std::min(r.bottom, client_height_);
  if (r.empty()) return {};
  return r;
}

ViewState LayOutView(int image_width, int image_height, double zoom, int scroll_x, int scroll_y, int full_width,
                     int full_height, int scrollbar_width, int scrollbar_height) {
  ViewState state;
  // Clamped once so the stored zoom equals the one the scale uses.
  state.zoom = ClampZoom(zoom);
  const ZoomScale scale(state.zoom);
  state.bars = DecideScrollBars(scale.ImageToContent(std::max(0, image_width)),
                                scale.ImageToContent(std::max(0, image_height)), full_width, full_height,
                                scrollbar_width, scrollbar_height);
  const ViewMapping m(image_width, image_height, state.zoom, state.bars.client_width, state.bars.client_height,
                      scroll_x, scroll_y);
  state.scroll_x = m.scroll_x();
  state.scroll_y = m.scroll_y();
  return state;
}

ViewState ZoomAbout(const ViewMapping& old, double zoom, IntPoint anchor, int full_width, int full_height,
                    int scrollbar_width, int scrollbar_height) {
  // The image point at the anchor's centre, measured in the old layout.
  const double u = old.ViewToImageExactX(anchor.x);
  const double v = old.ViewToImageExactY(anchor.y);
  const ZoomScale scale(zoom);
  // The anchor pixel's centre must show the same image point: content(u) + origin == anchor.
  const double cx = scale.ImageToContentExact(u);
  const double cy = scale.ImageToContentExact(v);
  // The scroll that puts content coordinate `content` at client pixel `at`, rounded to nearest:
  // anchor 100 at 100 % with scroll 0 gives u = 100.5, at 200 % cx = 200.5, so scroll 101. The
  // clamp keeps the cast defined; LayOutView then limits it, and centring overrides it for small
  // content.
  const auto wished = [](double content, int at) {
    const double s = std::floor(content - at + 0.5);
    return static_cast<int>(std::clamp(s, -1e9, 1e9));
  };
  return LayOutView(old.image_width(), old.image_height(), zoom, wished(cx, anchor.x), wished(cy, anchor.y),
                    full_width, full_height, scrollbar_width, scrollbar_height);
}

}  // namespace cv::view
