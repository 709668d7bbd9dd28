// Scale values that fit data onto an axis, as pure functions: the first
// value and the step per plot unit stored behind a data array.
#pragma once

#include <cstdint>
#include <optional>

namespace zelk::graph {

struct ScaleValues {
  float first, step;
};

// SCALE: a round step from 1, 2, 4, 5, 8 x 10^e (going on to 10, 20, 40 ...
// while none covers the data) and a first value that is a multiple of it.
// Nothing for an increment of 0, fewer than 1 point or an axis length that
// is not positive; values that are not finite are left out.
std::optional<ScaleValues> fitLinearScale(const float* values, int32_t n, int32_t increment,
                                          float length);
// SCALOG: the first power of ten at or below the data and the whole
// decades per plot unit. Nothing as above, and for data that are not all
// positive.
std::optional<ScaleValues> fitLogScale(const float* values, int32_t n, int32_t increment,
                                       float length);

// The two elements behind n points taken every k-th (k = |increment|).
inline int64_t scaleIndex(int32_t n, int32_t increment) {
  int64_t k = increment < 0 ? -int64_t(increment) : int64_t(increment);
  return int64_t(n) * k;
}
inline int64_t stride(int32_t increment) {
  return increment < 0 ? -int64_t(increment) : int64_t(increment);
}

}  // namespace zelk::graph
