// Linear scales and axes.
//
// SCALE: with the data range [ymin, ymax] and the axis length L, the raw
// step d = (ymax - ymin)/L is split into d = m 10^e with 1 <= m < 10; the
// step is the first of 1, 2, 4, 5, 8, 10 x 10^e not below m (less 0.01, so
// a range that fits exactly keeps its step), grown until the axis from a
// first value, a multiple of the step at or below ymin, reaches ymax; the
// first value then moves down so the data sit in the middle, and becomes 0
// when the axis would cross zero.
//
// AXIS: numbers every plot unit, the values first + i step written scaled
// by 10^-E, where E brings |step| into [0.01, 99); when E is not 0 the title
// ends with "*10" and E raised. Along-distances run along the angle from
// (x, y), across-distances to its left (the side of a positive count).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "boundary.h"
#include "calls.h"
#include "drawing.h"
#include "grid_lines.h"
#include "lines.h"
#include "scales.h"
#include "state.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr double kSteps[] = {1, 2, 4, 5, 8, 10, 20};
constexpr int kStepCount = 7;
// Each round tries one step; past the table the steps go on ten times
// larger (40, 50, 80, 100, 200 ...). A step as large as any float covers
// every finite range long before this many rounds.
constexpr int kMaxRounds = 2000;
constexpr float kDegree = 0.01745329f;
// Labels are held in a field of this many characters.
constexpr int32_t kLabelField = 80;
// Ticks beyond this many units are a client's slip and would take ages.
constexpr float kMaxUnits = 1e5f;

}  // namespace

std::optional<ScaleValues> fitLinearScale(const float* values, int32_t n, int32_t increment,
                                          float length) {
  // A length below the smallest normal float is a length of 0.
  if (!values || n < 1 || increment == 0 || !(length >= FLT_MIN) || !std::isfinite(length))
    return std::nullopt;
  const DataRange range = dataRange(values, n, stride(increment), false);
  const double ymin = range.min, ymax = range.max;
  const double L = length;
  double d = (ymax - ymin) / L;
  if (!(d > 0)) d = std::fabs(2 * ymin / L) + 1;
  const int e = int(std::log10(d) + 1000) - 1000;
  double p = std::pow(10.0, e);
  d = d / p - 0.01;
  int entry = 0;
  while (entry < kStepCount - 2 && kSteps[entry] < d) ++entry;
  const double offset = ymin < 0 ? -0.99 : 0.01;

  double step = 0, first = 0;
  for (int round = 0; round < kMaxRounds; ++round) {
    step = kSteps[entry] * p;
    first = std::trunc(ymin / step + offset) * step;
    if ((L + 0.01) * step + first >= ymax) break;
    first = std::trunc(ymin / p + offset) * p;
    if ((L + 0.01) * step + first >= ymax) break;
    if (++entry == kStepCount) {  // 20 x 10^e failed: 40 x 10^e next
      p *= 10;
      entry = 2;
    }
  }
  first -= std::trunc(((first - ymax) / step + L) * 0.5) * step;
  if (ymin * first <= 0) first = 0;
  if (increment < 0) {
    first += std::trunc(L + 0.5) * step;
    step = -step;
  }
  // A fit a float cannot hold is none.
  if (!(std::fabs(first) <= FLT_MAX && std::fabs(step) <= FLT_MAX)) return std::nullopt;
  return ScaleValues{float(first), float(step)};
}

namespace {

struct Frame {
  float x, y, c, s;
  // The point at along-distance a, across-distance b.
  Point at(float a, float b) const { return {x + a * c - b * s, y + a * s + b * c}; }
};

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t SETAXIS(float numberHeight, float labelHeight, float exponentHeight,
                             float tickLength, int32_t decimals) try {
  GraphState& s = library().state;
  s.numberHeight = numberHeight;
  s.labelHeight = labelHeight > 0 ? labelHeight : 0.2222f;
  s.exponentHeight = exponentHeight > 0 ? exponentHeight : 0.1111f;
  s.tickLength = tickLength > 0 ? tickLength : 0;
  s.decimals = decimals;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t SCALE(float* values, float length, int32_t n, int32_t increment) try {
  storeScale(values, n, increment, fitLinearScale(values, n, increment, length));
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t LINE(const float* x, const float* y, int32_t n, int32_t increment,
                          int32_t lineType, int32_t symbol) try {
  drawDataLine(x, y, n, increment, lineType, symbol, {});
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t AXIS(float x, float y, const char* label, int32_t count, float length,
                          float angle, float first, float step) try {
  const float l = std::fabs(length);
  if (!std::isfinite(l) || !std::isfinite(angle)) return 0;
  Without3d flat;
  const GraphState& st = library().state;
  const int32_t c = label ? int32_t(std::min<int64_t>(std::llabs(int64_t(count)), kLabelField)) : 0;
  const float side = count >= 0 ? 1.0f : -1.0f;
  const float sign = length > 0 ? 1.0f : -1.0f;
  const int64_t m = int64_t(std::min(l, kMaxUnits) + 1);

  // The common factor 10^E.
  int32_t E = 0;
  float q = std::fabs(step);
  if (q != 0 && std::isfinite(q)) {
    while (q >= 99) q *= 0.1f, ++E;
    while (q < 0.01f) q *= 10, --E;
  }
  const float scale = float(std::pow(10.0, -E));
  float f = first * scale;
  const float t = step * scale;

  const Frame fr{x, y, std::cos(angle * kDegree), std::sin(angle * kDegree)};
  const float h = std::fabs(st.numberHeight);
  const float dn = (h + st.tickLength) * 1.1f;
  const float numberAcross = dn * side - h / 2;
  if (st.numberHeight != 0) {
    for (int64_t i = 1; i <= m; ++i) {
      // The summed steps leave a tick at zero a rounding error off it, which
      // would be written "-0.00".
      const float v = std::fabs(f) < std::fabs(t) * 1e-4f ? 0.0f : f;
      std::string text = calls::numberText(v, st.decimals);
      float w = calls::textWidth(h, text.data(), int32_t(text.size()));
      Point p = fr.at(float(i - 1) - w / 2, numberAcross);
      if (!(i == 1 && st.numberHeight < 0)) calls::number(p.x, p.y, h, v, angle, st.decimals);
      f += t;
    }
  }

  // The title, with the factor after it, centred as a whole.
  static const char kFactor[] = "  *10 ";
  const bool factor = E != 0 && st.numberHeight != 0;
  const float hl = st.labelHeight;
  const float wl = calls::textWidth(hl, label, c);
  float wx = 0, we = 0;
  std::string exponent;
  if (factor) {
    wx = calls::textWidth(hl, kFactor, 5);
    exponent = calls::numberText(float(E), -1);
    we = calls::textWidth(st.exponentHeight, exponent.data(), int32_t(exponent.size()));
  }
  const float titleAlong = l / 2 - (wl + wx + we) / 2;
  const float titleAcross = (dn + hl) * 1.3f * side - hl / 2;
  if (c > 0) {
    Point p = fr.at(titleAlong, titleAcross);
    calls::symbol(p.x, p.y, hl, label, angle, c);
  }
  if (factor) {
    Point p = fr.at(titleAlong + wl, titleAcross);
    calls::symbol(p.x, p.y, hl, kFactor, angle, 5);
    p = fr.at(titleAlong + wl + wx, titleAcross + 0.8f * hl);
    calls::number(p.x, p.y, st.exponentHeight, float(E), angle, -1);
  }

  // The line with a tick at every unit.
  const float tick = st.tickLength * sign * side;
  passThroughPlot(x, y, 3, 0);
  for (int64_t i = 1; i <= m; ++i) {
    Point p = fr.at(float(i - 1), 0), tip = fr.at(float(i - 1), tick);
    passThroughPlot(p.x, p.y, 2, 0);
    passThroughPlot(tip.x, tip.y, 2, 0);
    passThroughPlot(p.x, p.y, 3, 0);
  }
  Point end = fr.at(l, 0);
  passThroughPlot(end.x, end.y, 2, 0);
  if (gridWanted()) {
    std::vector<double> ticks;
    for (int64_t i = 1; i <= m; ++i) ticks.push_back(double(i - 1));
    drawGridLines(x, y, fr.c, fr.s, side, ticks, end);
  }
  calls::frameAxis(x, y, l, angle, first, step, false);
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
