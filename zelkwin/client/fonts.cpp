// Font faces and the font cache.
#include "client/fonts.h"
#include "support/boundary.h"

#include <array>
#include <cmath>
#include <cstring>

#include "recording/recorder.h"
#include "recording/routines.h"
#include "support/library.h"
#include "support/numeric.h"
#include "support/settings.h"
#include "support/textarg.h"

namespace zelk {
namespace {

// Both tolerances are exclusive: a font cached at height 20 serves 20.9 but not 21.
constexpr float kHeightTolerance = 1.0f;       // pixels
constexpr float kEscapementTolerance = 10.0f;  // tenths of a degree

struct FontCacheEntry {
  surface::Handle font = 0;
  float height = 0;
  float escapement = 0;
  int32_t stamp = 0;
  char face[kFaceLength + 1] = {};
};

struct FontState {
  std::string defaultFace = "Courier";
  std::array<FontCacheEntry, kFontCacheSize> cache{};
  int32_t stamp = 0;
};
FontState state;

}  // namespace

const std::string& defaultFace() {
  return state.defaultFace;
}

void loadDefaultFace() {
  state.defaultFace = readSetting("Fonts", "CourierFont", "Courier", kFaceLength);
}

void setFace(WindowRecord& r, const std::string& face) {
  // An empty or all-blank face ends up as an empty string, since no last non-blank is found.
  // Blanks inside the name stay.
  std::string f = face;
  size_t keep = f.find_last_not_of(' ');
  f.resize(keep == std::string::npos ? 0 : keep + 1);
  copyTruncated(r.fontFace, sizeof r.fontFace, f);
}

surface::Handle cachedFont(const char* face, float height, float escapement) {
  // Counted up before the search, so a hit and a new entry alike get the highest stamp and become
  // the most recently used.
  ++state.stamp;
  for (FontCacheEntry& e : state.cache) {
    if (e.font && std::fabs(e.height - height) < kHeightTolerance &&
        std::fabs(e.escapement - escapement) < kEscapementTolerance &&
        std::strncmp(e.face, face, kFaceLength) == 0) {
      // Only the stamp changes on a hit. The entry keeps the height and escapement it was made
      // with, so a run of near matches cannot drift away from the real font.
      e.stamp = state.stamp;
      return e.font;
    }
  }
  // Entries not yet used have stamp 0 and so go before used ones; on a tie the lower index wins.
  FontCacheEntry* oldest = &state.cache[0];
  for (FontCacheEntry& e : state.cache)
    if (e.stamp < oldest->stamp) oldest = &e;
  // A handle returned earlier for this entry ends here, so callers should ask again for each use
  // and not keep one.
  if (oldest->font) surface::deleteObject(oldest->font);
  oldest->font = surface::createFont(truncToInt(height), 0, truncToInt(escapement), 400, face);
  oldest->height = height;
  oldest->escapement = escapement;
  oldest->stamp = state.stamp;
  copyTruncated(oldest->face, sizeof oldest->face, face);
  return oldest->font;
}

void emptyFontCache() {
  state.cache.fill(FontCacheEntry{});
  state.stamp = 0;
}

void resetFonts() {
  emptyFontCache();
  state.defaultFace = "Courier";
}

const RegisteredState registered{{resetFonts, emptyFontCache}};

}  // namespace zelk

using namespace zelk;

extern "C" {

ZELK_API void SETFONT(const char* face, int32_t length) try {
  // Done before the call is recorded, so a null face is recorded with length 0.
  if (!face) length = 0;
  RecordedCall<kSetFont> call(static_cast<const void*>(face), length);
  if (WindowRecord* r = call.record()) setFace(*r, clientText(face, length));
}
ZELK_BOUNDARY()

}  // extern "C"
