#pragma once
// Edge effects and watermark ("边缘/水印"): shadow, frame, torn and fading edges and a watermark,
// with a preview on a blue sample in which the watermark can be dragged into place. Editor mode
// applies ("应用"); settings mode (from the capture panel's output menu) also offers the automatic
// effects and applies nothing.
#include <windows.h>

#include <optional>
#include <string>

#include "common/app_settings.h"
#include "common/dialog.h"
#include "core/effects/edge_effects.h"

namespace cv::editor {

// The dialog's choices, as the settings hold them.
struct EdgeChoices {
  bool use_effects = false;
  bool shadow = false;
  int shadow_size = 3, shadow_blur = 3, shadow_dark = 7;
  bool frame = false;
  int frame_width = 3;
  uint32_t frame_colour = 0x0000FF;
  bool torn = false;
  int torn_size = 10, torn_sides = 5;
  bool fade = false;
  int fade_size = 4, fade_sides = 5;
  bool watermark = false;
  std::u16string watermark_file;
  int watermark_pos = 6, watermark_x = -35, watermark_y = -35, watermark_opacity = 8;
  bool watermark_shadow = false;

  // From the settings, with values out of range replaced as the dialog does when it opens.
  static EdgeChoices FromSettings(const TProgramSettings& s);
  // Into the settings, clamped to the ranges.
  void Store(TProgramSettings& s, bool with_use_effects) const;
  // The reset values (the on/off boxes and the file stay as they are).
  void Reset();
  bool AnyOn() const { return shadow || frame || torn || fade || watermark; }
};

class EdgeEffectsDialog final : public win::Dialog {
 public:
  enum class Mode { kSettings, kEditor };
  EdgeEffectsDialog(AppSettings& settings, Mode mode) : settings_(settings), mode_(mode) {}

  // True for OK (the choices are stored); `any_on()` then says whether an effect is on.
  bool ShowModal(HWND owner);
  bool Open(HWND owner);  // the tests
  bool any_on() const { return choices_.AnyOn(); }
  const EdgeChoices& choices() const { return choices_; }

  // The sample's rectangle inside a preview of `area` size: the area less 10 pixels and less the
  // room the effects need.
  static RECT SampleRect(const EdgeChoices& c, int width, int height);

 protected:
  bool OnInit() override;
  bool OnCommand(int id, int code, HWND control) override;
  bool OnOk() override;
  INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void ShowChoices();
  void ReadFields();
  void UpdateVisibility();
  void UpdateShiftLabel();
  void RenderPreview();
  void DrawPreview(const DRAWITEMSTRUCT& d);
  void BrowseWatermark();
  void LoadWatermark();
  RECT MarkRect() const;  // the watermark layer in the preview control's coordinates
  static LRESULT CALLBACK PreviewProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  AppSettings& settings_;
  Mode mode_;
  HWND owner_ = nullptr;
  HWND hints_ = nullptr;
  bool loading_ = false;
  EdgeChoices choices_;
  std::optional<Image> preview_;      // the sample with its effects
  std::optional<Image> mark_;         // the watermark as loaded
  std::u16string mark_path_;
  bool dragging_ = false;
  POINT drag_from_{};
};

}  // namespace cv::editor
