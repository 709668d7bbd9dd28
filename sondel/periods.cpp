/*
 * Turns two frequencies into periods evenly spaced in log10, and two periods into the whole
 * decades that frame them. The program passes the grid's two ends to the second step; both give an
 * empty result on unusable input.
 */
#include "periods.h"

#include <algorithm>
#include <cmath>

namespace sondel {

namespace {

bool positiveFinite(float v) {
  return std::isfinite(v) && v > 0.0f;
}

}  // namespace

std::optional<std::array<float, kPeriodCount>> periodGrid(float f1, float f2) {
  if (!positiveFinite(f1) || !positiveFinite(f2)) return std::nullopt;
  const float longest = 1.0f / f1;
  const float shortest = 1.0f / f2;
  if (!std::isfinite(longest) || !std::isfinite(shortest)) return std::nullopt;
  const float a = std::log10(shortest);
  const float b = std::log10(longest);
  const float step = (b - a) / float(kPeriodCount);
  std::array<float, kPeriodCount> periods{};
  float x = a;
  for (float& period : periods) {
    period = std::pow(10.0f, x);
    x = x + step;
  }
  return periods;
}

std::optional<Decades> periodDecades(float firstPeriod, float lastPeriod) {
  if (!positiveFinite(firstPeriod) || !positiveFinite(lastPeriod)) return std::nullopt;
  const double tmin = std::min(firstPeriod, lastPeriod);
  const double tmax = std::max(firstPeriod, lastPeriod);
  double first = std::trunc(std::log10(tmin));
  // Truncation goes towards zero: for 0.05 s, log10 of about -1.3 becomes -1, and the step down to
  // -2 puts the edge below it.
  if (!(tmin > 1.0)) first -= 1.0;
  const double last = std::trunc(std::log10(tmax)) + 1.0;
  return Decades{float(first), float(last)};
}

}  // namespace sondel
