// LEGEND: a box of n entries, the first at the top. With text height h and
// a room r = 0.5 h, entry k (from 0) has its text's foot at
//   y + H - r - h - 1.6 h k,   H = 2 r + h + 1.6 h (n - 1),
// its sample line from x + r to x + r + 3 h at the text's middle height,
// the marker (LINE's line type: 0 line only, > 0 line and marker, < 0 the
// marker only) at the line's middle, and its text from x + 2 r + 3 h; the
// box is W = 3 r + 3 h + the widest text wide. Box and texts take the pen
// in force, each sample its entry's pen code.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>

#include "boundary.h"
#include "calls.h"
#include "drawing.h"
#include "lines.h"
#include "state.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr int32_t kMaxEntries = 100;
constexpr int32_t kMaxLabel = 80;
constexpr float kRoom = 0.5f, kRow = 1.6f, kSample = 3.0f;

// An entry's text without its trailing blanks.
int32_t labelLength(const char* text, int32_t count) {
  while (count > 0 && text[count - 1] == ' ') --count;
  return count;
}

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t LEGEND(float x, float y, float hgt, const char* labels, int32_t count,
                            int32_t n, const int32_t* ipen, const int32_t* ltype,
                            const int32_t* isym) try {
  if (!(hgt > 0) || !std::isfinite(hgt) || !std::isfinite(x) || !std::isfinite(y) || n < 1 ||
      n > kMaxEntries || count < 0 || count > kMaxLabel || (count > 0 && !labels) || !ipen ||
      !ltype || !isym)
    return -1;
  Without3d flat;
  GraphState& st = library().state;
  const int32_t pen = st.pen, style = st.styleMinusOne + 1;
  const float phase = st.phase;
  const float r = kRoom * hgt, row = kRow * hgt, sample = kSample * hgt;

  float widest = 0;
  for (int32_t k = 0; k < n; ++k) {
    const char* text = labels ? labels + int64_t(k) * count : nullptr;
    const int32_t c = text ? labelLength(text, count) : 0;
    widest = std::max(widest, calls::textWidth(hgt, text, c));
  }
  const float w = 3 * r + sample + widest, h = 2 * r + hgt + row * float(n - 1);

  // The box and the texts in the pen in force.
  const Point corners[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}};
  for (size_t i = 0; i < std::size(corners); ++i)
    passThroughPlot(corners[i].x, corners[i].y, i == 0 ? 3 : 2, 0);
  for (int32_t k = 0; k < n; ++k) {
    const char* text = labels ? labels + int64_t(k) * count : nullptr;
    const int32_t c = text ? labelLength(text, count) : 0;
    const float foot = y + h - r - hgt - row * float(k);
    if (c > 0) calls::symbol(x + 2 * r + sample, foot, hgt, text, 0, c);
  }

  // The samples, each in its entry's pen.
  const float markHeight = markerHeight(library().lineSymbols.height);
  for (int32_t k = 0; k < n; ++k) {
    const float mid = y + h - r - hgt / 2 - row * float(k);
    const float x0 = x + r, x1 = x0 + sample;
    applyPenCode(ipen[k]);
    if (ltype[k] >= 0) {
      st.phase = 0;
      passThroughPlot(x0, mid, 3, ipen[k]);
      passThroughPlot(x1, mid, 2, ipen[k]);
    }
    if (ltype[k] != 0 && isym[k] >= 0 && isym[k] <= 255) {
      const char mark = char(isym[k]);
      calls::symbol((x0 + x1) / 2, mid, markHeight, &mark, 0, -1);
    }
  }
  calls::style(style);
  if (pen != st.pen) calls::newPen(pen);
  st.phase = phase;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
