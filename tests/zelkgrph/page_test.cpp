// A page of graphs drawn through the real shell: linear axes with scaled
// data, a log-log frame, data lines in solid and software-dashed level
// pens. The page is kept as a picture in the build's artefacts; the replay
// gives the live pixels and the dashes keep their rhythm over the vertices.
#include <cmath>

#include "calls.h"
#include "drawing.h"
#include "page_fixture.h"
#include "zelkgrph.h"

namespace zelk::menu::test {
namespace {

using zelk::graph::applyPenCode;
using zelk::graph::passThroughPlot;

// A polyline in a level pen code, through the library's plotter.
void levelLine(int32_t code, const std::vector<float>& x, const std::vector<float>& y) {
  applyPenCode(code);
  for (size_t i = 0; i < x.size(); ++i) passThroughPlot(x[i], y[i], i == 0 ? 3 : 2, code);
}

void drawPage() {
  SETAXIS(0.35f, 0.45f, 0.25f, 0.25f, -1);

  // Linear frame: time against amplitude, both scaled by SCALE.
  const int n = 40;
  std::vector<float> t(n + 2), ab(2 * n + 2);
  for (int i = 0; i < n; ++i) {
    t[size_t(i)] = 250.0f * float(i);
    ab[size_t(i)] = 30 + 25 * std::sin(float(i) * 0.3f);
    ab[size_t(n + i)] = 35 + 18 * std::cos(float(i) * 0.22f);
  }
  SCALE(t.data(), 12, n, 1);
  SCALE(ab.data(), 9, 2 * n, 1);  // one scale for both curves
  std::vector<float> a(ab.begin(), ab.begin() + n), b(ab.begin() + n, ab.end() - 2);
  for (auto* curve : {&a, &b}) {
    curve->push_back(ab[2 * n]);
    curve->push_back(ab[2 * n + 1]);
  }

  NEWPEN(0);
  PLOT(2.5f, 3, -3);
  AXIS(0, 0, "Time (ms)", -9, 12, 0, t[n], t[n + 1]);
  AXIS(0, 0, "Amplitude", 9, 9, 90, a[n], a[n + 1]);
  NEWPEN(4);
  LINE(t.data(), a.data(), n, 1, 4, 1);  // solid, a square on every 4th point
  // The second curve in a software-dashed level pen: pen 1, 2 wide.
  std::vector<float> u, v;
  for (int i = 0; i < n; ++i) {
    u.push_back((t[size_t(i)] - t[n]) / t[n + 1]);
    v.push_back((b[size_t(i)] - b[n]) / b[n + 1]);
  }
  levelLine(-102, u, v);
  applyPenCode(1);

  // Log-log frame: five decades of period across, four of resistivity up.
  PLOT(15, 0, -3);
  NEWPEN(0);
  LGAXS(0, 0, "Period (s)", -10, 10, 0, 0.001f, 0.5f);
  LGAXS(0, 0, "Resistivity (Ohm m)", 19, 9, 90, 1, 4.0f / 9);
  const int m = 25;
  std::vector<float> p(m + 2), rho(m + 2), rho2(m + 2);
  for (int i = 0; i < m; ++i) {
    p[size_t(i)] = 0.001f * std::pow(10.0f, 5.0f * float(i) / float(m - 1));
    rho[size_t(i)] = 30 * std::pow(p[size_t(i)] + 0.002f, 0.4f) + 4;
    rho2[size_t(i)] = 3000 / (1 + 2 * std::sqrt(p[size_t(i)]));
  }
  p[m] = 0.001f, p[m + 1] = 0.5f;
  rho[m] = 1, rho[m + 1] = 4.0f / 9;
  NEWPEN(12);
  LOGLINE(p.data(), rho.data(), m, 1, 3, 4, 0);  // solid, a cross on every 3rd point
  std::vector<float> lx, ly;
  for (int i = 0; i < m; ++i) {
    lx.push_back((std::log10(p[size_t(i)]) + 3) / 0.5f);
    ly.push_back(std::log10(rho2[size_t(i)]) / (4.0f / 9));
  }
  levelLine(-201, lx, ly);  // dashed, pen 2
  applyPenCode(1);
  PLOT(-17.5f, -3, -3);
  NEWPEN(0);
  SYMBOL(2.5f, 17.5f, 0.6f, "Graph library page", 0, 18);
}

// Paper or ink at each pixel of a row from x0 to x1: the number of ink runs.
int inkRuns(const QImage& image, int y, int x0, int x1) {
  int runs = 0;
  bool ink = false;
  for (int x = x0; x <= x1; ++x) {
    bool now = qGray(image.pixel(x, y)) < 200;
    if (now && !ink) ++runs;
    ink = now;
  }
  return runs;
}

TEST_F(GraphPageTest, PageOfLinearAndLogarithmicGraphs) {
  PLOTS(1, "Graphs", 6, 0, 0, 1, 1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  drawPage();
  // A dashed zigzag and a straight dashed line, four times enlarged: the
  // pattern runs on over the vertices.
  FACTOR(4);
  std::vector<float> zx, zy;
  for (int i = 0; i <= 12; ++i) {
    zx.push_back(0.625f + 0.125f * float(i));
    zy.push_back(3.6f + (i % 2 ? 0.075f : 0));
  }
  levelLine(-100, zx, zy);
  std::vector<float> hx = {0.625f, 2.125f}, hy = {3.875f, 3.875f};
  levelLine(-100, hx, hy);
  FACTOR(1);
  const auto [live, replayed] = keepPage(w, "graph_page");
  // The dashed lines enlarged, to look at the dashes over the vertices.
  keepCrop(live, w->record(), 2, 16, 7, 2, 3, "graph_page_dashes");
  EXPECT_TRUE(live == replayed);

  // The straight dashed line: 6 cm of 4 x 0.1112 cm periods, one dash each.
  WindowRecord* r = w->record();
  const float ppc = r->pixelsPerCm;
  const int y = int(float(r->clientHeight) - 15.5f * ppc);
  int runs = 0;
  for (int dy = -1; dy <= 1; ++dy)
    runs = std::max(runs, inkRuns(live, y + dy, int(2.6f * ppc), int(8.4f * ppc)));
  EXPECT_NEAR(runs, 5.8 / (4 * 0.1112), 1.5);
  WENDPLOT(1);
}

TEST_F(GraphPageTest, AFillReachesTheWindowAndItsReplay) {
  PLOTS(1, "Fill", 4, 0, 0, 1, 1);
  TMyWindow* w = plotWindow(1);
  ASSERT_NE(w, nullptr);
  SETFILLPAT(1, 4, -1);
  const float x[] = {2, 6, 6, 2}, y[] = {2, 2, 5, 5};
  zelk::graph::calls::fill(x, y, 4);
  const QImage live = w->image().copy();
  w->repaintDrawing();
  const QImage replayed = w->image().copy();
  WindowRecord* r = w->record();
  // Inside the square everything is filled; beside it nothing is.
  const int inside = pixelsIn(live, r, 2.5f, 2.5f, 5.5f, 4.5f, ink);
  EXPECT_GT(inside, 0);
  EXPECT_EQ(inside, pixelsIn(live, r, 2.5f, 2.5f, 5.5f, 4.5f, [](QRgb) { return true; }));
  EXPECT_EQ(pixelsIn(live, r, 7, 2, 9, 5, ink), 0);
  EXPECT_TRUE(live == replayed);
  WENDPLOT(1);
}

}  // namespace
}  // namespace zelk::menu::test
