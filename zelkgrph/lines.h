// The data line of LINE and LOGLINE: points scaled by the values stored
// behind the data, drawn from whichever end is nearer the pen, with a
// symbol every r-th point counted from the first point in both directions.
#pragma once

#include <cstdint>

namespace zelk::graph {

struct LineAxes {
  bool logX = false, logY = false;
};
// The marker height MARKSIZE set, or the routine's own when it set none.
float markerHeight(float own);

void drawDataLine(const float* x, const float* y, int32_t n, int32_t increment, int32_t lineType,
                  int32_t symbol, LineAxes axes);

}  // namespace zelk::graph
