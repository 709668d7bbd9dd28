// What the device library adds to drawing: 10^6 PLOT draws of short segments
// (a random walk of steps up to 8 pixels inside a 1280 x 960 window, 1-pixel
// pen, no antialiasing), the cases alternated repetition by repetition in one
// process, measured as
//   replay:    PlayBack of their recording    against the calls, recording off
//   recording: the calls with recording on    against the calls, recording off
//   overhead:  the calls, recording off       against QPainter drawLine of the
//                                             same segments on the same image
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <vector>

#include "bench_window.h"
#include "harness.h"

using namespace zelk;
using namespace zelk::bench;

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const std::vector<QPoint>& pixels = walk().pixels;

  Window w;
  w.plotWalk();  // the recording PlayBack replays; each recording run makes it again
  QImage lineImage(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&lineImage);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 0));

  Bench bench{.title = "10^6 short PLOT segments"};
  bench.cases = {
      {.name = "QPainter drawLine",
       .prepare = [&] { lineImage.fill(Qt::white); },
       .run =
           [&] {
             for (size_t i = 1; i < pixels.size(); ++i) painter.drawLine(pixels[i - 1], pixels[i]);
           }},
      {.name = "PLOT, recording off",
       .prepare = [&] { w.image.fill(Qt::white); },
       .run =
           [&] {
             w.r->recording = 0;
             w.plotWalk();
             w.r->recording = 1;
           }},
      {.name = "PLOT, recording on",
       .prepare =
           [&] {
             w.image.fill(Qt::white);
             w.rewind();  // records the walk afresh
           },
       .run = [&] { w.plotWalk(); }},
      {.name = "PlayBack", .prepare = [&] { w.image.fill(Qt::white); }, .run = [&] { w.replay(); }},
  };
  bench.ratios = {{"PlayBack", "PLOT, recording off", 1.25},
                  {"PLOT, recording on", "PLOT, recording off", 1.25},
                  {"PLOT, recording off", "QPainter drawLine", 1.5}};
  return run(bench, argc, argv);
}
