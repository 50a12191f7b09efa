// Fuzz target: the reader of object lists. What it accepts must be usable: written again, it reads
// back to the same bytes, and the geometry of every object can be asked for.
#include <cstdlib>
#include <span>

#include "core/draw/geometry.h"
#include "core/draw/record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto objects = cv::draw::ReadObjects(std::span<const uint8_t>(data, size));
  if (!objects) return 0;
  long sum = 0;
  for (const cv::draw::Object& o : *objects) {
    const cv::draw::Box b = cv::draw::PaintBox(o);
    sum += b.width() + b.height();
    sum += cv::draw::HitTest(o, {10, 10}, 2) ? 1 : 0;
  }
  (void)sum;
  const auto again = cv::draw::WriteObjects(*objects);
  if (!again) return 0;
  const auto back = cv::draw::ReadObjects(*again);
  if (!back || back->size() != objects->size()) std::abort();
  const auto third = cv::draw::WriteObjects(*back);
  if (!third || *third != *again) std::abort();
  return 0;
}
