/*
 * Turns each usable sounding point into a depth and a resistivity, independently of its
 * neighbours.
 */
#include "niblett_bostick.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sondel {

DepthCurve niblettBostick(std::span<const double> periods, std::span<const double> rhoa,
                          std::span<const double> phaseDegrees) {
  constexpr double kMu0 = 4e-7 * std::numbers::pi;
  DepthCurve c;
  // Spans of unequal length are cut to the shortest.
  const size_t n = std::min({periods.size(), rhoa.size(), phaseDegrees.size()});
  for (size_t i = 0; i < n; ++i) {
    const double t = periods[i], r = rhoa[i], phi = phaseDegrees[i] * std::numbers::pi / 180;
    // The negated comparisons also drop NaN. Below 90 degrees the factor stays positive; at 45
    // degrees it is 1.
    if (!(t > 0) || !(r > 0) || !(phi > 0) || !(phi < std::numbers::pi / 2)) continue;
    c.depth.push_back(std::sqrt(r * t / (2 * std::numbers::pi * kMu0)));
    c.rho.push_back(r * (std::numbers::pi / (2 * phi) - 1));
  }
  return c;
}

}  // namespace sondel
