// Grid lines. A tick at distance a along the axis from (x, y) in the
// direction (c, s) lies at P = (x + a c, y + a s); its grid line runs to
// P + g n, with n = (-s, c) the axis's left normal and g = -side x the grid
// length, so it crosses the frame on the side away from the labels.
#include "grid_lines.h"

#include <cmath>

#include "boundary.h"
#include "calls.h"
#include "drawing.h"
#include "zelkgrph.h"

namespace zelk::graph {

bool gridWanted() {
  const float l = library().state.gridLength;
  return l > 0 && std::isfinite(l);
}

void drawGridLines(float x, float y, float c, float s, float side, const std::vector<double>& along,
                   Point end) {
  if (!gridWanted() || along.empty()) return;
  GraphState& st = library().state;
  const int32_t pen = st.pen, style = st.styleMinusOne + 1, code = st.gridPen;
  const float phase = st.phase;
  const float g = -side * st.gridLength;
  applyPenCode(code);
  for (double a : along) {
    if (std::fabs(a) < 1e-6) continue;
    const Point p{float(x + a * c), float(y + a * s)};
    st.phase = 0;  // every line starts with a dash
    passThroughPlot(p.x, p.y, 3, code);
    passThroughPlot(p.x - g * s, p.y + g * c, 2, code);
  }
  calls::style(style);
  if (pen != st.pen) calls::newPen(pen);
  st.phase = phase;
  passThroughPlot(end.x, end.y, 3, 0);
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t AXISGRID(float length, int32_t ipen, int32_t minor) try {
  if (!(length >= 0) || !std::isfinite(length)) return -1;
  GraphState& st = library().state;
  st.gridLength = length;
  st.gridPen = ipen;
  st.gridMinor = minor != 0;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
