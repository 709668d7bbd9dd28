/*
 * Draws field data, depth curves and the legend with plot calls that act on a shared current pen,
 * position and line style. The data and the curves are drawn in whatever pen the caller has set,
 * while the legend picks a pen for each entry. Code that turns on dashes sets the style back to
 * solid, 1 wide, before it returns, since later lines would otherwise come out dashed.
 */
#include "lab_drawing.h"

#include <cmath>

#include "plotting.h"
#include "zelkwin.h"

namespace sondel {

namespace {

constexpr float kSolid = 1.0f, kDashed = 2.0f;
constexpr float kDepthSymbol = 0.12f;
constexpr float kDepthWidth = 1.0f;  // a wider pen draws solid whatever its style
constexpr float kLegendHeight = 0.28f, kLegendStep = 0.45f, kLegendSample = 0.8f;
constexpr float kLegendSymbol = 0.15f;
constexpr int32_t kRunSymbol = 5;

// Accepts the edges in either order, so a frame whose decades fall from left to right works too. A
// NaN is outside.
bool within(float v, float a, float b) {
  return v >= std::min(a, b) && v <= std::max(a, b);
}

}  // namespace

void observedPen() {
  COLOR(0, 128, 0);
}

void drawObserved(const Observed& d, const PlotFrame& rf, const PlotFrame& pf) {
  std::vector<float> t, rho, rhoErr, phase, phaseErr;
  for (size_t i = 0; i < d.size(); ++i) {
    const float p = float(d.period[i]);
    // The test for p > 0 comes first because log10 needs it, and its negated form drops NaN as
    // well. The decades of rf alone decide for both frames, so the two show the same points.
    if (!(p > 0) || !within(std::log10(p), rf.xd1, rf.xd2)) continue;
    t.push_back(p);
    rho.push_back(float(d.rho[i]));
    rhoErr.push_back(float(d.rhoError[i]));
    phase.push_back(float(d.phase[i]));
    phaseErr.push_back(float(d.phaseError[i]));
  }
  const int32_t np = int32_t(t.size()), symbols = -1, bars = -1, sym = kObservedSymbol;
  LOGPLT(&rf.x0, &rf.y0, &rf.xlen, &rf.ylen, &rf.xd1, &rf.xd2, &rf.yd1, &rf.yd2, t.data(),
         rho.data(), rhoErr.data(), &np, &symbols, &bars, &sym);
  LLGPLT(&pf.x0, &pf.y0, &pf.xlen, &pf.ylen, &pf.xd1, &pf.xd2, &pf.yd1, &pf.yd2, t.data(),
         phase.data(), phaseErr.data(), &np, &symbols, &bars, &sym);
}

void drawDepthCurve(const DepthCurve& c, const PlotFrame& f, bool marked) {
  const float top = f.y0 + f.ylen, right = f.x0 + f.xlen;
  STYLE(kDepthWidth, kDashed, 0);
  bool down = false;
  for (size_t i = 0; i < c.depth.size(); ++i) {
    // The edge values may fall as well as rise. With yd1 = 5 at the bottom and yd2 = 0 at the top,
    // a depth of 1000 m gives (3 - 5) / (0 - 5) = 0.4 of ylen above y0.
    const float x = f.x0 + (float(std::log10(c.rho[i])) - f.xd1) * f.xlen / (f.xd2 - f.xd1);
    const float y = f.y0 + (float(std::log10(c.depth[i])) - f.yd1) * f.ylen / (f.yd2 - f.yd1);
    // Written as a negated test so that a NaN coordinate counts as outside. Clearing down makes
    // the next point inside start a new stroke instead of joining across the gap.
    if (!(x >= f.x0 && x <= right && y >= f.y0 && y <= top)) {
      down = false;
      continue;
    }
    PLOT(x, y, down ? 2 : 3);
    down = true;
  }
  STYLE(1.0f, kSolid, 0);
  if (!marked) return;
  const char code = kObservedSymbol;
  // A second pass keeps the symbol calls from coming between the strokes of the line, and runs
  // once the style is solid again.
  for (size_t i = 0; i < c.depth.size(); ++i) {
    const float x = f.x0 + (float(std::log10(c.rho[i])) - f.xd1) * f.xlen / (f.xd2 - f.xd1);
    const float y = f.y0 + (float(std::log10(c.depth[i])) - f.yd1) * f.ylen / (f.yd2 - f.yd1);
    if (x >= f.x0 && x <= right && y >= f.y0 && y <= top)
      SYMBOL(x, y, kDepthSymbol, &code, 0.0f, -1);
  }
}

void drawLegend(float x, float top, const std::vector<LegendLine>& lines) {
  float y = top;
  for (const LegendLine& l : lines) {
    const float mid = y + kLegendHeight / 2;
    const char code = l.pen == kLegendObserved ? kObservedSymbol : char(kRunSymbol);
    if (l.pen == kLegendObserved) {
      observedPen();
      // A square with its error bar, as the data stand on the curves.
      PLOT(x + kLegendSample / 2, mid - kLegendHeight / 2, 3);
      PLOT(x + kLegendSample / 2, mid + kLegendHeight / 2, 2);
    } else if (l.pen == kLegendDepth) {
      NEWPEN(0);
      STYLE(kDepthWidth, kDashed, 0);
      PLOT(x, mid, 3);
      PLOT(x + kLegendSample, mid, 2);
      STYLE(1.0f, kSolid, 0);
    } else {
      NEWPEN(l.pen);
      PLOT(x, mid, 3);
      PLOT(x + kLegendSample, mid, 2);
    }
    if (l.pen != kLegendDepth) SYMBOL(x + kLegendSample / 2, mid, kLegendSymbol, &code, 0.0f, -1);
    NEWPEN(0);
    SYMBOL(x + kLegendSample + 0.25f, y, kLegendHeight, l.text.c_str(), 0.0f,
           int32_t(l.text.size()));
    y -= kLegendStep;
  }
  NEWPEN(0);
  STYLE(1.0f, kSolid, 0);
}

}  // namespace sondel
