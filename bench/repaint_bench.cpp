// A window's repaint: PlayBack of a recording of 10^6 short PLOT segments into
// a 1280 x 960 image, against the floor of a bare repaint from the
// recording's bytes in memory: each record parsed where it lies, a PLOT's
// point mapped and its segment written by a table walk. Beside it, the
// earlier floor: the walk's pixels, known beforehand, written by the
// branch-free walk. Both floors write exactly the repaint's pixels (checked
// once).
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bare_pen.h"
#include "bench_window.h"
#include "harness.h"
#include "recording/record_format.h"
#include "recording/recorder.h"
#include "table_walk.h"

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

// The bare repaint: the records parsed in place (code, L, the cells, N and
// any items skipped by their lengths), a pen-down PLOT drawn from the last
// pixel to its own, a pen-up one moving there. The segments it could not
// draw (an end off the image, a step longer than the table's): none, for
// the walk.
long bareRepaint(const std::vector<uint8_t>& bytes, const BareMap& map, const TableWalk& table,
                 QImage& image) {
  using record::get16;
  using record::get32;
  uchar* const bits = image.bits();
  const qsizetype stride = image.bytesPerLine();
  const int width = image.width(), height = image.height();
  const QRgb ink = qRgb(0, 0, 0);
  const uint8_t *p = bytes.data(), *const end = p + bytes.size();
  int cx = 0, cy = 0;
  long missed = 0;
  while (end - p >= record::kFixedBytes) {
    const uint32_t code = get32(p), length = get16(p + record::kLengthAt);
    const uint32_t items = get16(p + record::itemCountAt(length));
    const uint8_t* next = p + record::headBytes(length / record::kCellBytes);
    for (uint32_t k = 0; k < items; ++k) {
      const uint32_t size = get16(next + 2);
      next += size == record::kLongItem ? 8 + get32(next + 4) : 4 + size;
    }
    if (code == kPlot && length == 12) {
      float x, y;
      int32_t pen;
      std::memcpy(&x, p + record::kCellsAt, 4);
      std::memcpy(&y, p + record::kCellsAt + 4, 4);
      std::memcpy(&pen, p + record::kCellsAt + 8, 4);
      int px, py;
      map.pixel(x, y, px, py);
      if (pen == 2) {
        const int dx = px - cx, dy = py - cy;
        if (unsigned(cx) < unsigned(width) && unsigned(cy) < unsigned(height) &&
            unsigned(px) < unsigned(width) && unsigned(py) < unsigned(height) &&
            std::abs(dx) <= TableWalk::kReach && std::abs(dy) <= TableWalk::kReach) {
          table.draw(bits, cy * stride + cx * qsizetype(sizeof(QRgb)), dx, dy, ink);
        } else {
          ++missed;
        }
      }
      if (pen == 2 || pen == 3) cx = px, cy = py;
    }
    p = next;
  }
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  walk();

  Window w;
  w.plotWalk();  // drawn once live, which records it
  flushRecording(w.r);
  const std::vector<uint8_t> bytes = recordingBytes(w.r);
  const BareMap map = BareMap::of(*w.r);
  QImage floorImage(kWidth, kHeight, QImage::Format_RGB32), bareImage = floorImage;
  const TableWalk table(bareImage.bytesPerLine());
  long missed = 0;

  Bench bench{.title = "A window's repaint of 10^6 short PLOT segments"};
  bench.cases = {
      {.name = "floor: bare repaint from the bytes",
       .prepare = [&] { bareImage.fill(Qt::white); },
       .run = [&] { missed = bareRepaint(bytes, map, table, bareImage); }},
      {.name = "earlier floor: the pixels walked",
       .prepare = [&] { floorImage.fill(Qt::white); },
       .run = [&] { writeWalk(floorImage); }},
      {.name = "repaint: PlayBack",
       .prepare = [&] { w.image.fill(Qt::white); },
       .run = [&] { w.replay(); }},
  };
  bench.ratios = {{"repaint: PlayBack", "floor: bare repaint from the bytes", 1.6},
                  {"repaint: PlayBack", "earlier floor: the pixels walked", kShown}};
  bench.check = [&]() -> std::string {
    if (missed != 0) return std::to_string(missed) + " segments the bare repaint cannot draw";
    if (bareImage != w.image) return "the bare repaint does not write the repaint's pixels";
    if (floorImage != w.image) return "the earlier floor does not write the repaint's pixels";
    return {};
  };
  bench.report = [&] {
    const double ns = 1e6 / kSegments;
    std::printf("per segment: bare repaint %.1f ns, repaint %.1f ns\n",
                median(bench.cases[0].ms) * ns, median(bench.cases[2].ms) * ns);
  };
  return run(bench, argc, argv);
}
