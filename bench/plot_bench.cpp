// What the device library adds to drawing: 10^6 PLOT draws of short segments
// (a random walk of steps up to 8 pixels inside a 1280 x 960 window, 1-pixel
// pen, no antialiasing), measured in one run as
//   replay:    PlayBack of their recording    against the calls, recording off
//   recording: the calls with recording on    against the calls, recording off
//   overhead:  the calls, recording off       against QPainter drawLine of the
//                                             same segments on the same image
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <vector>

#include "bench_window.h"
#include "ratio_reporter.h"

namespace {

using namespace zelk;

using namespace zelk::bench;

void BM_PlotRecordingOff(benchmark::State& state) {
  Window w;
  WREDRAW(0);
  for (auto _ : state) w.plotWalk();
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_PlotRecordingOn(benchmark::State& state) {
  Window w;
  WMARKTOCLEAR(0);
  for (auto _ : state) {
    w.plotWalk();
    state.PauseTiming();
    w.r->recordEnd = w.r->recordPos = 0;  // the next round records afresh
    std::fseek(w.r->recordFile, 0, SEEK_SET);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_PlayBack(benchmark::State& state) {
  Window w;
  w.plotWalk();
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.replay());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_RawDrawLine(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 0));
  const std::vector<QPoint>& p = walk().pixels;
  for (auto _ : state)
    for (int i = 1; i <= kSegments; ++i) painter.drawLine(p[size_t(i - 1)], p[size_t(i)]);
  state.SetItemsProcessed(state.iterations() * kSegments);
}

BENCHMARK(BM_RawDrawLine)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlotRecordingOff)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlotRecordingOn)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlayBack)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  walk();
  return zelk::bench::runWithRatios(argc, argv,
                                    {{"BM_PlayBack", "BM_PlotRecordingOff", 1.25},
                                     {"BM_PlotRecordingOn", "BM_PlotRecordingOff", 1.25},
                                     {"BM_PlotRecordingOff", "BM_RawDrawLine", 1.5}});
}
