// Data lines. A value v on a linear coordinate lies at (v - first)/step plot
// units, on a logarithmic one at (log10 v - log10 first)/step, with first
// and step read behind the data (SCALE, SCALOG).
//
// Symbols fall on points 1, 1 + r, 1 + 2r, ... (r = |line type|): drawing
// forwards the counter starts at r; backwards, from point n, it starts at
// r + r (n - 1) div r - (n - 1), so the same points get them.
#include "lines.h"

#include <cmath>
#include <cstdlib>

#include "boundary.h"
#include "calls.h"
#include "drawing.h"
#include "scales.h"
#include "zelkgrph.h"

namespace zelk::graph {

void drawDataLine(const float* x, const float* y, int32_t n, int32_t increment, int32_t lineType,
                  int32_t symbol, LineAxes axes) {
  if (!x || !y || n < 1 || increment == 0) return;
  Without3d flat;
  const int64_t k = stride(increment), at = scaleIndex(n, increment);
  const float firstX = x[at], stepX = x[at + k], firstY = y[at], stepY = y[at + k];
  if (axes.logX && !(firstX > 0 && stepX > 0)) return;
  if (axes.logY && !(firstY > 0 && stepY > 0)) return;
  const float logFirstX = axes.logX ? std::log10(firstX) : 0;
  const float logFirstY = axes.logY ? std::log10(firstY) : 0;

  // Which end is nearer the pen, measured in the linear mapping.
  calls::Position pen = calls::where();
  auto distance = [&](int64_t i) {
    float u = (x[i] - firstX) / stepX, v = (y[i] - firstY) / stepY;
    return std::fmax(std::fabs(u - pen.x), std::fabs(v - pen.y));
  };
  const int64_t last = int64_t(n - 1) * k;
  const bool backwards = distance(0) > distance(last);

  const int64_t r = lineType == 0 ? 1 : std::llabs(int64_t(lineType));
  const bool symbolsOnly = lineType < 0;
  int64_t counter = backwards ? r + r * ((n - 1) / r) - (n - 1) : r;
  if (lineType == 0) counter = r + 1;
  const char mark = char(symbol);
  const float markHeight = markerHeight(library().lineSymbols.height);
  int32_t penCode = 3, symbolCode = -1;  // the first point: pen up

  for (int64_t j = 0; j < n; ++j) {
    const int64_t i = (backwards ? n - 1 - j : j) * k;
    float u, v;
    if (axes.logX) {
      if (!(x[i] > 0)) return;
      u = (std::log10(x[i]) - logFirstX) / stepX;
    } else {
      u = (x[i] - firstX) / stepX;
    }
    if (axes.logY) {
      if (!(y[i] > 0)) return;
      v = (std::log10(y[i]) - logFirstY) / stepY;
    } else {
      v = (y[i] - firstY) / stepY;
    }
    // A point that is not finite is left out and the line starts again
    // after it; the symbols stay on their points.
    const bool shown = std::isfinite(u) && std::isfinite(v);
    if (counter < r) {
      if (!symbolsOnly && shown) passThroughPlot(u, v, penCode, 0);
      ++counter;
    } else if (counter == r) {
      if (shown) calls::symbol(u, v, markHeight, &mark, library().lineSymbols.angle, symbolCode);
      counter = 1;
    } else {
      if (shown) passThroughPlot(u, v, penCode, 0);
      ++counter;
    }
    penCode = symbolsOnly || !shown ? 3 : 2;
    symbolCode = symbolsOnly || !shown ? -1 : -2;
  }
}

float markerHeight(float own) {
  const float h = library().state.markerHeight;
  return h > 0 ? h : own;
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t MARKSIZE(float height) try {
  if (!(height >= 0) || !std::isfinite(height)) return -1;
  library().state.markerHeight = height;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
