/*
 * Gives the reals that truncToInt's range test turns away a defined integer.
 */
#include "support/numeric.h"

namespace zelk {

int32_t truncSaturated(float v) {
  // NaN fails both comparisons below and would reach the cast.
  if (std::isnan(v)) return 0;
  if (v >= 2147483520.0f) return INT32_MAX;  // largest float below 2^31
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace zelk
