// The Draw board's renderer on busy scenes: the view repainted at 1920 x 1080 with 500 objects
// after one of them moved (goal under 16 ms), and 100 objects flattened into a 3840 x 2160 picture
// (goal under 200 ms). `bench_draw --scene-mvg FILE` writes the flatten scene as an ImageMagick
// vector description instead, for compare_draw.sh to time convert drawing the same thing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "core/draw/render.h"

namespace cv::draw {
namespace {

// A scene like a busy annotation session: outlined and filled boxes, ellipses, arrows, pencil
// strokes and highlighters, most with shadows.
std::vector<Object> Scene(int count, int width, int height, bool shadows) {
  std::mt19937 rng(7);
  auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Object> out;
  for (int i = 0; i < count; ++i) {
    Object o;
    const int x = r(0, width - 220), y = r(0, height - 160);
    o.x1 = x, o.y1 = y, o.x2 = x + r(40, 200), o.y2 = y + r(30, 140);
    o.pen_colour = static_cast<uint32_t>(r(0, 0xFFFFFF));
    o.brush_colour = static_cast<uint32_t>(r(0, 0xFFFFFF));
    o.pen_width = r(1, 6);
    o.shadow = Shadow{shadows && i % 3 != 0, {2, 2, 3, 80}};
    switch (i % 5) {
      case 0: o.shape = Shape::kBox; break;
      case 1: o.shape = Shape::kBox, o.brush_solid = true; break;
      case 2: o.shape = Shape::kEllipse; break;
      case 3: o.shape = Shape::kLine, o.end = Decoration::kNotchedArrow; break;
      default:
        o.shape = Shape::kPolyline;
        for (int k = 0; k < 12; ++k) o.points.push_back({x + k * 12, y + r(0, 60)});
        o.x2 = x + 132;
        break;
    }
    out.push_back(std::move(o));
  }
  return out;
}

Image Background(int w, int h, PixelFormat f) {
  Image im = std::move(Image::Create(w, h, f).value());
  for (int y = 0; y < h; ++y) {
    uint8_t* p = im.row(y);
    for (size_t i = 0; i < im.stride(); ++i) p[i] = static_cast<uint8_t>(200 + ((i / 4 + y) & 31));
  }
  return im;
}

void BM_RepaintAfterMove(benchmark::State& state) {
  const int w = 1920, h = 1080;
  std::vector<Object> objects = Scene(static_cast<int>(state.range(0)), w, h, true);
  const Image cache = Background(w, h, PixelFormat::kBgra32);
  Image target = std::move(Image::Create(w, h, PixelFormat::kBgra32).value());
  std::memcpy(target.pixels(), cache.pixels(), cache.size_bytes());
  (void)RenderObjects(target.view(), objects, {}, nullptr);
  int step = 0;
  const bool whole = state.range(1) != 0;
  for (auto _ : state) {
    // As the view does it: the area the object painted before and after the move is drawn again
    // (background from the cache, then every object that reaches into it); or the whole view.
    Object& moved = objects[objects.size() / 2];
    const Box before = PaintBox(moved);
    MoveObject(moved, (step++ & 1) ? 3 : -3, 0);
    Box dirty = whole ? Box{0, 0, w, h} : before.Union(PaintBox(moved)).Inflate(4).Intersect({0, 0, w, h});
    for (int y = dirty.top; y < dirty.bottom; ++y)
      std::memcpy(target.row(y) + dirty.left * 4, cache.row(y) + dirty.left * 4, static_cast<size_t>(dirty.width()) * 4);
    (void)RenderObjects(target.view(), objects, {}, nullptr, dirty);
    benchmark::DoNotOptimize(target.pixels());
  }
}
// Arguments: objects, whole view (1) or the moved object's area (0).
BENCHMARK(BM_RepaintAfterMove)->Args({500, 0})->Args({500, 1})->Unit(benchmark::kMillisecond);

void BM_Flatten4K(benchmark::State& state) {
  const std::vector<Object> objects = Scene(static_cast<int>(state.range(0)), 3840, 2160, state.range(1) != 0);
  const Image start = Background(3840, 2160, PixelFormat::kBgr24);
  for (auto _ : state) {
    state.PauseTiming();
    Image im = std::move(start.Clone().value());
    state.ResumeTiming();
    (void)FlattenInto(im, objects, nullptr);
    benchmark::DoNotOptimize(im.pixels());
  }
}
BENCHMARK(BM_Flatten4K)->Args({100, 1})->Args({100, 0})->Unit(benchmark::kMillisecond);

std::string Colour(uint32_t c) {
  char s[16];
  std::snprintf(s, sizeof s, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return s;
}

// The flatten scene (without shadows, which the description cannot say) for convert -draw.
void WriteMvg(const char* path) {
  std::ofstream out(path);
  for (const Object& o : Scene(100, 3840, 2160, false)) {
    out << "stroke '" << Colour(o.pen_colour) << "' stroke-width " << o.pen_width << " fill "
        << (o.brush_solid ? "'" + Colour(o.brush_colour) + "'" : std::string("none")) << "\n";
    switch (o.shape) {
      case Shape::kBox: out << "rectangle " << o.x1 << "," << o.y1 << " " << o.x2 << "," << o.y2 << "\n"; break;
      case Shape::kEllipse:
        out << "ellipse " << (o.x1 + o.x2) / 2 << "," << (o.y1 + o.y2) / 2 << " " << (o.x2 - o.x1) / 2 << ","
            << (o.y2 - o.y1) / 2 << " 0,360\n";
        break;
      case Shape::kLine: out << "line " << o.x1 << "," << o.y1 << " " << o.x2 << "," << o.y2 << "\n"; break;
      default:
        out << "fill none polyline";
        for (Point p : o.points) out << " " << p.x << "," << p.y;
        out << "\n";
        break;
    }
  }
}

}  // namespace
}  // namespace cv::draw

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--scene-mvg") == 0) {
    cv::draw::WriteMvg(argv[2]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
