#pragma once
// The full-screen viewer ("全屏预览"): one image file on a borderless, topmost window over a
// monitor, opened at the fit value, with the zoom list, panning, a loupe while the zoom is at most
// the fit value, and a file-information panel with the EXIF fields at the right edge.
//
//   ViewerSettings s = ...;  OpenFullScreenViewer(owner, path, s);
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/window.h"
#include "core/image/image.h"
#include "core/viewer/exif.h"
#include "core/viewer/viewer_rules.h"

namespace cv::editor {

struct ViewerSettings {
  int magnifier_ratio = 1;
  int magnifier_size = 9;
  int magnifier_shape = 2;
  bool smooth_magnifier = true;
  bool mouse_wheel_zoom = false;
};

// F12 in the viewer: the program's settings dialog, over `viewer`; returns the loupe settings as
// they are afterwards.
using ViewerSettingsDialog = std::function<ViewerSettings(HWND viewer)>;

// Decodes the file and shows it modally over `owner`'s monitor; an undecodable file gives the
// warning instead. False when the viewer was not shown.
bool OpenFullScreenViewer(HWND owner, const std::u16string& path, const ViewerSettings& settings,
                          ViewerSettingsDialog settings_dialog = {});

class FullScreenViewer final : public win::Window {
 public:
  FullScreenViewer(Image image, std::u16string path, ViewerSettings settings, ViewerSettingsDialog settings_dialog = {});
  // Shows the window over `monitor_of`'s monitor and runs until it closes.
  void Run(HWND monitor_of);

  double zoom() const { return zoom_; }
  double fit() const { return fit_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnPaint(HDC dc, const RECT& dirty) override;
  bool OnMouse(UINT msg, POINT client, WPARAM keys) override;
  bool OnKeyDown(WPARAM vk, LPARAM flags) override;

 private:
  void Close();
  void SetZoom(double zoom, std::optional<POINT> about = std::nullopt);
  void ScrollBy(int dx, int dy);
  void Clamp();
  // The image's rectangle on the client at the current zoom and scroll.
  RECT ImageRect() const;
  void OpenLoupe(POINT p);
  void CloseLoupe();
  // Zoom-rectangle mode: Ctrl held; a drag zooms into the rectangle.
  bool ZoomRectangleMode() const;
  void EndZoomRectangle(bool apply);
  void PaintZoomRectangle(HDC dc);
  void OpenSettings();
  void PaintLoupe(HDC dc);
  void PaintInfo(HDC dc);
  bool InfoHit(POINT p) const;
  RECT InfoRect() const;

  Image image_;  // kBgr24 (or kBgra32 drawn opaque)
  std::u16string path_;
  ViewerSettings settings_;
  ViewerSettingsDialog settings_dialog_;
  bool zoom_dragging_ = false;
  POINT zoom_from_{}, zoom_to_{};
  std::optional<viewer::ExifFields> exif_;
  std::vector<std::wstring> info_values_;
  double zoom_ = 100;
  double fit_ = 100;
  double centre_x_ = 0, centre_y_ = 0;  // image point at the client's centre
  bool closed_ = false;
  bool panning_ = false;
  POINT pan_from_{};
  bool loupe_ = false;
  double magnification_ = 1;
  Image magnified_;
  bool magnified_valid_ = false;
  POINT pointer_{};
  bool info_shown_ = false;
  HCURSOR magnifier_cursor_ = nullptr;
};

}  // namespace cv::editor
