// The colour bar of a filled map: a cell per band along the bar, the two
// open-ended bands as points at its ends, a tick and a number at every
// level and a title, sized by SETAXIS as the axes are. Across the bar
// positive distances lie to the left of its direction (up the page for a
// vertical bar, so to its left), the side a positive count chooses; the
// bar itself lies on that side of (x, y), its numbers and title beyond it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "boundary.h"
#include "calls.h"
#include "drawing.h"
#include "state.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr int32_t kTitleField = 80;

struct BarFrame {
  float x, y;
  bool vertical;
  // The point at along-distance a, across-distance b.
  Point at(float a, float b) const { return vertical ? Point{x - b, y + a} : Point{x + a, y + b}; }
};

void colourBarReport(const char* text) {
  calls::report(std::string("COLORBAR: ") + text + "; nothing drawn");
}

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t COLORBAR(float x, float y, const char* title, int32_t count, float length,
                              float width, int32_t vertical, const float* clev, const int32_t* rgb,
                              int32_t nlev) try {
  if (nlev < 0) return colourBarReport("the number of levels is negative"), 0;
  if (!rgb || (nlev > 0 && !clev)) return colourBarReport("a level or colour array is missing"), 0;
  if (!std::isfinite(x) || !std::isfinite(y) || !(length > 0) || !(width > 0) ||
      !std::isfinite(length) || !std::isfinite(width))
    return colourBarReport("its corner must be finite, its length and width finite and above 0"), 0;
  Without3d flat;
  const GraphState& st = library().state;
  const BarFrame fr{x, y, vertical != 0};
  const float side = count >= 0 ? 1.0f : -1.0f;
  const float across = side * width;
  const double cells = double(nlev) + 1;
  auto along = [&](double k) { return float(double(length) * k / cells); };

  // The cells: the ends point when there are levels to be open beyond.
  std::vector<Point> cell;
  auto shape = [&](int32_t k) {
    const float a0 = along(k), a1 = along(k + 1);
    cell.clear();
    if (nlev > 0 && k == 0)
      cell = {fr.at(a1, 0), fr.at(a1, across), fr.at(a0, across / 2)};
    else if (nlev > 0 && k == nlev)
      cell = {fr.at(a0, 0), fr.at(a1, across / 2), fr.at(a0, across)};
    else
      cell = {fr.at(a0, 0), fr.at(a1, 0), fr.at(a1, across), fr.at(a0, across)};
  };
  std::vector<float> px, py;
  bool filled = false;
  for (int32_t k = 0; k <= nlev; ++k) {
    if (rgb[k] < 0) continue;
    shape(k);
    px.clear();
    py.clear();
    for (const Point& p : cell) px.push_back(p.x), py.push_back(p.y);
    calls::fillColour(rgb[k] & 0xFFFFFF);
    calls::fill(px.data(), py.data(), int32_t(px.size()));
    filled = true;
  }
  if (filled) calls::fillColour(-1);
  for (int32_t k = 0; k <= nlev; ++k) {
    shape(k);
    passThroughPlot(cell.back().x, cell.back().y, 3, 0);
    for (const Point& p : cell) passThroughPlot(p.x, p.y, 2, 0);
  }

  // Ticks and numbers at the levels, on the far side of the bar.
  const float h = std::fabs(st.numberHeight), tick = st.tickLength;
  const float gap = (h + tick) * 1.1f;  // from the bar's edge to the middle of a number
  float widest = 0;
  for (int32_t k = 0; k < nlev; ++k) {
    const float a = along(k + 1);
    const Point edge = fr.at(a, across), tip = fr.at(a, across + side * tick);
    passThroughPlot(edge.x, edge.y, 3, 0);
    passThroughPlot(tip.x, tip.y, 2, 0);
    if (st.numberHeight == 0 || !std::isfinite(clev[k])) continue;
    const std::string text = calls::numberText(clev[k], st.decimals);
    const float w = calls::textWidth(h, text.data(), int32_t(text.size()));
    widest = std::max(widest, w);
    Point p;
    if (!fr.vertical) {
      p = fr.at(a - w / 2, across + side * gap - h / 2);
    } else {
      // Upright, beside the bar: left of it ending at the gap, or right of it.
      const Point mid = fr.at(a, across + side * (tick + 0.55f * h));
      p = {side > 0 ? mid.x - w : mid.x, mid.y - h / 2};
    }
    calls::number(p.x, p.y, h, clev[k], 0, st.decimals);
  }

  // The title, centred along the bar beyond the numbers.
  const int32_t c = title ? int32_t(std::min<int64_t>(std::llabs(int64_t(count)), kTitleField)) : 0;
  if (c > 0) {
    const float hl = st.labelHeight, wl = calls::textWidth(hl, title, c);
    if (!fr.vertical) {
      const Point p = fr.at(length / 2 - wl / 2, across + side * (gap + hl) * 1.3f - hl / 2);
      calls::symbol(p.x, p.y, hl, title, 0, c);
    } else {
      // Read upwards: the text's foot faces +x.
      const float beyond = tick + 0.55f * h + (st.numberHeight != 0 ? widest : 0) + 0.5f * hl;
      const Point p = fr.at(length / 2 - wl / 2, across + side * beyond);
      calls::symbol(side > 0 ? p.x : p.x + hl, p.y, hl, title, 90, c);
    }
  }
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
