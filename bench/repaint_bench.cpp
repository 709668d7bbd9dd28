// A window's repaint: PlayBack of a recording of 10^6 short PLOT segments into
// a 1280 x 960 image, against the floor of a bare loop that writes exactly the
// same pixels into the same image (checked once).
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_window.h"
#include "harness.h"

namespace {

using namespace zelk;
using namespace zelk::bench;

// The pixels of the walk by the line rule the surface follows (first pixel
// drawn, last not, the minor offset rounded), written with no checks at all.
void writeWalk(QImage& image) {
  const std::vector<QPoint>& p = walk().pixels;
  uchar* bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const QRgb ink = qRgb(0, 0, 0);
  for (size_t s = 1; s < p.size(); ++s) {
    const int ax = p[s - 1].x(), ay = p[s - 1].y();
    const int dx = p[s].x() - ax, dy = p[s].y() - ay;
    const int adx = std::abs(dx), ady = std::abs(dy);
    const bool xMajor = adx >= ady;
    const int n = xMajor ? adx : ady, m = xMajor ? ady : adx;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    // A pointer walked along, the minor steps taken without branches.
    const qsizetype xs = sx * qsizetype(sizeof(QRgb)), ys = sy * stride;
    const qsizetype major = xMajor ? xs : ys, minor = xMajor ? ys : xs;
    uchar* at = bits + ay * stride + ax * qsizetype(sizeof(QRgb));
    for (int i = 0, rem = n; i < n; ++i) {
      *reinterpret_cast<QRgb*>(at) = ink;
      rem += 2 * m;
      const qsizetype carry = -qsizetype(rem >= 2 * n);
      rem -= int(carry) & (2 * n);
      at += major + (carry & minor);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  walk();

  Window w;
  w.plotWalk();  // drawn once live, which records it
  QImage floorImage(kWidth, kHeight, QImage::Format_RGB32);

  Bench bench{.title = "A window's repaint of 10^6 short PLOT segments"};
  bench.cases = {
      {.name = "floor: bare loop, same pixels",
       .prepare = [&] { floorImage.fill(Qt::white); },
       .run = [&] { writeWalk(floorImage); }},
      {.name = "repaint: PlayBack",
       .prepare = [&] { w.image.fill(Qt::white); },
       .run = [&] { w.replay(); }},
  };
  bench.ratios = {{"repaint: PlayBack", "floor: bare loop, same pixels", 2.5}};
  bench.check = [&] {
    return floorImage == w.image ? "" : "the floor does not write the repaint's pixels";
  };
  return run(bench, argc, argv);
}
