// SURFACE of 500 x 500 nodes (both families in one pass, base box, mesh
// quality 1), in one run:
//
//   surface:  SURFACE into a plot window with its recording on
//   floor:    the same pen moves (captured once, mapped to pixels once) drawn
//             by the library's own pixel path, a surface's moveTo and lineTo
//             on an image of the window's size: the same pixels (checked)
//   PLOT:     the same pen moves (captured once, in plot units) drawn through
//             the library's PLOT into the recording window: the library's own
//             drawing of the same strokes, end to end, with the same pixels
//             and recording bytes (checked)
//   painter:  the same segments drawn by QPainter drawLine into an image of
//             the window's size: the earlier floor
//   anchor:   GMT's grdview -Qm of the same grid as a whole process (Debian
//             package gmt), "anchor missing" when gmt is not installed
// Repetitions alternate the cases; each case reports min/median/max, and
// the ratios are of medians.
#include <unistd.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bare_pen.h"
#include "bench_window.h"
#include "harness.h"
#include "plotter.h"
#include "protocol/windowrecord.h"
#include "recording/recorder.h"
#include "state.h"
#include "support/library.h"
#include "surface/objects.h"
#include "surface/qt/painter_surface.h"
#include "zelkgrph.h"
#include "zelkwin.h"

namespace {

constexpr int kN = 500;
constexpr float kXmin = 1, kYmin = 1, kXmax = 27, kYmax = 19;

// Records the strokes SURFACE draws, in plot units.
class Capture final : public zelk::graph::Plotter {
 public:
  void plot(float x, float y, int32_t pen) override {
    if (pen == 2) lines.push_back({at, QPointF(x, y)});
    at = QPointF(x, y);
    moves.push_back({x, y, pen, 0});
  }
  void where(float& x, float& y, float& f) override { x = float(at.x()), y = float(at.y()), f = 1; }
  std::string numberText(float, int32_t) override { return {}; }
  void number(float, float, float, float, float, int32_t) override {}
  float textWidth(float, const char*, int32_t) override { return 0; }
  void symbol(float, float, float, const char*, float, int32_t) override {}
  void newPen(int32_t pen) override { moves.push_back({0, 0, kNewPen, pen}); }
  void style(float, float, float) override {}
  void fill(const float*, const float*, int32_t) override {}
  void fillColour(int32_t) override {}
  void report(const std::string&) override {}
  std::vector<QLineF> lines;
  static constexpr int32_t kNewPen = -1;
  struct Move {
    float x, y;
    int32_t pen;         // 2, 3, or kNewPen
    int32_t colour = 0;  // the pen a kNewPen move selects
  };
  std::vector<Move> moves;  // every pen move and pen change, in plot units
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

void surface(const std::vector<float>& z) {
  SURFACE(z.data(), kN, kN, kN, kN, 30, 30, kXmin, kYmin, kXmax, kYmax, 0, 3, 0, 1, 1e35f, 0, 0,
          ihor.data(), corn);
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
  const std::vector<float> z = field();

  zelk::graph::library().reset();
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

  using namespace zelk::bench;
  Window w;
  WMARKTOCLEAR(0);
  zelk::graph::library().reset();
  QImage floor(1280, 960, QImage::Format_RGB32);
  // The moves as pixels of the window, and a surface of the library's on an
  // image of its size with the window's pen.
  const BareMap map = BareMap::of(*w.r);
  struct PixelMove {
    zelk::surface::Point at;
    bool draws;
  };
  std::vector<PixelMove> pixelMoves;
  for (const Capture::Move& m : capture.moves) {
    int px, py;
    map.pixel(m.x, m.y, px, py);
    if (m.pen == 2 || m.pen == 3) pixelMoves.push_back({{px, py}, m.pen == 2});
  }
  QImage pathImage(kWidth, kHeight, QImage::Format_RGB32);
  zelk::surface::PainterSurface path(&pathImage);
  const zelk::surface::Handle pen = zelk::surface::createPen(0, 1, 0);
  path.select(pen);
  const double ppc = 1280.0 / 28;
  auto plotMoves = [&] {
    for (const Capture::Move& m : capture.moves) {
      if (m.pen == Capture::kNewPen)
        NEWPEN(m.colour);
      else
        PLOT(m.x, m.y, m.pen);
    }
  };
  Bench bench{.title = "SURFACE " + std::to_string(kN) + " x " + std::to_string(kN) +
                       " (IMESH 3, box, MSQUAL 1), " + std::to_string(capture.lines.size()) +
                       " strokes",
              .repetitions = 7,
              .warmUps = 1};
  bench.cases = {
      {.name = "floor: the library's pixel path",
       .prepare = [&] { pathImage.fill(Qt::white); },
       .run =
           [&] {
             for (const PixelMove& m : pixelMoves) {
               if (!m.draws)
                 path.moveTo(m.at);
               else
                 path.lineTo(m.at);
             }
           }},
      {.name = "SURFACE into a recording window",
       .prepare =
           [&] {
             w.rewind();
             w.image.fill(Qt::white);
           },
       .run = [&] { surface(z); }},
      {.name = "floor: the same strokes through PLOT",
       .prepare =
           [&] {
             w.rewind();
             w.image.fill(Qt::white);
           },
       .run = [&] { plotMoves(); }},
      {.name = "earlier floor: QPainter drawLine",
       .prepare = [&] { floor.fill(Qt::white); },
       .run =
           [&] {
             QPainter p(&floor);
             p.setPen(QPen(Qt::black, 1));
             for (const QLineF& l : capture.lines)
               p.drawLine(
                   QLineF(l.x1() * ppc, 960 - l.y1() * ppc, l.x2() * ppc, 960 - l.y2() * ppc));
           }},
      {.name = "gmt grdview -Qm (process)",
       .measure = timedUnlessFailed([&] { return std::system(gmt.c_str()) == 0; }),
       .missing = anchor ? "" : "gmt not installed"},
  };
  // Held to the strokes drawn through PLOT: the pixel path leaves out each
  // stroke's mapping and record, which SURFACE cannot.
  bench.ratios = {{"SURFACE into a recording window", "floor: the same strokes through PLOT", 1.5},
                  {"SURFACE into a recording window", "floor: the library's pixel path", kShown},
                  {"SURFACE into a recording window", "earlier floor: QPainter drawLine", kShown},
                  {"SURFACE into a recording window", "gmt grdview -Qm (process)", 1.0}};
  // Each window case drawn afresh, so the check does not hang on the order
  // the warm-ups left.
  bench.check = [&]() -> std::string {
    w.rewind();
    w.image.fill(Qt::white);
    plotMoves();
    const QImage plotted = w.image.copy();
    zelk::flushRecording(w.r);
    const std::vector<uint8_t> plottedBytes = recordingBytes(w.r);
    w.rewind();
    w.image.fill(Qt::white);
    surface(z);
    if (pathImage != w.image) return "the floor does not draw SURFACE's pixels";
    if (plotted != w.image) return "the PLOT floor does not draw SURFACE's pixels";
    zelk::flushRecording(w.r);
    if (plottedBytes != recordingBytes(w.r))
      return "the PLOT floor does not record SURFACE's bytes";
    return {};
  };
  const int status = run(bench, argc, argv);
  zelk::surface::deleteObject(pen);
  if (!dir.empty() && std::system(("rm -rf " + dir).c_str()) != 0)
    std::printf("%s left behind\n", dir.c_str());
  return status;
}
