// Device set-up: the values every record starts from, the screen and the
// printer as surfaces for a record, and the device map.
#include <cmath>

#include "client/fonts.h"
#include "client/mapping.h"
#include "client/pens.h"
#include "device/device_setup.h"
#include "platform/platform.h"
#include "support/boundary.h"
#include "window/kept_page.h"
#include "window/window_table.h"

namespace zelk {
namespace {

constexpr float kBoundsStart = 1e11f;  // 99999997952 as a float
constexpr float kBoundsLimit = 10000.0f;

void startBounds(WindowRecord& r) {
  // The box starts inside out, with its minimum far above its maximum, so that a first coordinate
  // such as 12 is below the one and above the other.
  r.boundsMinX = r.boundsMinY = kBoundsStart;
  r.boundsMaxX = r.boundsMaxY = -kBoundsStart;
  r.boundsLimitMinX = 0;
  r.boundsLimitMaxX = kBoundsLimit;
  r.boundsLimitMinY = 0;
  r.boundsLimitMaxY = kBoundsLimit;
}

// The total scale is derived from four factors, so it must be computed again whenever one of them
// changes, as InitPrinter does twice.
float product(const WindowRecord& r) {
  return r.printScale * r.autoScale * r.userScale * r.extraScale;
}

// Holds recording off while a set-up routine runs.
class RecordingOff {
 public:
  // The former value is saved instead of assuming recording was on, and the destructor puts it
  // back even when a routine throws. The record must outlive this object.
  explicit RecordingOff(WindowRecord* r) : r_(r), saved_(r->recording) { r->recording = 0; }
  ~RecordingOff() { r_->recording = saved_; }

 private:
  WindowRecord* r_;
  int32_t saved_;
};

}  // namespace

void initScreen(WindowRecord& record, bool windowSize) {
  WindowRecord* r = &record;
  setCurrentRecord(r);
  RecordingOff off(r);
  // Comes before the assignments below, since it resets many fields, textAngleBase among them.
  InitValues(r);
  r->colourDevice = 1;
  r->textAngleBase = 0;
  if (windowSize) {
    // Without a size from the platform the record keeps the one it had.
    if (auto size = platform().clientSize(r->hwnd)) {
      r->clientWidth = size->width;
      r->clientHeight = size->height;
    }
  }
  // A window loaded from a kept recording measures in the page it was drawn on.
  if (const std::optional<float> kept = keptPixelsPerCm(r)) {
    r->pixelsPerCm = r->screenPixelsPerCm = *kept;
  } else {
    float width = float(surfaceOf(*r).deviceCaps(surface::kCapHorzRes));
    r->pixelsPerCm = r->screenPixelsPerCm = width / kScreenInches / kCmPerInch;
  }
  // WINDOW and SETORIG follow the fresh bounds and the final pixelsPerCm, so neither works with
  // values left from an earlier set-up.
  startBounds(*r);
  WINDOW(0, 0, 30, 30);
  SETORIG(0, 0, 0);
  r->boundsFrozen = 0;
}

// Keeps the client size already in the record, where InitCrt asks the platform for it. The record
// becomes current as well.
void initPicture(WindowRecord* r) {
  if (r) initScreen(*r, false);
}

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void SetDeviceMap(float a11, float a12, float a21, float a22, float shiftX, float shiftY,
                           float originX, float originY) try {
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
ZELK_BOUNDARY()

ZELK_API void InitDevice(WindowRecord* r) try {
  if (!r) return;
  r->ended = 0;
  r->scale = r->printScale = r->autoScale = r->userScale = r->extraScale = 1;
  // Keeps x and turns y over, because y runs down the surface. With the origin at the client
  // height, 600 for instance, a y of 100 pixels lands at 600 - 100 = 500.
  const float map[4] = {1, 0, 0, -1};
  for (int i = 0; i < 4; ++i) r->deviceMap[i] = map[i];
  r->shiftX = r->shiftY = 0;
  if (auto size = platform().clientSize(r->hwnd)) {
    r->clientWidth = size->width;
    r->clientHeight = size->height;
  }
  r->originX = 0;
  // Must follow the size query above, or the origin would sit at the bottom of the old client
  // area.
  r->originY = float(r->clientHeight);
  loadDefaultFace();
}
ZELK_BOUNDARY()

ZELK_API void InitValues(WindowRecord* r) try {
  if (!r) return;
  resetInkAndPaper();
  // A point is 1/72 inch, so 8 / 72 * 2.54 = 0.28222 cm, and 4 points are half of that.
  r->axisNumberHeight = r->axisTitleHeight = 0.2822222f;  // 8 points in cm
  r->axisSpare = r->axisTickLength = 0.1411111f;          // 4 points in cm
  r->axisDecimals = 2;
  r->factor = 1;
  r->penX = r->penY = r->penOriginX = r->penOriginY = 0;
  r->lastX = r->lastY = r->offsetX = r->offsetY = 0;
  r->offsetScaleX = r->offsetScaleY = 1;
  r->plotOriginX = r->plotOriginY = r->windowX0 = r->windowY0 = 0;
  r->windowX1 = 640;
  r->windowY1 = 480;
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) r->viewMap[i] = identity[i];
  r->textAngleBase = 0;
  r->penDown = 0;
  r->penWidth = 0;
  // Read after resetInkAndPaper, so the pen starts with the reset ink colour.
  r->colour = inkColour();
  r->clipRegion = 0;
  r->clipSelectResult = 0;
  // The handles are only zeroed, not deleted, so a record that still owns objects must release
  // them first.
  r->pen = r->displacedPen = r->fillBrush = r->reservedHandle = 0;
}
ZELK_BOUNDARY()

ZELK_API void InitCrt(WindowRecord* r) try {
  if (r) initScreen(*r, true);
}
ZELK_BOUNDARY()

ZELK_API void PrinterCaps(ZelkSurface* dc, int32_t* width, int32_t* height,
                          float* pixelsPerCm) try {
  // Without a device the figures come from the null surface. Each output pointer may be null on
  // its own.
  const surface::Surface& s = dc ? *surface::fromHandle(dc) : surface::nullSurface();
  if (width) *width = s.deviceCaps(surface::kCapHorzRes) - 21;
  if (height) *height = s.deviceCaps(surface::kCapVertRes) - 21;
  // Dots per inch become dots per centimetre: 300 / 2.54 is about 118.1.
  if (pixelsPerCm) *pixelsPerCm = float(s.deviceCaps(surface::kCapLogPixelsX)) / kCmPerInch;
}
ZELK_BOUNDARY()

ZELK_API void InitPrinter(WindowRecord* r) try {
  if (!r) return;
  setCurrentRecord(r);
  RecordingOff off(r);
  InitValues(r);
  // Set after InitValues, which puts it to 0.
  r->textAngleBase = 180;
  r->colourDevice = surfaceOf(*r).deviceCaps(surface::kCapNumColours) > 2 ? 1 : 0;
  int32_t width, height;
  float pixelsPerCm;
  PrinterCaps(r->dc, &width, &height, &pixelsPerCm);
  r->clientWidth = width;
  r->clientHeight = height;
  r->pixelsPerCm = pixelsPerCm;
  // An empty page only sounds a beep; the set-up still runs to its end.
  if (r->clientWidth <= 0 || r->clientHeight <= 0) platform().beep();
  // The default clip is taken at scale 1, whatever part of the scale the
  // print scale carries: a drawing enlarged to fit the page is not cut.
  float saved = r->printScale;
  // Dividing by the total makes the product 1 for the calls below, provided scale is that product
  // and not zero. With printScale 1.5, autoScale 2 and the others 1, scale is 3, the temporary
  // printScale 0.5, and 0.5 * 2 = 1.
  r->printScale = saved / r->scale;
  r->scale = product(*r);
  startBounds(*r);
  WINDOW(0, 0, 30, 30);
  SETORIG(0, 0, 0);
  // Both are put back together, since scale would otherwise stay at 1 for the drawing itself.
  r->printScale = saved;
  r->scale = product(*r);
  r->boundsFrozen = 0;
}
ZELK_BOUNDARY()

}  // extern "C"
