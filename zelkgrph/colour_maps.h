// The colour maps of COLORMAP: paths through the Oklab colour space walked
// at an even pace, so equal steps along a map look equally large.
#pragma once

#include <cstdint>
#include <string_view>

namespace zelk::graph {

struct Lab {
  float L, a, b;
};

// The map of that name (case and surrounding blanks aside), or -1.
int32_t colourMapNamed(std::string_view name);
// Colour t (0 to 1, clamped) of map m as Oklab and as 0xRRGGBB.
Lab colourMapLab(int32_t m, float t);
int32_t colourMapRgb(int32_t m, float t);
// 0xRRGGBB to Oklab, for the tests' measures.
Lab oklabOf(int32_t rgb);

}  // namespace zelk::graph
