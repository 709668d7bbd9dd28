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
      map_(map) {
  begin();
}

void HorizonTracer::walkTo(RasterCell b, float value) {
  const RasterCell a = last_;
  const int32_t n = a.column == b.column ? 1 : std::abs(b.column - a.column);
  const int32_t sigma = b.column > a.column ? 1 : (b.column < a.column ? -1 : 0);
  // Only the columns before the last are interpolated.
  const float rowStep = n > 1 ? float(b.row - a.row) / float(n) : 0;
  const float valueStep = n > 1 ? (value - value_) / float(n) : 0;
  int32_t rPrev = a.row, sPrev = state_;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t c = a.column + k * sigma;
    const int32_t rho = k == n ? b.row : int32_t(float(a.row) + rowStep * float(k) + 0.5f);
    const float v = k == n ? value : value_ + valueStep * float(k);
    int32_t& U = hor_.upper(c);
    int32_t& L = hor_.lower(c);
    const int32_t left = c - sigma;
    const int32_t state = horizonState(rho, U, L);
    crossHorizons({c, rho, state, U, L, left, hor_.upper(left), hor_.lower(left)}, rPrev, sPrev,
                  [this](int32_t column, int32_t row, int32_t pen) { plot(column, row, pen); });
    if (state == 1) {
      U = rho;
      if (L == -1) L = rho;
    } else if (state == -1) {
      L = rho;
    }
    seg_.requestedPen = penOf(state, v);
    plot(c, rho, state != 0 ? 2 : 3);
    rPrev = rho;
    sPrev = state;
  }
  state_ = sPrev;
  // The next node's segment runs in another direction: its own stroke.
  flushPending();
}

}  // namespace zelk::graph
