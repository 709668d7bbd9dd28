// The Niblett-Bostick transform: a sounding curve as resistivity against
// depth. Each point of the curve gives
//
//   depth  = sqrt(rho_a T / (2 pi mu0))           m
//   rho_NB = rho_a (pi / (2 phi) - 1)             ohm.m, phi in radians
//
// the phase form of rho_a (1 + m) / (1 - m), m = d log rho_a / d log T (a
// 1-D curve's slope and phase are tied by m = 1 - 4 phi / pi). The phase
// form needs no derivative: each point stands alone, so noisy data and a
// coarse period grid transform as they are.
#pragma once

#include <span>
#include <vector>

namespace sondel {

struct DepthCurve {
  std::vector<double> depth;  // m
  std::vector<double> rho;    // ohm.m
};

// The transform of each point, in the order given. A point without a
// transform (rho_a or period not above 0, phase not between 0 and 90
// degrees) is left out.
DepthCurve niblettBostick(std::span<const double> periods, std::span<const double> rhoa,
                          std::span<const double> phaseDegrees);

}  // namespace sondel
