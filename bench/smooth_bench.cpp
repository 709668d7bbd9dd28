// A smooth window's repaint: PlayBack of the recording of 10^6 short PLOT
// segments (bench/walk.h) after SMOOTH(ZELK_SMOOTH_ON) into a 1280 x 960
// image, against the floor of QPainter drawing the same segments
// anti-aliased, through the same pixel centres, with drawLines in batches
// into the same image. Both paint the same pixels to within the rounding of
// the blend (checked once); repaint_bench has the exact repaint.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_window.h"
#include "harness.h"

namespace {

using namespace zelk;
using namespace zelk::bench;

constexpr size_t kBatch = 4096;

// The walk's segments through their pixel centres, gathered in a buffer of
// kBatch lines that goes to drawLines whenever it is full.
void drawFloor(QImage& image) {
  const std::vector<QPoint>& p = walk().pixels;
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(Qt::black, 1);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  std::vector<QLineF> batch;
  batch.reserve(kBatch);
  for (size_t s = 1; s < p.size(); ++s) {
    if (p[s] == p[s - 1]) continue;
    batch.emplace_back(p[s - 1].x() + 0.5, p[s - 1].y() + 0.5, p[s].x() + 0.5, p[s].y() + 0.5);
    if (batch.size() == kBatch) {
      painter.drawLines(batch.data(), int(batch.size()));
      batch.clear();
    }
  }
  painter.drawLines(batch.data(), int(batch.size()));
}

// The share of pixels whose channels differ by more than a step of blend.
double differing(const QImage& a, const QImage& b) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      n += std::abs(qGray(p) - qGray(q)) > 2;
    }
  return double(n) / (double(a.width()) * a.height());
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  walk();

  Window smooth;
  SMOOTH(ZELK_SMOOTH_ON);
  smooth.plotWalk();
  QImage floorImage(kWidth, kHeight, QImage::Format_RGB32);

  Bench bench{.title = "A smooth window's repaint of 10^6 short PLOT segments"};
  bench.cases = {
      {.name = "floor: QPainter drawLines, anti-aliased",
       .prepare = [&] { floorImage.fill(Qt::white); },
       .run = [&] { drawFloor(floorImage); }},
      {.name = "smooth repaint: PlayBack",
       .prepare = [&] { smooth.image.fill(Qt::white); },
       .run = [&] { smooth.replay(); }},
  };
  bench.ratios = {{"smooth repaint: PlayBack", "floor: QPainter drawLines, anti-aliased", 1.5}};
  bench.check = [&]() -> std::string {
    const double d = differing(floorImage, smooth.image);
    if (d > 0.01) return "the floor does not paint the smooth repaint's pixels";
    return "";
  };
  return run(bench, argc, argv);
}
