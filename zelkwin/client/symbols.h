// The 16 special symbols as strokes on a grid from -2 to 2 (y up, the
// symbol's point at the origin; one grid unit is a quarter of the height).
// A stroke is a pen-up move to its first point and pen-down moves to the rest.
#pragma once

#include <cstdint>
#include <span>

namespace zelk {

constexpr int32_t kSpecialSymbolCount = 16;

struct GridPoint {
  int8_t x;
  int8_t y;
};

// The strokes of symbol code, or none for a code outside 0-15.
std::span<const std::span<const GridPoint>> symbolStrokes(int32_t code);

}  // namespace zelk
