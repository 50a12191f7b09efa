// The verb "effects": the edge effects on a picture from the command line, for comparisons and
// benchmarks. The routine's own time (without reading and writing) goes to stderr with --time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "core/base/utf.h"
#include "core/effects/edge_effects.h"
#include "core/image/codec.h"
#include "options.h"
#include "verbs.h"

namespace cvimage {

int RunEffects(const Args& args) {
  const auto p = Parse(args,
                       {"fade", "fade-sides", "torn", "torn-sides", "frame", "frame-colour", "shadow-shift",
                        "shadow-blur", "shadow-dark", "watermark", "watermark-pos", "watermark-x", "watermark-y",
                        "watermark-opacity", "seed", "repeat"},
                       {"time", "watermark-shadow"});
  if (!p) return 2;
  if (p->positional.size() != 2) return Usage("effects needs IN and OUT");
  cv::effects::EdgeEffectsOptions o;
  // Reads one integer option into out. On a bad value IntOption has already printed why, out is
  // left unchanged and false comes back. The fallback is written too when the option is absent, so
  // --fade, for example, is 0 here whatever EdgeEffectsOptions starts with.
  const auto get = [&](const char* name, int fallback, int lo, int hi, int& out) {
    const auto v = IntOption(*p, name, fallback, lo, hi);
    if (v) out = *v;
    return v.has_value();
  };
  // Options whose fields have other types are read into ints first and cast below.
  int colour = 0x0000FF, pos = 6, seed = 0, repeat = 1;
  // The || chain stops at the first bad option, so only one message is printed and exit code 2
  // follows.
  if (!get("fade", 0, 0, 10, o.fade_size) || !get("fade-sides", 5, 0, 15, o.fade_sides) ||
      !get("torn", 0, 0, 30, o.torn_size) || !get("torn-sides", 5, 0, 15, o.torn_sides) ||
      !get("frame", 0, 0, 15, o.frame_width) || !get("frame-colour", 0x0000FF, 0, 0xFFFFFF, colour) ||
      !get("shadow-shift", 0, 0, 10, o.shadow_shift) || !get("shadow-blur", 0, 0, 10, o.shadow_blur) ||
      !get("shadow-dark", 7, 1, 10, o.shadow_darkness) || !get("watermark-pos", 6, 0, 6, pos) ||
      !get("watermark-x", -35, -1000, 1000, o.watermark_x) || !get("watermark-y", -35, -1000, 1000, o.watermark_y) ||
      !get("watermark-opacity", 8, 1, 10, o.watermark_opacity) || !get("seed", 0, 0, 1 << 30, seed) ||
      !get("repeat", 1, 1, 100, repeat)) {
    return 2;
  }
  o.frame_colour = static_cast<uint32_t>(colour);
  o.watermark_anchor = static_cast<cv::effects::WatermarkAnchor>(pos);
  o.watermark_shadow = p->Has("watermark-shadow");
  o.seed = static_cast<uint64_t>(seed);
  auto in = cv::LoadImageFile(cv::Utf8ToUtf16(p->positional[0]));
  if (!in) return Fail(p->positional[0] + ": " + in.error());
  // Declared outside the if because o.watermark keeps a pointer into it, and ApplyEdgeEffects
  // reads it in the loop.
  std::optional<cv::Image> mark;
  if (const std::string* file = p->Get("watermark")) {
    auto m = cv::LoadImageFile(cv::Utf8ToUtf16(*file));
    if (!m) return Fail(*file + ": " + m.error());
    mark = std::move(*m);
    o.watermark = &*mark;
  }
  // --repeat runs the routine again on memory the process already has, as a program that keeps
  // running does; the best time counts.
  double best = 1e300;
  // Starts as a failure so it can be assigned in the loop; repeat is at least 1, so the routine
  // always runs.
  cv::Result<cv::Image> out = cv::Fail("not run");
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    out = cv::effects::ApplyEdgeEffects(in->view(), o);
    // The time is taken before the result is checked; a failed run ends the verb without writing
    // anything.
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (!out) return Fail(out.error());
  }
  // Only the best of all runs is printed, once.
  if (p->Has("time")) std::fprintf(stderr, "effects: %.1f ms\n", best);
  const std::u16string target = cv::Utf8ToUtf16(p->positional[1]);
  if (cv::Status s = cv::SaveImageFile(out->view(), target); !s) return Fail(p->positional[1] + ": " + s.error());
  return 0;
}

}  // namespace cvimage
