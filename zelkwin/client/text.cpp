// Texts, special symbols and numbers.
//
// A text is placed on the surface's bottom-centre alignment: with a the
// surface angle, h the pixel height and w the width, the box centre of a text
// whose lower left corner is on (Xs, Ys) is
//   (Xs + cos a w/2 - sin a h/2, Ys - sin a w/2 - cos a h/2),
// and the bottom centre, where it is written, is that centre plus
// (sin a h/2, cos a h/2); y runs down the surface.
#include <cmath>
#include <cstring>

#include "client/fonts.h"
#include "client/mapping.h"
#include "client/pen_moves.h"
#include "client/smooth.h"
#include "client/symbols.h"
#include "recording/recorder.h"
#include "recording/routines.h"
#include "support/boundary.h"
#include "support/fixed_point_text.h"
#include "support/link.h"
#include "support/messages.h"
#include "support/textarg.h"

namespace zelk {
namespace {

constexpr float kDegree = 3.14159265358979f / 180.0f;
constexpr float kMinTextPixels = 2.0f;  // smaller texts are not written
constexpr int32_t kNumberBuffer = 40;
constexpr const char kNoRoom[] = "********";  // a number too long for its buffer

float unitPixels(const WindowRecord& r) {
  return r.factor * r.pixelsPerCm * r.scale;
}

void specialSymbol(WindowRecord& r, float x, float y, float height, uint8_t code, int32_t count) {
  auto strokes = symbolStrokes(code);
  if (strokes.empty()) return;
  PLOT(x, y, count == -1 ? 3 : 2);
  float cx = x + r.penOriginX, cy = y + r.penOriginY, u = height * 0.25f;
  for (auto stroke : strokes) {
    moveTo(r, cx + u * float(stroke[0].x), cy + u * float(stroke[0].y));
    for (size_t i = 1; i < stroke.size(); ++i)
      drawTo(r, cx + u * float(stroke[i].x), cy + u * float(stroke[i].y));
  }
  moveTo(r, cx, cy);
}

void writeText(WindowRecord& r, float x, float y, float height, const char* text, float angle,
               int32_t count) {
  float a = surfaceAngle(r, r.textAngleBase - angle);
  float h = height * r.factor * r.pixelsPerCm * r.scale;
  if (count == ZELK_COUNT_TO_ZERO) count = int32_t(std::strlen(text));
  if (!(h >= kMinTextPixels) || count <= 0) return;
  surface::Surface& s = surfaceOf(r);
  h = drawnTextHeight(s, h);
  surface::Handle displaced = s.select(cachedFont(r.fontFace, h, 10 * a));
  XY p = pageToSurface(r, toPage(r, x + r.penOriginX, y + r.penOriginY));
  addToBounds(r, p);
  if (r.bkModeSet != surface::kTransparent) {
    s.setBkMode(surface::kTransparent);
    r.bkModeSet = surface::kTransparent;
  }
  float w = float(s.textExtent(text, count).cx);
  // Upright (most texts): cos 0 and sin 0 are exact.
  const float t = a * kDegree;
  const float ca = t == 0 ? 1.0f : std::cos(t), sa = t == 0 ? t : std::sin(t);
  XY centre = r.centreText ? p : XY{p.x + ca * w / 2 - sa * h / 2, p.y - sa * w / 2 - ca * h / 2};
  s.textOut(truncated({centre.x + sa * h / 2, centre.y + ca * h / 2}), text, count);
  for (float along : {-1.0f, 1.0f})
    for (float across : {-1.0f, 1.0f})
      addToBounds(r, {centre.x + along * w / 2 * ca + across * h / 2 * sa,
                      centre.y - along * w / 2 * sa + across * h / 2 * ca});
  s.select(displaced);
}

// Writes the number as NUMBER shows it into a buffer of kNumberBuffer bytes;
// the text's length.
int32_t formatNumber(float value, int32_t decimals, char* buffer) {
  float v = value;
  int32_t d = decimals;
  if (d < 0) v = std::floor(v);
  if (d <= -2) {
    v = std::floor(v / std::pow(10.0f, float(-int64_t(d) - 1)));
    d = -1;
  }
  if (d == -1) {
    v = std::floor(v);
    d = 0;
  }
  // Room for the point that 0 decimals append.
  int n = d < kNumberBuffer ? fixedPointText(buffer, kNumberBuffer, int(d), v) : kNumberBuffer;
  if (n < 0 || n + (decimals == 0 ? 1 : 0) >= kNumberBuffer) {
    std::memcpy(buffer, kNoRoom, sizeof kNoRoom);
    return int32_t(sizeof kNoRoom - 1);
  }
  if (decimals == 0) {
    buffer[n++] = '.';
    buffer[n] = '\0';
  }
  return n;
}

}  // namespace
}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void SYMBOL(float x, float y, float height, const char* text, float angle,
                     int32_t count) try {
  if (!text) return report(zelk::text(Msg::SymbolNoText));
  if (count > kMaxRecordedCharacters)
    return report(numbered(zelk::text(Msg::SymbolTooLong), count));
  RecordedCall<kSymbol> call(x, y, height, static_cast<const void*>(text), angle, count);
  WindowRecord* r = call.record();
  if (!r) return;
  if (count < 0) {
    specialSymbol(*r, x, y, height, uint8_t(text[0]), count);
  } else {
    writeText(*r, x, y, height, text, angle, count);
  }
}
ZELK_BOUNDARY()

ZELK_API void NUMBER(float x, float y, float height, float value, float angle,
                     int32_t decimals) try {
  RecordedCall<kNumber> call(x, y, height, value, angle, decimals);
  if (!call.record()) return;
  char text[kNumberBuffer];
  int32_t length = formatNumber(value, decimals, text);
  if (x == 999.0f || y == 999.0f) {
    float f;
    WHERE(&x, &y, &f);
  }
  SYMBOL(x, y, height, text, angle, length);
}
ZELK_BOUNDARY()

ZELK_API void NUM2TEXT(float value, int32_t decimals, char* buffer, int32_t* length) try {
  char text[kNumberBuffer];
  int32_t n = formatNumber(value, decimals, text);
  if (buffer) std::memcpy(buffer, text, size_t(n) + 1);
  if (length) *length = n;
}
ZELK_BOUNDARY()

ZELK_API void TEXTWIDTH(float height, const char* text, int32_t count, float* width) try {
  if (!width) return;
  *width = 0;
  WindowRecord* r = currentRecord();
  float k = r ? unitPixels(*r) : 0;
  if (!r || !text || count <= 0 || !(k > 0)) return;
  surface::Surface& s = surfaceOf(*r);
  surface::Handle displaced = s.select(cachedFont(r->fontFace, drawnTextHeight(s, height * k), 0));
  *width = float(s.textExtent(text, count).cx) / k;
  s.select(displaced);
}
ZELK_BOUNDARY()

// The centring is recorded, so that a replay places every text as it was
// placed when drawn.
ZELK_API void JUSTIFYCENTER(int32_t flag) try {
  RecordedCall<kJustifyCenter> call(flag);
  if (WindowRecord* r = call.record()) r->centreText = flag;
}
ZELK_BOUNDARY()

}  // extern "C"
