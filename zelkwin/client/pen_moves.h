// The two steps everything that draws lines shares, in plot units with the
// pen origin already added.
#pragma once

#include <cstdint>

#include "protocol/windowrecord.h"

namespace zelk {

// To page pixels, kept in lastX, lastY; nothing drawn, bounds unchanged.
void moveTo(WindowRecord& r, float x, float y);
// A segment from (lastX, lastY) to the point with the current pen; both ends
// join the bounds, the end point is marked in the position window.
void drawTo(WindowRecord& r, float x, float y);

// The most pen-down PLOT records a replay hands over in one step.
constexpr int32_t kPlotRun = 64;
// A replay's PLOT(x, y, 2) calls in a row, xy holding x0 y0 x1 y1 ...: the
// same pixels, bounds and pen state as the calls one by one, in one step.
void replayPlotsDown(const float* xy, int32_t n);

}  // namespace zelk
