#include "boundary.h"

#include <cxxabi.h>

#include <limits>

#include "state.h"

namespace zelk::graph {

void routineFailed() {
  try {
    throw;
  } catch (const abi::__forced_unwind&) {
    throw;
  } catch (...) {
  }
  // Nothing the failed call left half done is trusted by the next one: the
  // stroke the buffered plotter holds, IOSIDE's line and its crossings.
  Library& lib = library();
  lib.strokes.segments.pendingPen = kNothingPending;
  lib.polygon.x = std::numeric_limits<float>::quiet_NaN();
  lib.polygon.crossings.clear();
}

}  // namespace zelk::graph
