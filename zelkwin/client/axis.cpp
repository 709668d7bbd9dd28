// ZELKAXIS draws a straight axis at any angle through PLOT, NUMBER, SYMBOL and
// JUSTIFYCENTER alone, so its parts are recorded and it is not; ZELKSTAXIS
// sets its sizes. FRAMEAXIS keeps a graph axis's ends in page centimetres,
// where the shell reads the pointer, and its values there.
//
// With (cx, cy) the axis direction and (nx, ny) its left normal: the line,
// ticks at the whole units strictly between the ends (on the side t), a
// number centred at every whole unit from 0 while below the length, and the
// title centred beyond the numbers at the middle. s = 1 (count >= 0) puts
// numbers and title on the left with the numbers touching the axis; s = -1
// on the right, one number height away (kN = 3, kT = 1.5).
#include <climits>
#include <cmath>
#include <cstdlib>

#include "recording/recorder.h"
#include "recording/routines.h"
#include "support/boundary.h"
#include "support/numeric.h"
#include "window/point_map.h"

using namespace zelk;

namespace {
constexpr float kDegree = 3.14159265358979f / 180.0f;
// Ticks and numbers stop at this many units: a longer axis is a client's
// slip, and counting on would take ages (and never end past 2^24).
constexpr float kMaxUnits = 1e5f;
}  // namespace

extern "C" {

ZELK_API void ZELKSTAXIS(float numberHeight, float titleHeight, float spare, float tickLength,
                         int32_t decimals) try {
  RecordedCall<kZelkStAxis> call(numberHeight, titleHeight, spare, tickLength, decimals);
  WindowRecord* r = call.record();
  if (!r) return;
  r->axisNumberHeight = numberHeight;
  r->axisTitleHeight = titleHeight;
  r->axisSpare = spare;
  r->axisTickLength = tickLength;
  r->axisDecimals = float(decimals);
}
ZELK_BOUNDARY()

ZELK_API void ZELKAXIS(float x, float y, const char* title, int32_t count, float length,
                       float angle, float first, float step) try {
  WindowRecord* r = currentRecord();
  // A NaN or infinite length has no end to draw to.
  if (!r || !std::isfinite(length)) return;
  float savedX = r->penX, savedY = r->penY;
  float L = std::fabs(length);
  float cx = std::cos(angle * kDegree), cy = std::sin(angle * kDegree);
  float nx = std::cos((angle + 90) * kDegree), ny = std::sin((angle + 90) * kDegree);

  PLOT(x, y, 3);
  PLOT(x + L * cx, y + L * cy, 2);

  float s = count >= 0 ? 1 : -1;
  float kN = count >= 0 ? 1 : 3, kT = count >= 0 ? 1 : 1.5f;
  float t = length > 0 ? s : -s;
  float units = std::fmin(L, kMaxUnits);

  if (r->axisTickLength > 0) {
    float g = std::fabs(r->axisTickLength);
    for (float i = 1; i < units; ++i) {
      PLOT(x + i * cx, y + i * cy, 3);
      PLOT(x + i * cx + g * t * nx, y + i * cy + g * t * ny, 2);
    }
  }

  int32_t savedCentre = r->centreText;
  JUSTIFYCENTER(1);
  float h = std::fabs(r->axisNumberHeight);
  int32_t decimals = truncToInt(r->axisDecimals);
  for (float v = 0; v < units; ++v) {
    if (r->axisNumberHeight < 0 && v == 0) continue;
    float off = h * s * kN * 0.5f;
    NUMBER(x + v * cx + off * nx, y + v * cy + off * ny, h, first + v * step, angle, decimals);
  }
  if (count != 0 && title) {
    float off = (h + 0.5f * r->axisTitleHeight) * s * kT;
    SYMBOL(x + 0.5f * L * cx + off * nx, y + 0.5f * L * cy + off * ny, r->axisTitleHeight, title,
           angle, count == INT32_MIN ? INT32_MAX : std::abs(count));
  }
  JUSTIFYCENTER(savedCentre);
  r->penX = savedX;
  r->penY = savedY;
}
ZELK_BOUNDARY()

ZELK_API void FRAMEAXIS(float x, float y, float length, float angle, float first, float step,
                        int32_t logarithmic) try {
  RecordedCall<kFrameAxis> call(x, y, length, angle, first, step, logarithmic);
  WindowRecord* r = call.record();
  if (!r) return;
  const float l = std::fabs(length);
  const int slot = angle == 0 ? 0 : angle == 90 ? 1 : -1;
  const bool usable = std::isfinite(x) && std::isfinite(y) && l > 0 && std::isfinite(l) &&
                      std::isfinite(first) && std::isfinite(step) && step != 0 &&
                      (!logarithmic || first > 0) && r->pixelsPerCm > 0;
  if (slot < 0 || !usable) return;
  const float x0 = x + r->penOriginX, y0 = y + r->penOriginY;
  const XY a = toPage(*r, x0, y0);
  const XY b = slot == 0 ? toPage(*r, x0 + l, y0) : toPage(*r, x0, y0 + l);
  const float v0 = logarithmic ? std::log10(first) : first;
  const float v1 = v0 + step * l;
  const float ppcm = r->pixelsPerCm;
  const float start = (slot == 0 ? a.x : a.y) / ppcm, end = (slot == 0 ? b.x : b.y) / ppcm;
  if (!std::isfinite(start) || !std::isfinite(end) || start == end || !std::isfinite(v1)) return;
  r->frameAxes[slot].start = start;
  r->frameAxes[slot].end = end;
  r->frameAxes[slot].valueStart = v0;
  r->frameAxes[slot].valueEnd = v1;
  r->frameAxes[slot].kind = logarithmic ? ZELK_FRAME_LOG : ZELK_FRAME_LINEAR;
}
ZELK_BOUNDARY()

}  // extern "C"
