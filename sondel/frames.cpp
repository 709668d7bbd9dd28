// The log-log and semi-log frames.
//
// A logarithmic axis of n whole decades gets ten ticks per decade at
// log10(1) ... log10(10) of a decade's length from its lower end (so each
// decade boundary gets two coinciding ticks), laid out from the end of the
// smaller exponent; the labels are the decade exponents as integers. Every
// label is placed by the width of the text it draws; the vertical axis's
// labels end a little left of the frame, clear of its ticks and of the
// period label standing under the corner.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "plotting.h"
#include "zelkwin.h"

namespace {

constexpr float kTick = 0.2f;
constexpr float kLabelHeight = 0.35f;
constexpr float kLabelGap = 1.25f * kLabelHeight;  // bottom edge to the labels
constexpr float kLabelDrop = kLabelHeight / 2;     // a vertical label below its tick
constexpr float kLinearTick = 0.1f;                // half the linear axis's tick
constexpr float kLabelClear = 0.1f;                // between a label and what is beside it

void line(float x0, float y0, float x1, float y1) {
  PLOT(x0, y0, 3);
  PLOT(x1, y1, 2);
}

// Width of a value as NUMBER draws it with these decimals, in plot units at
// the label height.
float labelWidth(float value, int32_t decimals) {
  char text[40];
  int32_t length = 0;
  NUM2TEXT(value, decimals, text, &length);
  float width = 0;
  TEXTWIDTH(kLabelHeight, text, length, &width);
  return width;
}

void label(float x, float y, float value, int32_t decimals) {
  NUMBER(x, y, kLabelHeight, value, 0.0f, decimals);
}

void border(float x0, float y0, float xlen, float ylen) {
  PLOT(x0, y0, 3);
  PLOT(x0 + xlen, y0, 2);
  PLOT(x0 + xlen, y0 + ylen, 2);
  PLOT(x0, y0 + ylen, 2);
  PLOT(x0, y0, 2);
}

// One logarithmic axis along x (ticks up from y0) or along y (ticks right
// of x0), from the end of the smaller exponent; each label is handed its
// exponent and where along the axis it stands, the smaller exponent's last.
enum class Along { kX, kY };

template <typename Label>
void logAxis(Along along, float x0, float y0, float length, float d1, float d2, Label label) {
  const float dir = d2 - d1 < 0 ? -1.0f : 1.0f;
  const float scale = std::fabs(length / (d2 - d1));
  const float start = along == Along::kX ? x0 : y0;
  float p = dir > 0 ? start : start + length;
  const int decades = int(std::fabs(d2 - d1));
  for (int d = 1; d <= decades; ++d) {
    float t = p;
    for (int j = 1; j <= 10; ++j) {
      // dir is +-1, so the product is the same in either order.
      t = dir * std::log10(float(j)) * scale + p;
      if (along == Along::kX)
        line(t, y0, t, y0 + kTick);
      else
        line(x0, t, x0 + kTick, t);
    }
    p = t;
    label(float(d) + (dir > 0 ? d1 : d2), p, false);
  }
  label(dir > 0 ? d1 : d2, dir > 0 ? start : start + length, true);
}

// The horizontal axis; how far its labels reach left of the frame's left
// edge (0: not at all). A decade's label of a negative exponent, and the
// first label, stand centred on their tick.
float logHorizontal(float x0, float y0, float xlen, float xd1, float xd2) {
  float reach = 0;
  logAxis(Along::kX, x0, y0, xlen, xd1, xd2, [&](float e, float at, bool first) {
    const float w = labelWidth(e, -1);
    const float x = e >= 0 && !first ? at : at - w / 2;
    label(x, y0 - kLabelGap, e, -1);
    reach = std::max(reach, x0 - x);
  });
  return reach;
}

// Where the vertical axis's labels end: clear of the frame, of a tick
// reaching outside by tickOut, and of the period labels under the corner.
float labelEnd(float x0, float tickOut, float reach) {
  return x0 - std::max(tickOut, reach) - kLabelClear;
}

void logVertical(float x0, float y0, float ylen, float yd1, float yd2, float end) {
  logAxis(Along::kY, x0, y0, ylen, yd1, yd2,
          [&](float e, float at, bool) { label(end - labelWidth(e, -1), at - kLabelDrop, e, -1); });
}

}  // namespace

void LOGFRA(const float* x0, const float* y0, const float* xlen, const float* ylen,
            const float* xd1, const float* xd2, const float* yd1, const float* yd2) {
  border(*x0, *y0, *xlen, *ylen);
  const float reach = logHorizontal(*x0, *y0, *xlen, *xd1, *xd2);
  logVertical(*x0, *y0, *ylen, *yd1, *yd2, labelEnd(*x0, 0, reach));
}

void LLGFRA(const float* x0, const float* y0, const float* xlen, const float* ylen,
            const float* xd1, const float* xd2, const float* ymin, const float* /*yunused*/,
            const float* ymax, const int32_t* ndiv) {
  border(*x0, *y0, *xlen, *ylen);
  const float end = labelEnd(*x0, kLinearTick, logHorizontal(*x0, *y0, *xlen, *xd1, *xd2));
  const int32_t n = *ndiv;
  if (n <= 0) return;  // no divisions: only the border and the period axis
  const float q = *ylen / float(n), s = (*ymax - *ymin) / float(n);
  float t = *y0, v = *ymin;
  auto tick = [&](float at) {
    PLOT(*x0 - kLinearTick, at, 3);
    PLOT(*x0, at, 2);
    PLOT(*x0 + kLinearTick, at, 2);
  };
  tick(t);
  label(end - labelWidth(*ymin, 1), *y0 - kLabelDrop, *ymin, 1);
  for (int32_t i = 1; i <= n; ++i) {
    t += q;
    tick(t);
    v += s;
    const float x = end - labelWidth(v, 1), y = t - kLabelDrop;
    PLOT(x, y, 3);
    if (i % 2 == 0) label(x, y, v, 1);
  }
}
