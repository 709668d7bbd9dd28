// From plot units to page pixels to surface pixels, and the extent of what
// was drawn: the arithmetic on a record's numbers, which the routines set.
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

#include "protocol/windowrecord.h"
#include "support/numeric.h"
#include "surface/surface.h"
#include "surface/surface_handle.h"

namespace zelk {

struct XY {
  float x;
  float y;
};

// The numbers of the two mappings, read out of the record once: a run of
// points in which none of them changes maps with them held in registers. The
// record is packed: its arrays are read in place, never through pointers,
// which could be misaligned.
struct PointMap {
  float view[6];
  float factor, pixelsPerCm, plotOriginX, plotOriginY, windowX0, windowY0;
  float device[4];
  float shiftX, shiftY, scale, originX, originY;

  // One coordinate of each step, in this order: T is a float, or lanes of
  // floats that each take it the same way (always inlined, so wide lanes
  // never pass through a call built for narrower ones).
  template <class T>
  [[gnu::always_inline]] static T pageCoordinate(T a, T b, T c, T factor, T ppcm, T origin,
                                                 T window, T x, T y) {
    T x1 = a * x + b * y + c;
    return x1 * factor * ppcm + origin - window;
  }
  template <class T>
  [[gnu::always_inline]] static T surfaceCoordinate(T a, T b, T shift, T scale, T origin, T x,
                                                    T y) {
    return (a * x + b * y + shift) * scale + origin;
  }

  XY toPage(float x, float y) const {
    return {
        pageCoordinate(view[0], view[1], view[4], factor, pixelsPerCm, plotOriginX, windowX0, x, y),
        pageCoordinate(view[2], view[3], view[5], factor, pixelsPerCm, plotOriginY, windowY0, x,
                       y)};
  }
  XY toSurface(XY p) const {
    return {surfaceCoordinate(device[0], device[1], shiftX, scale, originX, p.x, p.y),
            surfaceCoordinate(device[2], device[3], shiftY, scale, originY, p.x, p.y)};
  }
};

inline PointMap pointMap(const WindowRecord& r) {
  return {{r.viewMap[0], r.viewMap[1], r.viewMap[2], r.viewMap[3], r.viewMap[4], r.viewMap[5]},
          r.factor,
          r.pixelsPerCm,
          r.plotOriginX,
          r.plotOriginY,
          r.windowX0,
          r.windowY0,
          {r.deviceMap[0], r.deviceMap[1], r.deviceMap[2], r.deviceMap[3]},
          r.shiftX,
          r.shiftY,
          r.scale,
          r.originX,
          r.originY};
}

inline XY toPage(const WindowRecord& r, float x, float y) {
  return pointMap(r).toPage(x, y);
}

inline XY pageToSurface(const WindowRecord& r, XY p) {
  return pointMap(r).toSurface(p);
}

// The drawn extent and its limits, in surface pixels.
struct Extent {
  float minX, minY, maxX, maxY;
  float limitMinX, limitMinY, limitMaxX, limitMaxY;

  // Grown by two surface points, point by point, each within the limits, as
  // a NaN must come out.
  void add(XY a, XY b) {
    auto low = [](float limit, float v, float w, float m) {
      return greater(limit, lesser(w, greater(limit, lesser(v, m))));
    };
    auto high = [](float limit, float v, float w, float m) {
      return lesser(limit, greater(w, lesser(limit, greater(v, m))));
    };
    minX = low(limitMinX, a.x, b.x, minX);
    minY = low(limitMinY, a.y, b.y, minY);
    maxX = high(limitMaxX, a.x, b.x, maxX);
    maxY = high(limitMaxY, a.y, b.y, maxY);
  }
};

inline Extent extentOf(const WindowRecord& r) {
  return {r.boundsMinX,      r.boundsMinY,      r.boundsMaxX,      r.boundsMaxY,
          r.boundsLimitMinX, r.boundsLimitMinY, r.boundsLimitMaxX, r.boundsLimitMaxY};
}

// Once a drawing has spread, nearly every point falls inside its extent: the
// extent is written only where it changes, so consecutive points do not wait
// on each other's stores.
inline void storeExtent(WindowRecord& r, const Extent& e) {
  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  if ((bits(e.minX) ^ bits(r.boundsMinX)) | (bits(e.minY) ^ bits(r.boundsMinY)) |
      (bits(e.maxX) ^ bits(r.boundsMaxX)) | (bits(e.maxY) ^ bits(r.boundsMaxY))) {
    r.boundsMinX = e.minX;
    r.boundsMinY = e.minY;
    r.boundsMaxX = e.maxX;
    r.boundsMaxY = e.maxY;
  }
}

// Grows the drawn extent by surface points, within its limits.
inline void addToBounds(WindowRecord& r, XY a, XY b) {
  if (r.boundsFrozen) return;
  Extent e = extentOf(r);
  e.add(a, b);
  storeExtent(r, e);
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

// The surface of a record: its dc, or the null surface when it has none.
inline surface::Surface& surfaceOf(const WindowRecord& r) {
  return r.dc ? *surface::fromHandle(r.dc) : surface::nullSurface();
}

}  // namespace zelk
