// The two steps everything that draws lines shares, in plot units with the
// pen origin already added.
#pragma once

#include "windowrecord.h"

namespace zelk {

// To page pixels, kept in lastX, lastY; nothing drawn, bounds unchanged.
void moveTo(WindowRecord& r, float x, float y);
// A segment from (lastX, lastY) to the point with the current pen; both ends
// join the bounds, the end point is marked in the position window.
void drawTo(WindowRecord& r, float x, float y);

}  // namespace zelk
