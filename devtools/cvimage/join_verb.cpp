// The verb "join": images joined top to bottom or left to right, through the same composition as
// the join window (without the number labels, whose text is the platform's).
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/utf.h"
#include "core/batch/join_images.h"
#include "core/image/codec.h"
#include "options.h"
#include "verbs.h"

namespace cvimage {

int RunJoin(const Args& args) {
  auto parsed = Parse(args, {"size", "distance"}, {"horizontal", "shadow"});
  if (!parsed) return 2;
  const Parsed& p = *parsed;
  // The last positional argument is the output and every one before it is an input, so at least
  // one image is needed.
  if (p.positional.size() < 2) return Usage("join wants one or more images and an output file");
  cv::JoinOptions o;
  o.horizontal = p.Has("horizontal");
  o.shadow = p.Has("shadow");
  // Scaling is switched on only by giving --size; the value, 800 by default, is stored either way.
  o.resize = p.Has("size");
  const auto size = IntOption(p, "size", 800, 5, 10000);
  const auto distance = IntOption(p, "distance", 20, 0, 100);
  if (!size || !distance) return 2;
  o.size = *size;
  o.distance = *distance;
  std::vector<cv::Image> prepared;
  std::vector<cv::PixelSize> sizes;
  // Inputs are loaded and prepared in command-line order; sizes and prepared stay parallel, entry
  // i describing image i.
  for (size_t i = 0; i + 1 < p.positional.size(); ++i) {
    auto image = cv::LoadImageFile(cv::Utf8ToUtf16(p.positional[i]));
    if (!image) return Fail(p.positional[i] + ": " + image.error());
    auto ready = cv::PrepareJoinImage(image->view(), o);
    if (!ready) return Fail(p.positional[i] + ": " + ready.error());
    sizes.push_back({ready->width(), ready->height()});
    prepared.push_back(std::move(*ready));
  }
  // The plan is built from the prepared sizes, not the originals, and ComposeJoin places the
  // prepared images by it.
  const cv::JoinPlan plan = cv::PlanJoin(sizes, o, nullptr);
  auto joined = cv::ComposeJoin(prepared, plan);
  if (!joined) return Fail(joined.error());
  if (cv::Status s = cv::SaveImageFile(joined->view(), cv::Utf8ToUtf16(p.positional.back())); !s) {
    return Fail(p.positional.back() + ": " + s.error());
  }
  return 0;
}

}  // namespace cvimage
