// Grid lines across a frame from an axis's ticks, as AXISGRID sets them:
// drawn after the axis in the grid's pen code, away from the labels' side.
#pragma once

#include <vector>

#include "state.h"

namespace zelk::graph {

// Whether AXISGRID has switched grid lines on.
bool gridWanted();

// Grid lines from the ticks at the given distances along the axis from
// (x, y) in the direction (c, s); side is the labels' side (1 left, -1
// right). The line at the axis's start is left out: another axis of the
// frame stands there. Afterwards the pen and style the library last set,
// the dash phase and the pen's place (end) are as they were.
void drawGridLines(float x, float y, float c, float s, float side, const std::vector<double>& along,
                   Point end);

}  // namespace zelk::graph
