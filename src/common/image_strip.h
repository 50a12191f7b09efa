#pragma once
// A strip of square 32-bit images with alpha (toolbar and menu pictures), drawn blended.
#include <windows.h>

#include <initializer_list>

namespace cv::win {

// One bitmap resource of a strip and the size of its images.
struct StripSource {
  UINT resource_id;
  int size;
};

class ImageStrip {
 public:
  ImageStrip() = default;
  ~ImageStrip();
  ImageStrip(const ImageStrip&) = delete;
  ImageStrip& operator=(const ImageStrip&) = delete;

  // Loads a 32-bit bitmap resource whose height is the size of one image; with `size` > 0 the images
  // are resampled to that many pixels.
  bool Load(UINT resource_id, int size = 0);
  // Loads the source best suited to images of `size` pixels (the smallest at least that big, else
  // the biggest) and resamples it to that size: the pictures at the screen's DPI.
  bool LoadForSize(std::initializer_list<StripSource> sources, int size);
  int size() const { return size_; }
  int count() const { return count_; }
  // Draws image `index` with its top-left at (x, y); `disabled` draws it faded.
  void Draw(HDC dc, int index, int x, int y, bool disabled = false) const;
  // A copy of one picture (premultiplied 32-bit DIB, top-down); the caller owns it.
  HBITMAP CopyPicture(int index) const;

  // A strip made in memory: `count` transparent images of `size` pixels (program pictures).
  bool CreateBlank(int size, int count);
  // Image `index` becomes `icon` drawn on a white rectangle with rounded corners; without an icon
  // the rectangle stays empty.
  void SetIconOnWhite(int index, HICON icon);

 private:
  HBITMAP bitmap_ = nullptr;  // premultiplied, for AlphaBlend
  int size_ = 0;
  int count_ = 0;
};

}  // namespace cv::win
