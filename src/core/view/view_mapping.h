#pragma once
// Where image pixels land in a zoomed, scrolled view and back.
//
// The zoom is held as an exact fraction (thousandths of a percent), so the mapping is the same in
// both directions at any zoom, odd ones included, and a partial repaint or a scrolled copy lines
// up with a full repaint. Image pixel i covers the view pixels whose centres fall inside
// [i * s, (i + 1) * s) in content coordinates, s = zoom / 100. Content coordinates run over the
// whole zoomed image; a view shows them shifted by its scroll position, or centred when the zoomed
// image is smaller than the view.
#include <cstdint>

namespace cv::view {

struct IntPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

struct IntRect {  // left/top inclusive, right/bottom exclusive
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  friend bool operator==(const IntRect&, const IntRect&) = default;
};

class ZoomScale {
 public:
  static constexpr int64_t kDenominator = 100000;  // 100 % = 100000 thousandths
  ZoomScale() = default;
  explicit ZoomScale(double zoom_percent);
  double percent() const { return static_cast<double>(milli_) / 1000.0; }
  int64_t milli() const { return milli_; }  // the zoom in thousandths of a percent

  // Content coordinate of the left (top) edge of image column (row) i.
  int64_t ImageToContent(int64_t i) const;
  // Image column (row) under content pixel c; may lie outside the image.
  int64_t ContentToImage(int64_t c) const;
  // The image coordinate of the centre of content pixel c, as a real number.
  double ContentToImageExact(double c) const;
  // Content coordinate (real) of image coordinate u; the inverse of ContentToImageExact.
  double ImageToContentExact(double u) const;

 private:
  int64_t milli_ = kDenominator;
};

// Which scroll bars a view needs and the client area left for the image.
struct ScrollBars {
  bool horizontal = false;
  bool vertical = false;
  int client_width = 0;
  int client_height = 0;
};
// `full_*` is the view with no scroll bar shown; a bar appears when the content does not fit, and
// taking its room may make the other one necessary.
ScrollBars DecideScrollBars(int64_t content_width, int64_t content_height, int full_width, int full_height,
                            int scrollbar_width, int scrollbar_height);

class ViewMapping {
 public:
  ViewMapping() = default;
  // The scroll position is limited to the range the content allows.
  ViewMapping(int image_width, int image_height, double zoom, int client_width, int client_height, int scroll_x,
              int scroll_y);

  int image_width() const { return image_width_; }
  int image_height() const { return image_height_; }
  double zoom() const { return scale_.percent(); }
  const ZoomScale& scale() const { return scale_; }
  int client_width() const { return client_width_; }
  int client_height() const { return client_height_; }
  int64_t content_width() const { return content_width_; }
  int64_t content_height() const { return content_height_; }
  int scroll_x() const { return scroll_x_; }
  int scroll_y() const { return scroll_y_; }
  int max_scroll_x() const;
  int max_scroll_y() const;
  // Client coordinate of content coordinate 0 (the centring offset, or minus the scroll position).
  int origin_x() const { return origin_x_; }
  int origin_y() const { return origin_y_; }

  // Client coordinates of the top-left corner of image pixel (x, y); x == width gives the right edge.
  int ImageToViewX(int64_t x) const;
  int ImageToViewY(int64_t y) const;
  // The image pixel under client pixel (x, y); may lie outside the image.
  int ViewToImageX(int x) const;
  int ViewToImageY(int y) const;
  // Image coordinates (real) of the centre of a client pixel, for anchoring zooms.
  double ViewToImageExactX(double x) const;
  double ViewToImageExactY(double y) const;

  // The client rectangle covered by image rectangle `r` (image pixels).
  IntRect ImageRectToView(const IntRect& r) const;
  // The image pixels touched by client rectangle `r`, clipped to the image.
  IntRect ViewRectToImage(const IntRect& r) const;
  // The part of the client area the image covers.
  IntRect ImageAreaInView() const;

 private:
  int image_width_ = 0;
  int image_height_ = 0;
  ZoomScale scale_;
  int client_width_ = 0;
  int client_height_ = 0;
  int64_t content_width_ = 0;
  int64_t content_height_ = 0;
  int scroll_x_ = 0;
  int scroll_y_ = 0;
  int origin_x_ = 0;
  int origin_y_ = 0;
};

// The state of a view after a zoom or a resize: zoom, scroll position and scroll bars.
struct ViewState {
  double zoom = 100;
  int scroll_x = 0;
  int scroll_y = 0;
  ScrollBars bars;
};

// Lays out a view of `image` at `zoom` in a view box of `full` size, keeping the image point at the
// centre of client pixel `anchor` (of the old layout `old`) under the same client pixel. Pass the
// old client centre to zoom about the view centre.
ViewState ZoomAbout(const ViewMapping& old, double zoom, IntPoint anchor, int full_width, int full_height,
                    int scrollbar_width, int scrollbar_height);

// Lays out a view at `zoom` with a wished-for scroll position (limited to the valid range).
ViewState LayOutView(int image_width, int image_height, double zoom, int scroll_x, int scroll_y, int full_width,
                     int full_height, int scrollbar_width, int scrollbar_height);

}  // namespace cv::view
