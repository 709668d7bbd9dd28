// A zoomed repaint: PlayBack of the recording of 10^6 short PLOT segments
// (bench/walk.h) into a 1280 x 960 image at 10 times the scale, the view on
// the middle of the drawing, against the floor of drawing only the segments
// that can be seen there: the same PLOT calls for just those segments (and
// the pen-up moves to their runs' starts) with recording off, which maps and
// draws them as a replay does but reads nothing: the earlier floor. The floor
// now is the least any drawing of that view can do: the stores its drawing
// makes to the image, listed beforehand, made one after the other. All draw
// into the same image and give the same pixels (checked once).
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bare_pen.h"
#include "bench_window.h"
#include "harness.h"
#include "recording/blocks.h"

namespace {

using namespace zelk;
using namespace zelk::bench;

constexpr float kZoom = 10;
constexpr int kWarmRuns = 2;
// The view's middle on the drawing's middle: Xs = (X + shiftX) zoom,
// Ys = (shiftY - Y) zoom + height, with X, Y page pixels (y up).
constexpr float kShiftX = kWidth / 2.0f / kZoom - kWidth / 2.0f;
constexpr float kShiftY = kHeight / 2.0f - kHeight / 2.0f / kZoom;

void zoom(WindowRecord* r) {
  r->userScale = kZoom;
  r->scale = kZoom;
  r->shiftX = kShiftX;
  r->shiftY = kShiftY;
}

// The segments whose pixels may fall in the view (their ends' box, widened by
// a few pixels, meets it), as runs of consecutive points.
std::vector<std::vector<int>> visibleRuns() {
  const std::vector<QPoint>& p = walk().pixels;
  auto sx = [](const QPoint& q) { return (float(q.x()) + 0.5f + kShiftX) * kZoom; };
  auto sy = [](const QPoint& q) {
    return (kShiftY - (float(kHeight - q.y()) - 0.5f)) * kZoom + float(kHeight);
  };
  std::vector<std::vector<int>> runs;
  bool open = false;
  for (size_t s = 1; s < p.size(); ++s) {
    const float x0 = std::min(sx(p[s - 1]), sx(p[s])), x1 = std::max(sx(p[s - 1]), sx(p[s]));
    const float y0 = std::min(sy(p[s - 1]), sy(p[s])), y1 = std::max(sy(p[s - 1]), sy(p[s]));
    const bool seen = x1 >= -3 && x0 <= kWidth + 3 && y1 >= -3 && y0 <= kHeight + 3;
    if (!seen) {
      open = false;
      continue;
    }
    if (!open) runs.push_back({int(s - 1)});
    runs.back().push_back(int(s));
    open = true;
  }
  return runs;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const Walk& path = walk();

  Window w;
  w.plotWalk();  // drawn once live, which records it
  const std::vector<std::vector<int>> runs = visibleRuns();
  size_t segments = 0;
  for (const std::vector<int>& run : runs) segments += run.size() - 1;

  // The stores the view's drawing makes, in its order: each visible
  // segment's pixels by the line rule, those on the image kept.
  std::vector<qsizetype> stores;
  auto listStores = [&] {
    const BareMap map = BareMap::of(*w.r);
    const qsizetype stride = w.image.bytesPerLine();
    for (const std::vector<int>& run : runs) {
      int ax, ay;
      map.pixel(path.x[size_t(run[0])], path.y[size_t(run[0])], ax, ay);
      for (size_t k = 1; k < run.size(); ++k) {
        int bx, by;
        map.pixel(path.x[size_t(run[k])], path.y[size_t(run[k])], bx, by);
        const int dx = bx - ax, dy = by - ay, n = std::max(std::abs(dx), std::abs(dy));
        const int m = std::min(std::abs(dx), std::abs(dy));
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        for (int i = 0; i < n; ++i) {
          const int minor = int((2 * int64_t(i) * m + n) / (2 * int64_t(n)));
          const int x = ax + (dx < 0 ? -1 : 1) * (xMajor ? i : minor);
          const int y = ay + (dy < 0 ? -1 : 1) * (xMajor ? minor : i);
          if (unsigned(x) < unsigned(kWidth) && unsigned(y) < unsigned(kHeight))
            stores.push_back(y * stride + x * qsizetype(sizeof(QRgb)));
        }
        ax = bx, ay = by;
      }
    }
  };

  Bench bench{.title = std::to_string(segments) + " of " + std::to_string(kSegments) +
                       " segments seen at " + std::to_string(int(kZoom)) + "x",
              .warmUps = 0};
  bench.cases = {
      {.name = "floor: the view's stores",
       .prepare = [&] { w.image.fill(Qt::white); },
       .run =
           [&] {
             uchar* const bits = w.image.bits();
             const QRgb ink = qRgb(0, 0, 0);
             for (const qsizetype at : stores) std::memcpy(bits + at, &ink, sizeof ink);
           }},
      {.name = "earlier floor: the visible segments",
       .prepare = [&] { w.image.fill(Qt::white); },
       .run =
           [&] {
             w.r->recording = 0;
             InitCrt(w.r);
             SelectObjects(w.r);
             STYLE(1, 1, 0);
             for (const std::vector<int>& run : runs) {
               PLOT(path.x[size_t(run[0])], path.y[size_t(run[0])], 3);
               for (size_t k = 1; k < run.size(); ++k)
                 PLOT(path.x[size_t(run[k])], path.y[size_t(run[k])], 2);
             }
             DeleteObjects(w.r);
             w.r->recording = 1;
           }},
      {.name = "zoomed repaint: PlayBack",
       .prepare = [&] { w.image.fill(Qt::white); },
       .run = [&] { w.replay(); }},
  };
  bench.ratios = {{"zoomed repaint: PlayBack", "floor: the view's stores", 2.0},
                  {"zoomed repaint: PlayBack", "earlier floor: the visible segments", kShown}};
  zoom(w.r);
  BlockCounts before;
  bench.check = [&]() -> std::string {
    std::vector<Case>& cases = bench.cases;
    cases[1].prepare();
    cases[1].run();
    const QImage earlierImage = w.image.copy();
    listStores();
    cases[0].prepare();
    cases[0].run();
    const QImage storeImage = w.image.copy();
    // The first repaint at any scale also learns what the recording's parts
    // draw; it is not timed.
    cases[2].prepare();
    cases[2].run();
    if (stores.empty()) return "the view shows nothing";
    if (earlierImage != w.image)
      return "the earlier floor does not draw the zoomed repaint's pixels";
    if (storeImage != w.image) return "the floor does not store the zoomed repaint's pixels";
    // Each timed run follows two untimed runs of the same case, so that every
    // case starts from its own data in the caches, whichever case ran before
    // it: the floor's list and image (10 MB) take two runs to settle there,
    // and with one or none it was timed up to twice as slow after another
    // case than after itself.
    for (Case& c : cases)
      c.prepare = [prepare = c.prepare, run = c.run] {
        for (int warm = 0; warm < kWarmRuns; ++warm) {
          prepare();
          run();
        }
        prepare();
      };
    before = blockCounts();
    return "";
  };
  bench.report = [&] {
    const BlockCounts after = blockCounts();
    const unsigned reps = (1 + kWarmRuns) * unsigned(bench.repetitions);  // with the warm runs
    std::printf("each zoomed repaint left out %llu blocks of the recording and played %llu\n",
                (unsigned long long)(after.skipped - before.skipped) / reps,
                (unsigned long long)(after.played - before.played) / reps);
  };
  const int status = run(bench, argc, argv);
  std::printf("the view's drawing makes %zu stores\n", stores.size());
  return status;
}
