// Logarithmic scales and axes.
//
// SCALOG: the data lie within the whole decades 10^lo <= ymin and
// ymax <= 10^hi; the axis holds hi - lo decades over its length.
//
// LGAXS: a value v lies log10(v / first) / dpu plot units along the axis
// (dpu decades per unit). Within a decade the ticks at 1, 2, ..., 9 times
// the power of ten are log10((m + 1)/m) apart; a power of ten gets a full
// tick and the label "10" with its exponent raised, the others a tick 0.6
// as long and, when a decade is at least 2 units long, their digit.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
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

// log10(1), ..., log10(10).
constexpr double kLog[] = {0,
                           0.30102999566398120,
                           0.47712125471966244,
                           0.60205999132796240,
                           0.69897000433601886,
                           0.77815125038364363,
                           0.84509804001425681,
                           0.90308998699194354,
                           0.95424250943932487,
                           1};
// log10((m + 1)/m) for m = 1 ... 9: from one tick to the next.
constexpr double kLogStep[] = {kLog[1],           kLog[2] - kLog[1], kLog[3] - kLog[2],
                               kLog[4] - kLog[3], kLog[5] - kLog[4], kLog[6] - kLog[5],
                               kLog[7] - kLog[6], kLog[8] - kLog[7], kLog[9] - kLog[8]};
constexpr int kMaxTicks = 320;
// The decade search runs over exponents 0 ... 1000.
constexpr int kMaxExponent = 1000;
constexpr float kDegree = 0.01745329f;
constexpr int32_t kLabelField = 80;

// 10^i by repeated multiplication, 10^-i as its reciprocal.
double powerOfTen(int i) {
  double p = 1;
  for (int k = 0; k < std::abs(i); ++k) p *= 10;
  return i < 0 ? 1 / p : p;
}

int lowerDecade(double v) {
  for (int i = 0; i <= kMaxExponent; ++i) {
    if (v >= 1 && powerOfTen(i) > v) return i - 1;
    if (v < 1 && powerOfTen(-i) <= v) return -i;
  }
  return 0;
}

int upperDecade(double v) {
  for (int i = 0; i <= kMaxExponent; ++i) {
    if (v >= 1 && powerOfTen(i) >= v) return i;
    if (v < 1 && powerOfTen(-i) < v) return 1 - i;
  }
  return 0;
}

struct Frame {
  float x, y, c, s;
  Point at(double a, float b) const { return {float(x + a * c - b * s), float(y + a * s + b * c)}; }
};

}  // namespace

std::optional<ScaleValues> fitLogScale(const float* values, int32_t n, int32_t increment,
                                       float length) {
  if (!values || n < 1 || increment == 0 || !(length >= FLT_MIN) || !std::isfinite(length))
    return std::nullopt;
  const DataRange range = dataRange(values, n, stride(increment), true);
  const double ymin = range.min, ymax = range.max;
  if (!range.any || ymin <= 0 || ymax <= 0 || !std::isfinite(ymax)) return std::nullopt;
  const int lo = lowerDecade(ymin), hi = upperDecade(ymax);
  return ScaleValues{float(powerOfTen(lo)), float(double(hi - lo) / length)};
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t SCALOG(float* values, float length, int32_t n, int32_t increment) try {
  storeScale(values, n, increment, fitLogScale(values, n, increment, length));
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t LOGLINE(const float* x, const float* y, int32_t n, int32_t increment,
                             int32_t lineType, int32_t symbol, int32_t logType) try {
  LineAxes axes{logType == 0 || logType == -1, logType == 0 || logType == 1};
  drawDataLine(x, y, n, increment, lineType, symbol, axes);
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t LGAXS(float x, float y, const char* label, int32_t count, float length,
                           float angle, float first, float decadesPerUnit) try {
  const float dpu = decadesPerUnit;
  const float l = std::fabs(length);
  if (!(dpu > 0) || !(first > 0) || !std::isfinite(first) || !std::isfinite(l) ||
      !std::isfinite(angle))
    return 0;
  Without3d flat;
  const GraphState& st = library().state;
  const int32_t c = label ? int32_t(std::min<int64_t>(std::llabs(int64_t(count)), kLabelField)) : 0;
  const bool left = count >= 0;
  const float side = left ? 1.0f : -1.0f;
  const float sign = length > 0 ? 1.0f : -1.0f;
  const Frame fr{x, y, std::cos(angle * kDegree), std::sin(angle * kDegree)};

  const float hn = std::fabs(st.numberHeight), he = st.exponentHeight, hl = st.labelHeight;
  const bool numbers = st.numberHeight > 0;
  const bool digits = numbers && dpu <= 0.5f;  // decades at least 2 units long
  const float w10 = calls::textWidth(hn, "10", 2);
  const float w1 = calls::textWidth(he, "4", 1);
  const float t1 = st.tickLength == 0 ? he : st.tickLength;
  const float d = digits ? 1.3f * t1 + he : 1.4f * t1;
  const float e = hn + d - he / 2;
  // Anchors relative to the tick: (along, across).
  const float decadeAlong = -w10 / 2, decadeAcross = left ? d : -d - (hn + he / 2);
  const float digitAlong = -w1 / 2, digitAcross = left ? t1 : -t1 - he;
  const float exponentAlong = w10 / 2, exponentAcross = left ? e : hn - e - 1.5f * he;

  if (c > 0) {
    const float wl = calls::textWidth(hl, label, c);
    Point p = fr.at(l / 2 - wl / 2, ((hn + d + he / 2) * 1.5f + hl / 2) * side - hl / 2);
    calls::symbol(p.x, p.y, hl, label, angle, c);
  }

  // Where the first value lies within its decade; p counts the decades.
  const float v = std::log10(first);
  int32_t p;
  float f;
  if (first >= 1) {
    p = int32_t(v);
    f = v - float(p);
    if (f == 0) p -= 1;
  } else {
    p = int32_t(v - 1);
    f = float(std::abs(p + 1)) + v;
    if (f < 0) f += 1;
  }

  const float tick = st.tickLength * sign * side;
  passThroughPlot(x, y, 3, 0);
  double along = -1;
  int m = 9, j = 1;
  for (; j <= 10; ++j) {
    m = j == 1 ? 9 : j - 1;
    if (kLog[j - 1] == double(f)) {
      along = 0;
      break;
    }
    if (kLog[j - 1] > double(f)) {
      along = (kLog[j - 1] - double(f)) / dpu;
      break;
    }
  }
  const bool grid = gridWanted();
  std::vector<double> gridTicks;
  if (along >= 0 && along <= l) {
    for (int loop = 1; loop <= kMaxTicks; ++loop) {
      Point at = fr.at(along, 0);
      passThroughPlot(at.x, at.y, 2, 0);
      if (grid && (m == 9 || st.gridMinor)) gridTicks.push_back(along);
      if (m == 9) {
        Point tip = fr.at(along, tick);
        passThroughPlot(tip.x, tip.y, 2, 0);
        if (numbers) {
          Point q = fr.at(along + decadeAlong, decadeAcross);
          calls::symbol(q.x, q.y, hn, "10", angle, 2);
          ++p;
          q = fr.at(along + exponentAlong, exponentAcross);
          calls::number(q.x, q.y, he, float(p), angle, -1);
        }
      } else {
        Point tip = fr.at(along, 0.6f * tick);
        passThroughPlot(tip.x, tip.y, 2, 0);
        if (digits) {
          Point q = fr.at(along + digitAlong, digitAcross);
          calls::number(q.x, q.y, he, float(m + 1), angle, -1);
        }
      }
      passThroughPlot(at.x, at.y, 3, 0);
      m = (j + loop - 2) % 9 + 1;
      along += kLogStep[m - 1] / dpu;
      if (along * along > double(l) * l + 0.005) break;
    }
  }
  Point end = fr.at(l, 0);
  passThroughPlot(end.x, end.y, 2, 0);
  drawGridLines(x, y, fr.c, fr.s, side, gridTicks, end);
  calls::frameAxis(x, y, l, angle, first, dpu, true);
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
