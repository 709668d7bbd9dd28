// SMOOTH, the default of new windows kept in the settings file, and the
// legible height of a smooth window's texts.
#include "client/smooth.h"

#include <algorithm>

#include "recording/recorder.h"
#include "recording/routines.h"
#include "support/boundary.h"
#include "support/link.h"
#include "support/messages.h"
#include "support/settings.h"
#include "support/textarg.h"
#include "window/point_map.h"

namespace zelk {
namespace {

constexpr const char kSection[] = "Drawing";
constexpr const char kKey[] = "Smooth";
constexpr int32_t kAllFlags = ZELK_SMOOTH_ON | ZELK_SMOOTH_SMALL_TEXTS;
// Below this a text is not written at all, smooth or not.
constexpr float kMinTextPixels = 2.0f;

}  // namespace

float drawnTextHeight(const surface::Surface& s, float h) {
  if (!s.smooth() || s.smallTexts() || !(h >= kMinTextPixels)) return h;
  return std::max(h, float(ZELK_LEGIBLE_TEXT_PIXELS));
}

bool smoothByDefault() {
  return readSetting(kSection, kKey, "0", 8) == "1";
}

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void SMOOTH(int32_t on) try {
  if (on < 0 || on > kAllFlags) return report(numbered(text(Msg::SmoothInvalid), on));
  RecordedCall<kSmooth> call(on);
  WindowRecord* r = call.record();
  if (!r) return;
  surface::Surface& s = surfaceOf(*r);
  s.setSmooth((on & ZELK_SMOOTH_ON) != 0);
  s.setSmallTexts((on & ZELK_SMOOTH_SMALL_TEXTS) != 0);
}
ZELK_BOUNDARY()

ZELK_API int32_t SmoothDrawingDefault(void) try { return smoothByDefault() ? 1 : 0; }
ZELK_BOUNDARY(0)

ZELK_API int32_t SetSmoothDrawingDefault(int32_t on) try {
  return writeSetting(kSection, kKey, on ? "1" : "0") ? 1 : 0;
}
ZELK_BOUNDARY(0)

}  // extern "C"
