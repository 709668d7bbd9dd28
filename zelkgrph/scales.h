// Scale values that fit data onto an axis, as pure functions: the first
// value and the step per plot unit stored behind a data array.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace zelk::graph {

struct ScaleValues {
  float first, step;
};

// SCALE: a round step from 1, 2, 4, 5, 8 x 10^e (going on to 10, 20, 40 ...
// while none covers the data) and a first value that is a multiple of it.
// Nothing for an increment of 0, fewer than 1 point, an axis length that
// is not positive (a denormal length counts as 0) or a fit beyond the
// floats; values that are not finite are left out.
std::optional<ScaleValues> fitLinearScale(const float* values, int32_t n, int32_t increment,
                                          float length);
// SCALOG: the first power of ten at or below the data and the whole
// decades per plot unit. Nothing as above, and for data that are not all
// positive.
std::optional<ScaleValues> fitLogScale(const float* values, int32_t n, int32_t increment,
                                       float length);

inline int64_t stride(int32_t increment) {
  return increment < 0 ? -int64_t(increment) : int64_t(increment);
}
// The two elements behind n points taken every k-th (k = |increment|).
inline int64_t scaleIndex(int32_t n, int32_t increment) {
  return int64_t(n) * stride(increment);
}
// A fit, when there is one, stored in those two elements: first, then step.
inline void storeScale(float* values, int32_t n, int32_t increment,
                       const std::optional<ScaleValues>& fit) {
  if (!fit) return;
  const int64_t at = scaleIndex(n, increment);
  values[at] = fit->first;
  values[at + stride(increment)] = fit->step;
}

// The smallest and largest of n points taken every k-th, leaving out NaN
// and, unless kept, infinite values; any is false when none is left.
struct DataRange {
  double min = 0, max = 0;
  bool any = false;
};
inline DataRange dataRange(const float* values, int32_t n, int64_t k, bool keepInfinite) {
  DataRange r;
  for (int64_t i = 0; i < n; ++i) {
    const double v = values[i * k];
    if (std::isnan(v) || (!keepInfinite && std::isinf(v))) continue;
    r.min = r.any ? std::min(r.min, v) : v;
    r.max = r.any ? std::max(r.max, v) : v;
    r.any = true;
  }
  return r;
}

}  // namespace zelk::graph
