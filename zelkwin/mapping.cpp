// Coordinate mapping and device set-up.
#include "mapping.h"

#include <algorithm>
#include <cmath>

#include "fonts.h"
#include "pens.h"
#include "platform.h"
#include "recorder.h"
#include "routines.h"

namespace zelk {
namespace {

constexpr float kScreenInches = 9.5f;  // the screen is taken as 9.5 inches wide
constexpr float kCmPerInch = 2.54f;
constexpr float kBoundsStart = 1e11f;  // 99999997952 as a float
constexpr float kBoundsLimit = 10000.0f;
constexpr float kPi = 3.14159265358979f;

// Starting from these extremes, the first WINDOW takes its bounds limits from the clip rectangle
// alone, because 1e11 loses to x0 in lesser and -1e11 loses to x1 in greater.
void startBounds(WindowRecord& r) {
  r.boundsMinX = r.boundsMinY = kBoundsStart;
  r.boundsMaxX = r.boundsMaxY = -kBoundsStart;
  r.boundsLimitMinX = 0;
  r.boundsLimitMaxX = kBoundsLimit;
  r.boundsLimitMinY = 0;
  r.boundsLimitMaxY = kBoundsLimit;
}

// r->scale is not a factor here; it is the stored result, so a change to one of the four needs a
// new call.
float product(const WindowRecord& r) {
  return r.printScale * r.autoScale * r.userScale * r.extraScale;
}

// Holds recording off while a set-up routine runs.
class RecordingOff {
 public:
  explicit RecordingOff(WindowRecord* r) : r_(r), saved_(r->recording) { r->recording = 0; }
  // Runs after the last statement of the routine, so the whole set-up stays unrecorded, whatever
  // the recording value was before.
  ~RecordingOff() { r_->recording = saved_; }

 private:
  WindowRecord* r_;
  int32_t saved_;
};

}  // namespace

// Widens the drawn extent to take in a surface point, held within the limits. With limits 0 to
// 10000, points at x = 250 and x = 12000 leave a minimum of 250 and a maximum of 10000.
void addToBounds(WindowRecord& r, XY s) {
  if (r.boundsFrozen) return;
  r.boundsMinX = greater(r.boundsLimitMinX, lesser(s.x, r.boundsMinX));
  r.boundsMinY = greater(r.boundsLimitMinY, lesser(s.y, r.boundsMinY));
  r.boundsMaxX = lesser(r.boundsLimitMaxX, greater(s.x, r.boundsMaxX));
  r.boundsMaxY = lesser(r.boundsLimitMaxY, greater(s.y, r.boundsMaxY));
}

// Maps n points after adding the pen origin to each. A zero or negative n gives an empty vector,
// and then x and y are not read.
std::vector<surface::Point> mapPoints(WindowRecord& r, const float* x, const float* y, int32_t n) {
  std::vector<surface::Point> points(static_cast<size_t>(n > 0 ? n : 0));
  for (size_t i = 0; i < points.size(); ++i)
    points[i] = mapPoint(r, x[i] + r.penOriginX, y[i] + r.penOriginY);
  return points;
}

// Turns a plot direction into an angle on the surface by mapping its unit vector. With the map {1,
// 0, 0, -1}, 30 degrees gives u = 0.866 and v = -0.5; acos gives 30, and the negative v makes it
// 330.
float surfaceAngle(const WindowRecord& r, float degrees) {
  float t = degrees * kPi / 180.0f;
  float u = r.deviceMap[0] * std::cos(t) + r.deviceMap[1] * std::sin(t);
  float v = r.deviceMap[2] * std::cos(t) + r.deviceMap[3] * std::sin(t);
  // Rounding can push u just past 1, where acos would return NaN, so it is clamped first.
  float a = std::acos(std::clamp(u, -1.0f, 1.0f)) * 180.0f / kPi;
  return v < 0 ? 360.0f - a : a;
}

// Undoes the device map's origin, scale and shift, with y turned over. With originY 600, scale 2,
// no shift and 40 pixels per cm, py = 520 gives -80 / 2 = -40, then -(-40) / 40 = 1. The scale
// must not be zero.
XY pointerToPlot(const WindowRecord& r, int32_t px, int32_t py) {
  // The small term keeps the divisor from being zero when factor or pixelsPerCm is zero.
  float k = r.factor * r.pixelsPerCm + 0.0000001f;
  return {((float(px) - r.originX) / r.scale - r.shiftX) / k,
          -((float(py) - r.originY) / r.scale - r.shiftY) / k};
}

void updatePageScale(WindowRecord& r) {
  // The longer side decides: an 800 by 400 window at factor 1 gives lesser(1/800, 1/400) =
  // 0.00125. The added 0.00001 avoids dividing by zero for a window without extent.
  r.pageScale = lesser(1.0f / (r.windowX1 - r.windowX0 + 0.00001f),
                       1.0f / (r.windowY1 - r.windowY0 + 0.00001f)) /
                r.factor;
}

// Rebuilds the clip region from the window's size and the plot origin, so it has to run after
// either changes.
void setClipRectangle(WindowRecord& r) {
  // While this is set, addToBounds ignores points, so working out the clip cannot count as
  // drawing.
  r.boundsFrozen = 1;
  if (r.clipRegion) {
    surface::deleteObject(r.clipRegion);
    r.clipRegion = 0;
  }
  // The window gives only its size and the plot origin its place: x from 100 to 900 with an origin
  // of 50 becomes 50 to 850.
  XY a = pageToSurface(r, {r.plotOriginX, r.plotOriginY});
  XY b = pageToSurface(
      r, {r.windowX1 - r.windowX0 + r.plotOriginX, r.windowY1 - r.windowY0 + r.plotOriginY});
  // The corners are sorted because the map may turn an axis over; with y reversed, a.y is the
  // larger one.
  float x0 = lesser(a.x, b.x), x1 = greater(a.x, b.x);
  float y0 = lesser(a.y, b.y), y1 = greater(a.y, b.y);
  // The limits also take in what is already drawn: a clip starting at 100 with a drawn minimum of
  // 40 gives 40, so a smaller window does not shrink the recorded extent.
  r.boundsLimitMinX = lesser(x0, r.boundsMinX);
  r.boundsLimitMaxX = greater(x1, r.boundsMaxX);
  r.boundsLimitMinY = lesser(y0, r.boundsMinY);
  r.boundsLimitMaxY = greater(y1, r.boundsMaxY);
  // The region, unlike the limits, is cut to the client area: a right edge of 1200 in a client 800
  // wide becomes 800.
  r.clipRegion = surface::createRectRegion(
      truncToInt(greater(x0, 0.0f)), truncToInt(greater(y0, 0.0f)),
      truncToInt(lesser(x1, float(r.clientWidth))), truncToInt(lesser(y1, float(r.clientHeight))));
  r.clipSelectResult = int32_t(surfaceOf(r).select(r.clipRegion));
  r.boundsFrozen = 0;
}

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void FACTOR(float f) {
  RecordedCall<kFactor> call(f);
  WindowRecord* r = call.record();
  if (!r) return;
  r->factor = f;
  // The window corners keep the pixel values made with the earlier factor until the next WINDOW;
  // only the page scale follows at once.
  updatePageScale(*r);
}

ZELK_API void OFFSET(float xOffset, float xFactor, float yOffset, float yFactor) {
  RecordedCall<kOffset> call(xOffset, xFactor, yOffset, yFactor);
  WindowRecord* r = call.record();
  if (!r) return;
  r->offsetX = xOffset;
  r->offsetScaleX = xFactor;
  r->offsetY = yOffset;
  r->offsetScaleY = yFactor;
}

ZELK_API void WINDOW(float x0, float y0, float x1, float y1) {
  RecordedCall<kWindow> call(x0, y0, x1, y1);
  WindowRecord* r = call.record();
  if (!r) return;
  // Corners come in cm and are stored in pixels: 30 at factor 1 and 40 pixels per cm is 1200.
  r->windowX0 = x0 * r->factor * r->pixelsPerCm;
  r->windowY0 = y0 * r->factor * r->pixelsPerCm;
  r->windowX1 = x1 * r->factor * r->pixelsPerCm;
  r->windowY1 = y1 * r->factor * r->pixelsPerCm;
  // Both calls read the corners, so they follow the four assignments.
  updatePageScale(*r);
  setClipRectangle(*r);
}

ZELK_API void SETORIG(float x, float y, float unused) {
  RecordedCall<kSetOrig> call(x, y, unused);
  WindowRecord* r = call.record();
  if (!r) return;
  // Unlike the window corners, the origin ignores factor: 2 at 40 pixels per cm is 80 at each
  // factor.
  r->plotOriginX = x * r->pixelsPerCm;
  r->plotOriginY = y * r->pixelsPerCm;
  setClipRectangle(*r);
}

ZELK_API void VIEW3D(float a1, float a2, float a3, float a4, float a5, float a6) {
  RecordedCall<kView3d> call(a1, a2, a3, a4, a5, a6);
  WindowRecord* r = call.record();
  if (!r) return;
  const float m[6] = {a1, a2, a3, a4, a5, a6};
  for (int i = 0; i < 6; ++i) r->viewMap[i] = m[i];
}

// Gives the pen position without the pen origin, so that a routine adding the origin lands on the
// same spot: a pen at 5 with origin 2 gives 3. NUMBER relies on this for 999. Without a current
// record the answer is 0, 0 and factor 1.
ZELK_API void WHERE(float* x, float* y, float* f) {
  const WindowRecord* r = currentRecord();
  if (x) *x = r ? r->penX - r->penOriginX : 0.0f;
  if (y) *y = r ? r->penY - r->penOriginY : 0.0f;
  if (f) *f = r ? r->factor : 1.0f;
}

ZELK_API void SetDeviceMap(float a11, float a12, float a21, float a22, float shiftX, float shiftY,
                           float originX, float originY) {
  WindowRecord* r = currentRecord();
  if (!r) return;
  r->deviceMap[0] = a11;
  r->deviceMap[1] = a12;
  r->deviceMap[2] = a21;
  r->deviceMap[3] = a22;
  r->shiftX = shiftX;
  r->shiftY = shiftY;
  r->originX = originX;
  r->originY = originY;
}

ZELK_API void InitDevice(WindowRecord* r) {
  if (!r) return;
  r->ended = 0;
  r->scale = r->printScale = r->autoScale = r->userScale = r->extraScale = 1;
  const float map[4] = {1, 0, 0, -1};
  for (int i = 0; i < 4; ++i) r->deviceMap[i] = map[i];
  r->shiftX = r->shiftY = 0;
  // When the platform has no size to give, the record keeps the one it had.
  if (auto size = platform().clientSize(r->hwnd)) {
    r->clientWidth = size->width;
    r->clientHeight = size->height;
  }
  r->originX = 0;
  r->originY = float(r->clientHeight);
  loadDefaultFace();
}

ZELK_API void InitValues(WindowRecord* r) {
  if (!r) return;
  resetInkAndPaper();
  r->axisNumberHeight = r->axisTitleHeight = 0.2822222f;  // 8 points in cm
  r->axisSpare = r->axisTickLength = 0.1411111f;          // 4 points in cm
  r->axisDecimals = 2;
  r->factor = 1;
  r->penX = r->penY = r->penOriginX = r->penOriginY = 0;
  r->lastX = r->lastY = r->offsetX = r->offsetY = 0;
  r->offsetScaleX = r->offsetScaleY = 1;
  r->plotOriginX = r->plotOriginY = r->windowX0 = r->windowY0 = 0;
  // InitCrt and InitPrinter replace these corners through WINDOW.
  r->windowX1 = 640;
  r->windowY1 = 480;
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) r->viewMap[i] = identity[i];
  r->textAngleBase = 0;
  r->penDown = 0;
  r->penWidth = 0;
  r->colour = inkColour();
  // Zero means no region yet, so the first setClipRectangle deletes nothing.
  r->clipRegion = 0;
  r->clipSelectResult = 0;
  r->pen = r->displacedPen = r->fillBrush = r->reservedHandle = 0;
}

ZELK_API void InitCrt(WindowRecord* r) {
  if (!r) return;
  setCurrentRecord(r);
  RecordingOff off(r);
  InitValues(r);
  r->colourDevice = 1;
  r->textAngleBase = 0;
  if (auto size = platform().clientSize(r->hwnd)) {
    r->clientWidth = size->width;
    r->clientHeight = size->height;
  }
  float width = float(surfaceOf(*r).deviceCaps(surface::kCapHorzRes));
  r->pixelsPerCm = r->screenPixelsPerCm = width / kScreenInches / kCmPerInch;
  startBounds(*r);
  WINDOW(0, 0, 30, 30);
  // SETORIG builds the clip again, and the region WINDOW has just made is deleted there.
  SETORIG(0, 0, 0);
  r->boundsFrozen = 0;
}

ZELK_API void PrinterCaps(ZelkSurface* dc, int32_t* width, int32_t* height, float* pixelsPerCm) {
  const surface::Surface& s = dc ? *dc : surface::nullSurface();
  if (width) *width = s.deviceCaps(surface::kCapHorzRes) - 21;
  if (height) *height = s.deviceCaps(surface::kCapVertRes) - 21;
  // 300 dots per inch give 300 / 2.54 = 118.11 pixels per cm.
  if (pixelsPerCm) *pixelsPerCm = float(s.deviceCaps(surface::kCapLogPixelsX)) / kCmPerInch;
}

ZELK_API void InitPrinter(WindowRecord* r) {
  if (!r) return;
  setCurrentRecord(r);
  RecordingOff off(r);
  InitValues(r);
  // Comes after InitValues, which sets the base to 0. Text angles are subtracted from it, so 0
  // degrees is passed to surfaceAngle as 180 here.
  r->textAngleBase = 180;
  r->colourDevice = surfaceOf(*r).deviceCaps(surface::kCapNumColours) > 2 ? 1 : 0;
  int32_t width, height;
  float pixelsPerCm;
  PrinterCaps(r->dc, &width, &height, &pixelsPerCm);
  r->clientWidth = width;
  r->clientHeight = height;
  r->pixelsPerCm = pixelsPerCm;
  if (r->clientWidth <= 0 || r->clientHeight <= 0) platform().beep();
  // The default clip is taken at scale 1, whatever part of the scale the
  // print scale carries: a drawing enlarged to fit the page is not cut.
  float saved = r->printScale;
  r->printScale = saved / r->scale;
  r->scale = product(*r);
  startBounds(*r);
  WINDOW(0, 0, 30, 30);
  SETORIG(0, 0, 0);
  // Restored before the product is taken again, so that drawing uses the full scale while the clip
  // keeps the one it was built with.
  r->printScale = saved;
  r->scale = product(*r);
  r->boundsFrozen = 0;
}

}  // extern "C"
