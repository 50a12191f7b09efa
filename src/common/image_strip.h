#pragma once
// A strip of square 32-bit images with alpha (toolbar and menu pictures), drawn blended.
#include <windows.h>

namespace cv::win {

class ImageStrip {
 public:
  ImageStrip() = default;
  ~ImageStrip();
  ImageStrip(const ImageStrip&) = delete;
  ImageStrip& operator=(const ImageStrip&) = delete;

  // Loads a 32-bit bitmap resource whose height is the size of one image.
  bool Load(UINT resource_id);
  int size() const { return size_; }
  int count() const { return count_; }
  // Draws image `index` with its top-left at (x, y); `disabled` draws it faded.
  void Draw(HDC dc, int index, int x, int y, bool disabled = false) const;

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
