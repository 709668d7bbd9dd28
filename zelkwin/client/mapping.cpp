// Coordinate mapping.
#include "client/mapping.h"
#include "support/boundary.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "recording/recorder.h"
#include "recording/routines.h"

namespace zelk {
namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// A negative n gives no points, and x and y are then never read.
std::vector<surface::Point> mapPoints(WindowRecord& r, const float* x, const float* y, int32_t n) {
  std::vector<surface::Point> points(static_cast<size_t>(n > 0 ? n : 0));
  for (size_t i = 0; i < points.size(); ++i)
    points[i] = mapPoint(r, x[i] + r.penOriginX, y[i] + r.penOriginY);
  return points;
}

// Sends the unit vector of the angle through the device map and reads the angle back from the
// result. With a map of (1, 0, 0, -1), 90 degrees gives v = -1 and so 360 - 90 = 270.
float surfaceAngle(const WindowRecord& r, float degrees) {
  float t = degrees * kPi / 180.0f;
  // Most texts are upright on an unturned page: cos 0 and acos 1 are exact.
  const float c = t == 0 ? 1.0f : std::cos(t), s = t == 0 ? t : std::sin(t);
  float u = r.deviceMap[0] * c + r.deviceMap[1] * s;
  float v = r.deviceMap[2] * c + r.deviceMap[3] * s;
  // Rounding can carry u slightly past 1 or -1, where acos would give NaN. acos covers only 0 to
  // 180 degrees, so the sign of v picks the half turn.
  float a = u == 1.0f ? 0.0f : std::acos(std::clamp(u, -1.0f, 1.0f)) * 180.0f / kPi;
  return v < 0 ? 360.0f - a : a;
}

XY pointerToPlot(const WindowRecord& r, int32_t px, int32_t py) {
  // The small addend keeps the divisor from being 0 when the factor is 0.
  float k = r.factor * r.pixelsPerCm + 0.0000001f;
  return {((float(px) - r.originX) / r.scale - r.shiftX) / k,
          -((float(py) - r.originY) / r.scale - r.shiftY) / k};
}

void updatePageScale(WindowRecord& r) {
  // The longer side of the window decides: 400 by 200 pixels at factor 1 gives about 1/400. The
  // addend covers a window of no width or height.
  r.pageScale = lesser(1.0f / (r.windowX1 - r.windowX0 + 0.00001f),
                       1.0f / (r.windowY1 - r.windowY0 + 0.00001f)) /
                r.factor;
}

void setClipRectangle(WindowRecord& r) {
  r.boundsFrozen = 1;
  if (r.clipRegion) {
    surface::deleteObject(r.clipRegion);
    r.clipRegion = 0;
  }
  XY a = pageToSurface(r, {r.plotOriginX, r.plotOriginY});
  XY b = pageToSurface(
      r, {r.windowX1 - r.windowX0 + r.plotOriginX, r.windowY1 - r.windowY0 + r.plotOriginY});
  // The device map may turn or mirror the page, so the mapped corners have to be sorted.
  float x0 = lesser(a.x, b.x), x1 = greater(a.x, b.x);
  float y0 = lesser(a.y, b.y), y1 = greater(a.y, b.y);
  // growExtent clamps to these limits, so they take in the bounds gathered so far as well as the
  // new rectangle.
  r.boundsLimitMinX = lesser(x0, r.boundsMinX);
  r.boundsLimitMaxX = greater(x1, r.boundsMaxX);
  r.boundsLimitMinY = lesser(y0, r.boundsMinY);
  r.boundsLimitMaxY = greater(y1, r.boundsMaxY);
  r.clipRegion = surface::createRectRegion(
      truncToInt(greater(x0, 0.0f)), truncToInt(greater(y0, 0.0f)),
      truncToInt(lesser(x1, float(r.clientWidth))), truncToInt(lesser(y1, float(r.clientHeight))));
  r.clipSelectResult = int32_t(surfaceOf(r).select(r.clipRegion));
  r.boundsFrozen = 0;
}

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void FACTOR(float f) try {
  RecordedCall<kFactor> call(f);
  WindowRecord* r = call.record();
  if (!r) return;
  r->factor = f;
  updatePageScale(*r);
}
ZELK_BOUNDARY()

ZELK_API void OFFSET(float xOffset, float xFactor, float yOffset, float yFactor) try {
  RecordedCall<kOffset> call(xOffset, xFactor, yOffset, yFactor);
  WindowRecord* r = call.record();
  if (!r) return;
  // Used by PLOT for pen codes above 3: with offset 10 and factor 2, x = 14 becomes (14 - 10) / 2
  // = 2.
  r->offsetX = xOffset;
  r->offsetScaleX = xFactor;
  r->offsetY = yOffset;
  r->offsetScaleY = yFactor;
}
ZELK_BOUNDARY()

ZELK_API void WINDOW(float x0, float y0, float x1, float y1) try {
  RecordedCall<kWindow> call(x0, y0, x1, y1);
  WindowRecord* r = call.record();
  if (!r) return;
  // The factor in force now is built in: x1 = 10 at factor 0.5 and 40 pixels per cm is stored as
  // 200, and a later FACTOR leaves it so.
  r->windowX0 = x0 * r->factor * r->pixelsPerCm;
  r->windowY0 = y0 * r->factor * r->pixelsPerCm;
  r->windowX1 = x1 * r->factor * r->pixelsPerCm;
  r->windowY1 = y1 * r->factor * r->pixelsPerCm;
  updatePageScale(*r);
  setClipRectangle(*r);
}
ZELK_BOUNDARY()

ZELK_API void SETORIG(float x, float y, float unused) try {
  RecordedCall<kSetOrig> call(x, y, unused);
  WindowRecord* r = call.record();
  if (!r) return;
  // Unlike the window corners, the origin does not depend on the factor.
  r->plotOriginX = x * r->pixelsPerCm;
  r->plotOriginY = y * r->pixelsPerCm;
  setClipRectangle(*r);
}
ZELK_BOUNDARY()

ZELK_API void VIEW3D(float a1, float a2, float a3, float a4, float a5, float a6) try {
  RecordedCall<kView3d> call(a1, a2, a3, a4, a5, a6);
  WindowRecord* r = call.record();
  if (!r) return;
  const float m[6] = {a1, a2, a3, a4, a5, a6};
  for (int i = 0; i < 6; ++i) r->viewMap[i] = m[i];
}
ZELK_BOUNDARY()

ZELK_API void WHERE(float* x, float* y, float* f) try {
  // Only reads the state, so it makes no RecordedCall and works without a current record.
  const WindowRecord* r = currentRecord();
  if (x) *x = r ? r->penX - r->penOriginX : 0.0f;
  if (y) *y = r ? r->penY - r->penOriginY : 0.0f;
  if (f) *f = r ? r->factor : 1.0f;
}
ZELK_BOUNDARY()

}  // extern "C"
