// Error bars through the scale stored behind the data (SCALE, SCALOG): a
// value v on a linear coordinate lies at (v - first)/step plot units, on a
// logarithmic one at (log10 v - log10 first)/step. The bar of point i runs
// from v_i - lower_i to v_i + upper_i along its coordinate, with a cap of
// the given width across each end. On a logarithmic coordinate an end at
// or below 0 lies nowhere: the bar then runs from the point to the other end
// and that end has no cap.
#include <cmath>
#include <cstdint>
#include <utility>

#include "boundary.h"
#include "calls.h"
#include "drawing.h"
#include "scales.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

struct Coordinate {
  float first, step;
  bool log;
  float logFirst = 0;

  bool usable() const {
    return std::isfinite(first) && std::isfinite(step) && step != 0 && (!log || first > 0);
  }
  // Plot units of a value; NaN where it lies nowhere.
  float at(float v) const {
    if (!log) return (v - first) / step;
    return v > 0 ? (std::log10(v) - logFirst) / step : NAN;
  }
};

int32_t drawErrorBars(const float* x, const float* y, const float* lower, const float* upper,
                      int32_t n, int32_t increment, float cap, int32_t logType, bool vertical) {
  if (!x || !y || !lower || n < 1 || increment == 0) return -1;
  const int64_t k = stride(increment), at = scaleIndex(n, increment);
  Coordinate cx{x[at], x[at + k], logType == 0 || logType == -1};
  Coordinate cy{y[at], y[at + k], logType == 0 || logType == 1};
  if (!cx.usable() || !cy.usable()) return -1;
  if (cx.log) cx.logFirst = std::log10(cx.first);
  if (cy.log) cy.logFirst = std::log10(cy.first);
  Without3d flat;
  const float halfCap = cap > 0 && std::isfinite(cap) ? cap / 2 : 0;
  const Coordinate& along = vertical ? cy : cx;
  // A point at (a, b): a along the bar, b across it.
  auto point = [&](float a, float b) { return vertical ? Point{b, a} : Point{a, b}; };
  auto line = [&](Point p, Point q) {
    passThroughPlot(p.x, p.y, 3, 0);
    passThroughPlot(q.x, q.y, 2, 0);
  };
  for (int64_t j = 0; j < n; ++j) {
    const int64_t i = j * k;
    const float lo = lower[i], hi = upper ? upper[i] : lower[i];
    if (!(lo >= 0) || !(hi >= 0) || !std::isfinite(lo) || !std::isfinite(hi)) continue;
    const float v = vertical ? y[i] : x[i];
    const float across = vertical ? cx.at(x[i]) : cy.at(y[i]);
    const float centre = along.at(v);
    if (!std::isfinite(across) || !std::isfinite(centre)) continue;
    const float a0 = along.at(v - lo), a1 = along.at(v + hi);
    const bool end0 = std::isfinite(a0), end1 = std::isfinite(a1);
    if (!end0 && !end1) continue;
    line(point(end0 ? a0 : centre, across), point(end1 ? a1 : centre, across));
    if (halfCap > 0)
      for (const auto& [shown, a] : {std::pair{end0, a0}, std::pair{end1, a1}})
        if (shown) line(point(a, across - halfCap), point(a, across + halfCap));
  }
  return 0;
}

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t ERRBARY(const float* x, const float* y, const float* lower, const float* upper,
                             int32_t n, int32_t increment, float cap, int32_t logType) try {
  return drawErrorBars(x, y, lower, upper, n, increment, cap, logType, true);
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t ERRBARX(const float* x, const float* y, const float* lower, const float* upper,
                             int32_t n, int32_t increment, float cap, int32_t logType) try {
  return drawErrorBars(x, y, lower, upper, n, increment, cap, logType, false);
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
