// The routines' side of the mapping: the page scale and clip rectangle that
// FACTOR, OFFSET, WINDOW, SETORIG and VIEW3D set, runs of client points, text
// angles and the pointer back to plot units. The arithmetic is in
// window/point_map.h.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/windowrecord.h"
#include "surface/surface.h"
#include "window/point_map.h"

namespace zelk {

// n points of a client's arrays, with the pen origin added, through the
// whole mapping.
std::vector<surface::Point> mapPoints(WindowRecord& r, const float* x, const float* y, int32_t n);

// A text angle in degrees (counter-clockwise) to the surface's angle.
float surfaceAngle(const WindowRecord& r, float degrees);

// A surface pixel of a window back to plot units, taking the device map as
// the screen's (1, 0, 0, -1).
XY pointerToPlot(const WindowRecord& r, int32_t px, int32_t py);

void updatePageScale(WindowRecord& r);
// Bounds limits and the clip region after WINDOW and SETORIG.
void setClipRectangle(WindowRecord& r);

}  // namespace zelk
