// Conversions from the client's reals to the integers of the surface. Reals
// are truncated toward zero throughout; values a 32-bit integer cannot hold
// (huge, infinite, not a number) saturate instead of being undefined.
#pragma once

#include <cmath>
#include <cstdint>

namespace zelk {

// Out of range: saturated, and 0 for a NaN. Kept out of line so the common
// case stays in registers (merged with it inline, the result went through
// the stack and stalled every caller).
[[gnu::cold, gnu::noinline]] int32_t truncSaturated(float v);

inline int32_t truncToInt(float v) {
  // Nearly every value is in range: one test for those (NaN fails it).
  if (v > -2147483648.0f && v < 2147483520.0f) [[likely]]
    return static_cast<int32_t>(v);
  return truncSaturated(v);
}

// std::min and std::max by value: the window record is packed, and a
// reference to one of its fields may be misaligned.
template <class T>
constexpr T lesser(T a, T b) {
  return b < a ? b : a;
}
template <class T>
constexpr T greater(T a, T b) {
  return a < b ? b : a;
}

}  // namespace zelk
