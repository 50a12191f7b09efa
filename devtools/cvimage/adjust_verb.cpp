// The verb "adjust": the editor's pixel adjustments on a picture from the command line, for
// comparisons and benchmarks. --area WxH works on the middle part of that size only, as the
// previews do with what is visible; the routine's own time goes to stderr with --time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/adjust/blur_sharpen.h"
#include "core/adjust/colour_adjust.h"
#include "core/adjust/oil_sketch.h"
#include "core/adjust/tone_effects.h"
#include "core/base/utf.h"
#include "core/image/codec.h"
#include "options.h"
#include "verbs.h"

namespace cvimage {

int RunAdjust(const Args& args) {
  const auto p = Parse(args, {"op", "amount", "brightness", "contrast", "saturation", "hue", "gamma", "area", "repeat"},
                       {"time"});
  if (!p) return 2;
  if (p->positional.size() != 2) return Usage("adjust needs IN and OUT");
  const std::string* op = p->Get("op");
  if (!op) return Usage("adjust needs --op blur|sharpen|oil|sketch|colours|negative");
  // Each numeric option has a default and an allowed range; a bad value makes IntOption return
  // empty, and the check below then exits with 2.
  const auto amount = IntOption(*p, "amount", 10, 0, 100);
  const auto brightness = IntOption(*p, "brightness", 0, -100, 100);
  const auto contrast = IntOption(*p, "contrast", 0, -100, 100);
  const auto saturation = IntOption(*p, "saturation", 0, -100, 100);
  const auto hue = IntOption(*p, "hue", 0, -180, 180);
  const auto gamma = IntOption(*p, "gamma", 100, 1, 1000);
  const auto repeat = IntOption(*p, "repeat", 1, 1, 100);
  if (!amount || !brightness || !contrast || !saturation || !hue || !gamma || !repeat) return 2;
  auto in = cv::LoadImageFile(cv::Utf8ToUtf16(p->positional[0]));
  if (!in) return Fail(p->positional[0] + ": " + in.error());
  // Pictures in any other format are turned into 24-bit BGR, so the routines only ever get 24 or
  // 32-bit pixels.
  if (in->format() != cv::PixelFormat::kBgr24 && in->format() != cv::PixelFormat::kBgra32) {
    auto c = cv::ConvertFormat(*in, cv::PixelFormat::kBgr24);
    if (!c) return Fail(c.error());
    in = std::move(*c);
  }
  cv::Rect area = in->view().bounds();
  if (const std::string* a = p->Get("area")) {
    int w = 0, h = 0;
    if (std::sscanf(a->c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return Usage("--area WxH");
    w = std::min(w, in->width());
    h = std::min(h, in->height());
    // The area is clamped to the picture and centred; for a 1000 x 800 picture, --area 400x300
    // gives Rect{300, 250, 400, 300}, and a side larger than the picture covers all of it.
    area = cv::Rect{(in->width() - w) / 2, (in->height() - h) / 2, w, h};
  }
  const cv::ConstImageView src = in->view(area);
  auto out = cv::Image::Create(area.width, area.height, in->format());
  if (!out) return Fail(out.error());
  // Only the fastest of the repetitions is reported; out keeps the result of the last one.
  double best = 1e300;
  for (int i = 0; i < *repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    cv::Status s;
    if (*op == "blur") {
      s = cv::adjust::GaussianBlur(src, out->view(), cv::adjust::BlurRadiusForAmount(*amount));
    } else if (*op == "sharpen") {
      s = cv::adjust::Sharpen(src, out->view(), *amount);
    } else if (*op == "oil") {
      // The amount is clamped to 1..10 for oil, whatever --amount allows.
      s = cv::adjust::OilPaint(src, out->view(), std::clamp(*amount, 1, 10));
    } else if (*op == "sketch") {
      // Sketch preparation runs inside the timed span, and out is replaced by the rendered image
      // instead of being written in place.
      auto base = cv::adjust::PrepareSketch(src);
      if (!base) return Fail(base.error());
      auto drawn = cv::adjust::RenderSketch(*base, *amount);
      if (!drawn) return Fail(drawn.error());
      *out = std::move(*drawn);
    } else if (*op == "colours") {
      cv::adjust::ColourAdjustment a;
      a.brightness = *brightness;
      a.contrast = *contrast;
      a.saturation = *saturation;
      a.hue = *hue;
      a.gamma = *gamma / 100.0;
      cv::adjust::ApplyColourAdjustment(src, out->view(), a, cv::adjust::MeasureShiftedMeans(src, a));
    } else if (*op == "negative") {
      // ApplyTone changes pixels in place, so the area is copied first and the copy becomes the
      // output.
      auto copy = cv::Image::CopyOf(src);
      if (!copy) return Fail(copy.error());
      s = cv::adjust::ApplyTone(copy->view(), cv::adjust::Tone::kNegative);
      *out = std::move(*copy);
    } else {
      return Usage("unknown --op " + *op);
    }
    if (!s) return Fail(s.error());
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  if (p->Has("time")) std::fprintf(stderr, "adjust: %.1f ms\n", best);
  const std::u16string target = cv::Utf8ToUtf16(p->positional[1]);
  // Only the processed area is saved, not the whole input picture.
  if (cv::Status s = cv::SaveImageFile(out->view(), target); !s) return Fail(p->positional[1] + ": " + s.error());
  return 0;
}

}  // namespace cvimage
