// Font faces and the shared font cache.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/windowrecord.h"
#include "surface/objects.h"

namespace zelk {

constexpr int32_t kFontCacheSize = 100;
constexpr size_t kFaceLength = 49;

// The default face, read from the settings file at window set-up.
const std::string& defaultFace();
void loadDefaultFace();
// Sets the record's face (trailing blanks removed, cut to 49 characters).
void setFace(WindowRecord& r, const std::string& face);

// The cached font for (face, height in pixels, escapement in tenths of a
// degree): a hit shares a font within 1 pixel and 10 tenths, a miss takes
// the least recently used entry.
surface::Handle cachedFont(const char* face, float height, float escapement);

// Load time: the cache forgets its entries without deleting the fonts.
void emptyFontCache();
void resetFonts();

}  // namespace zelk
