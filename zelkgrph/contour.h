// The contour maps: the core that CONTOUR and CONTOURD share, and the
// segment smoothing as a pure function.
#pragma once

#include <cstdint>
#include <vector>

#include "contour_trace.h"
#include "grid.h"

namespace zelk::graph {

struct LevelTable {
  const float* values;
  const int32_t* decimals;
  const int32_t* pens;
  int32_t count;
};

// Contours grid g placed with its first node at (xmin, ymin) and its last
// at (xmax, ymax).
void contourGrid(const GridView& g, float xmin, float ymin, float xmax, float ymax,
                 const LevelTable& levels, float height, int32_t smoothing);

// The steps of levels traced on the workers and not yet drawn kept at most
// (tests; 0: the default).
void setKeptStepBudget(int64_t steps);

// The segment p2..p3 as m points of a cubic through both, its slopes at the
// ends set by the neighbouring segments p1..p2 and p3..p4.
void smoothSegment(Point p1, Point p2, Point p3, Point p4, int32_t m, std::vector<Point>& out);

}  // namespace zelk::graph
