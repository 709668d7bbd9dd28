// The period grid of a run and the decades of the period axis, from the
// frequency range the user gives once at the start.
#pragma once

#include <array>
#include <optional>

namespace sondel {

inline constexpr int kPeriodCount = 25;

// The periods, s: from 1/f2 in equal steps of log10 period, 25 steps to
// 1/f1, the last one a step short of it (so the grid decreases when f1 is
// above f2). The exponent is accumulated step by step in single precision.
// Empty when a frequency is not positive, not finite, or so small that its
// period overflows.
std::optional<std::array<float, kPeriodCount>> periodGrid(float f1, float f2);

// Decade exponents at the left and right edge of the period axes.
struct Decades {
  float first;  // XD1
  float last;   // XD2
};

// The decades framing the grid's first and last period (either may be the
// smaller): the lower edge truncates log10 of the smaller period, one decade
// lower unless that period is above 1 s; the upper edge is one decade above
// the truncated log10 of the larger. The logarithms are taken in double of
// the stored floats: the float nearest 0.001 lies just above 10^-3, so a
// grid starting there is framed from decade -3, not -4. Empty when a period
// is not positive and finite.
std::optional<Decades> periodDecades(float firstPeriod, float lastPeriod);

}  // namespace sondel
