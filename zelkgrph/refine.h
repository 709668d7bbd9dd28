// Grid refinement shared by the refined contours and surfaces.
#pragma once

#include "grid.h"

namespace zelk::graph {

// Doubles the first nx x ny nodes of g in place into (2 nx - 1) x (2 ny - 1)
// nodes; g.rows must hold 2 nx - 1 and g's storage 2 ny - 1 columns.
void doubleGrid(const WorkGrid& g, int32_t nx, int32_t ny);

}  // namespace zelk::graph
