// Pens, colours and fills: the palette, the black-and-white rule, the record's
// pen, the fill patterns and their shared brush cache.
#pragma once

#include <cstdint>

#include "protocol/windowrecord.h"
#include "surface/objects.h"

namespace zelk {

constexpr int32_t kBrushCacheSize = 50;

struct BrushCacheEntry {
  surface::Handle brush = 0;
  int32_t pattern = 0;
  int32_t colour = 0;
  int32_t background = 0;
  int32_t stamp = 0;
};

// The colour of palette index i (wrapped into 0-255) after the
// black-and-white rule of the record's surface.
surface::Colour colourOfIndex(const WindowRecord& r, int32_t index);
// The black-and-white rule alone.
surface::Colour deviceColour(const WindowRecord& r, surface::Colour c);

surface::Colour inkColour();
void resetInkAndPaper();

// Replaces the record's pen by one made from penWidth, lineStyle and colour,
// as STYLE makes it.
void makeStylePen(WindowRecord& r);
// Selects fill pattern (pattern, colour, background) through the brush cache.
void selectFillPattern(WindowRecord& r, int32_t pattern, int32_t colour, int32_t background);
// Selects the fill pattern of a brush-cache slot again (its brush, colours
// and background) without a new use stamp.
void reselectFillSlot(WindowRecord& r, int32_t slot);
// Paints a region with the fill brush, switching the background mode to the
// one the pattern needs.
void fillRegion(WindowRecord& r, surface::Handle region);

const BrushCacheEntry& brushCacheEntry(int32_t slot);
// Load time: the cache forgets its entries without deleting the brushes.
void emptyBrushCache();
// Tests: palette back to its defaults, cache emptied.
void resetPens();

}  // namespace zelk
