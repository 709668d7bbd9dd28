// The horizon walk of the surfaces.
//
// A node that starts a piece is seen from above when its row is at or above
// the upper horizon U of its column (U becomes the row, and L too while it
// is -1), from below at or below the lower horizon L (L becomes the row),
// and is hidden between them. From there to the next node the row advances
// by (r - r') / |c - c'| per column and is rounded; where the state changes
// between two columns the line is drawn to, or resumed from, the horizon it
// passes, so that visible pieces end on the outline drawn so far. Hidden
// steps move the pen and leave the horizons alone; a step whose level has no
// pen draws nothing but still moves the horizons.
#include "surface_trace.h"

#include <cstdlib>

namespace zelk::graph {

HorizonTracer::HorizonTracer(int32_t* ihor, TracePens pens, const RasterMap& map)
    : hor_(ihor, map.columns),
      rows_(map.rows),
      pens_(pens),
      seg_(library().strokes.segments),
      map_(map),
      plotter_(plotter()),
      plotRoutine_(plotter_.plotRoutine()),
      penLost_(library().strokes.penLost),
      colours_(library().surface.levelCount > 0 || library().surface.firstColour != -1) {
  begin();
}

void HorizonTracer::walkOn(RasterCell b, float value) {
  const RasterCell a = last_;
  const int32_t d = b.column - a.column;
  if (d < -1 || d > 1) return walkAcross(b, value);
  state_ = step(b.column, b.row, value, a.column, a.row, state_);
  // The next node's segment runs in another direction: its own stroke.
  flushPending();
}

void HorizonTracer::walkAcross(RasterCell b, float value) {
  const RasterCell a = last_;
  const int32_t n = std::abs(b.column - a.column);
  const int32_t sigma = b.column > a.column ? 1 : -1;
  const float rowStep = float(b.row - a.row) / float(n);
  const float valueStep = (value - value_) / float(n);
  int32_t rPrev = a.row, sPrev = state_;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t c = a.column + k * sigma;
    const int32_t rho = k == n ? b.row : int32_t(float(a.row) + rowStep * float(k) + 0.5f);
    const float v = k == n ? value : value_ + valueStep * float(k);
    sPrev = step(c, rho, v, c - sigma, rPrev, sPrev);
    rPrev = rho;
  }
  state_ = sPrev;
  flushPending();
}

}  // namespace zelk::graph
