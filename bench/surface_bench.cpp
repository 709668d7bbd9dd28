// SURFACE of 500 x 500 nodes (both families in one pass, base box, mesh
// quality 1), in one run:
//
//   surface:  SURFACE into a plot window with its recording on
//   painter:  the same segments (captured once) drawn by QPainter drawLine
//             into an image of the window's size: the floor
//   anchor:   GMT's grdview -Qm of the same grid as a whole process (Debian
//             package gmt), "anchor missing" when gmt is not installed
// Rounds alternate the cases; each case reports min/median/max, and the
// ratios are of medians.
#include <unistd.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_window.h"
#include "interleaved.h"
#include "library.h"
#include "plotter.h"
#include "state.h"
#include "surface/qt/painter_surface.h"
#include "windowrecord.h"
#include "zelkgrph.h"
#include "zelkwin.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kN = 500;
constexpr float kXmin = 1, kYmin = 1, kXmax = 27, kYmax = 19;

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Records the strokes SURFACE draws, in plot units.
class Capture final : public zelk::graph::Plotter {
 public:
  void plot(float x, float y, int32_t pen) override {
    if (pen == 2) lines.push_back({at, QPointF(x, y)});
    at = QPointF(x, y);
  }
  void where(float& x, float& y, float& f) override { x = float(at.x()), y = float(at.y()), f = 1; }
  std::string numberText(float, int32_t) override { return {}; }
  void number(float, float, float, float, float, int32_t) override {}
  float textWidth(float, const char*, int32_t) override { return 0; }
  void symbol(float, float, float, const char*, float, int32_t) override {}
  void newPen(int32_t) override {}
  void style(float, float, float) override {}
  std::vector<QLineF> lines;
  QPointF at;
};

std::vector<float> field() {
  std::vector<float> z(size_t(kN) * kN);
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i) {
      const float x = 6.0f * float(i) / (kN - 1) - 3, y = 6.0f * float(j) / (kN - 1) - 3;
      z[size_t(j) * kN + size_t(i)] =
          std::sin(1.3f * x) * std::cos(0.9f * y) + 0.3f * std::sin(x * y) + 0.1f * x * y;
    }
  return z;
}

std::vector<int32_t> ihor(4 * 4096);
float corn[16];

double surface(const std::vector<float>& z) {
  const auto t0 = Clock::now();
  SURFACE(z.data(), kN, kN, kN, kN, 30, 30, kXmin, kYmin, kXmax, kYmax, 0, 3, 0, 1, 1e35f, 0, 0,
          ihor.data(), corn);
  return msSince(t0);
}

// GMT's files (its history among them) go into a folder of the run's own.
std::string workFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelk-surface-bench-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The grid as a GMT grid file; false when gmt cannot make it.
bool gmtGrid(const std::vector<float>& z, const std::string& dir, const std::string& path) {
  const std::string xyz = dir + "/grid.xyz";
  FILE* f = std::fopen(xyz.c_str(), "w");
  if (!f) return false;
  for (int j = 0; j < kN; ++j)
    for (int i = 0; i < kN; ++i)
      std::fprintf(f, "%d %d %.6g\n", i + 1, j + 1, double(z[size_t(j) * kN + size_t(i)]));
  std::fclose(f);
  const std::string cmd = "cd " + dir + " && gmt xyz2grd " + xyz + " -R1/" + std::to_string(kN) +
                          "/1/" + std::to_string(kN) + " -I1 -G" + path + " 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::vector<float> z = field();

  zelk::graph::resetLibrary();
  Capture capture;
  zelk::graph::setPlotter(&capture);
  surface(z);
  zelk::graph::setPlotter(nullptr);

  const std::string dir = workFolder();
  const std::string grid = dir + "/grid.nc";
  const bool anchor =
      !dir.empty() && std::system("command -v gmt >/dev/null 2>&1") == 0 && gmtGrid(z, dir, grid);
  const std::string gmt = "cd " + dir + " && gmt grdview " + grid +
                          " -JX15c -JZ5c -p30/30 -Qm -R1/500/1/500 > " + dir +
                          "/view.ps 2>/dev/null";

  zelk::bench::Window w;
  WMARKTOCLEAR(0);
  zelk::graph::resetLibrary();
  QImage floor(1280, 960, QImage::Format_RGB32);
  const double ppc = 1280.0 / 28;
  zelk::bench::Stats ours, painter, gmtMs;
  for (int r = 0; r < rounds; ++r) {
    w.rewind();
    ours.ms.push_back(surface(z));
    floor.fill(Qt::white);
    auto t0 = Clock::now();
    {
      QPainter p(&floor);
      p.setPen(QPen(Qt::black, 1));
      for (const QLineF& l : capture.lines)
        p.drawLine(QLineF(l.x1() * ppc, 960 - l.y1() * ppc, l.x2() * ppc, 960 - l.y2() * ppc));
    }
    painter.ms.push_back(msSince(t0));
    if (anchor) {
      t0 = Clock::now();
      if (std::system(gmt.c_str()) == 0) gmtMs.ms.push_back(msSince(t0));
    }
  }
  std::printf("SURFACE %d x %d (IMESH 3, box, MSQUAL 1), %zu strokes, %d rounds\n", kN, kN,
              capture.lines.size(), rounds);
  zelk::bench::printStats("SURFACE into a recording window", ours);
  zelk::bench::printStats("QPainter drawLine, same strokes", painter);
  std::printf("  ratio SURFACE / QPainter %6.2f\n", ours.median() / painter.median());
  bool within = true;
  if (!gmtMs.ms.empty()) {
    zelk::bench::printStats("gmt grdview -Qm (process)", gmtMs);
    const double r = ours.median() / gmtMs.median();
    within = r <= 1;
    std::printf("  ratio SURFACE / grdview %6.2f (target <= 1)%s\n", r, within ? "" : "  OVER");
  } else {
    std::printf("  gmt grdview: anchor missing\n");
  }
  if (!dir.empty()) std::system(("rm -rf " + dir).c_str());
  return within ? 0 : 1;
}
