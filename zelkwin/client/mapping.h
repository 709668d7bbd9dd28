// From plot units to page pixels to surface pixels, the clip rectangle and
// the extent of what was drawn.
//
//   plane:   x1 = a1 x + a2 y + a5,  y1 = a3 x + a4 y + a6          (viewMap)
//   page:    X = x1 factor ppcm + plotOriginX - windowX0             (y up)
//            Y = y1 factor ppcm + plotOriginY - windowY0
//   surface: Xs = (a11 X + a12 Y + shiftX) scale + originX           (deviceMap)
//            Ys = (a21 X + a22 Y + shiftY) scale + originY
//
// All in floats, in this order; surface integers truncate toward zero.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "numeric.h"
#include "surface/surface.h"
#include "windowrecord.h"

namespace zelk {

struct XY {
  float x;
  float y;
};

// The record is packed: its arrays are read in place, never through pointers,
// which could be misaligned.
inline XY toPage(const WindowRecord& r, float x, float y) {
  float x1 = r.viewMap[0] * x + r.viewMap[1] * y + r.viewMap[4];
  float y1 = r.viewMap[2] * x + r.viewMap[3] * y + r.viewMap[5];
  return {x1 * r.factor * r.pixelsPerCm + r.plotOriginX - r.windowX0,
          y1 * r.factor * r.pixelsPerCm + r.plotOriginY - r.windowY0};
}

inline XY pageToSurface(const WindowRecord& r, XY p) {
  return {(r.deviceMap[0] * p.x + r.deviceMap[1] * p.y + r.shiftX) * r.scale + r.originX,
          (r.deviceMap[2] * p.x + r.deviceMap[3] * p.y + r.shiftY) * r.scale + r.originY};
}

// Grows the drawn extent by surface points, within its limits. Once a
// drawing has spread, nearly every point falls inside its extent: the extent
// is written only where it changes, so consecutive points do not wait on each
// other's stores.
inline void addToBounds(WindowRecord& r, XY a, XY b) {
  if (r.boundsFrozen) return;
  // Point by point, each within the limits, as a NaN must come out.
  auto low = [](float limit, float v, float w, float m) {
    return greater(limit, lesser(w, greater(limit, lesser(v, m))));
  };
  auto high = [](float limit, float v, float w, float m) {
    return lesser(limit, greater(w, lesser(limit, greater(v, m))));
  };
  const float minX = low(r.boundsLimitMinX, a.x, b.x, r.boundsMinX);
  const float minY = low(r.boundsLimitMinY, a.y, b.y, r.boundsMinY);
  const float maxX = high(r.boundsLimitMaxX, a.x, b.x, r.boundsMaxX);
  const float maxY = high(r.boundsLimitMaxY, a.y, b.y, r.boundsMaxY);
  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  if ((bits(minX) ^ bits(r.boundsMinX)) | (bits(minY) ^ bits(r.boundsMinY)) |
      (bits(maxX) ^ bits(r.boundsMaxX)) | (bits(maxY) ^ bits(r.boundsMaxY))) {
    r.boundsMinX = minX;
    r.boundsMinY = minY;
    r.boundsMaxX = maxX;
    r.boundsMaxY = maxY;
  }
}
inline void addToBounds(WindowRecord& r, XY s) {
  addToBounds(r, s, s);  // the second pass of a point changes nothing
}

inline surface::Point truncated(XY s) {
  return {truncToInt(s.x), truncToInt(s.y)};
}

// The whole mapping of a plot point (pen origin already added), into the
// bounds, truncated.
inline surface::Point mapPoint(WindowRecord& r, float x, float y) {
  XY s = pageToSurface(r, toPage(r, x, y));
  addToBounds(r, s);
  return truncated(s);
}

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

// The surface of a record: its dc, or the null surface when it has none.
inline surface::Surface& surfaceOf(const WindowRecord& r) {
  return r.dc ? *r.dc : surface::nullSurface();
}

}  // namespace zelk
