// What Sondel draws for observed data: the data with their error bars, the
// legend of the runs and their misfits, and depth curves on the model plot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "niblett_bostick.h"
#include "observed_data.h"

namespace sondel {

// A frame as the frame routines draw it: corner, size, decades (or, for the
// phase frame, the values) at the left, right, bottom and top edge.
struct PlotFrame {
  float x0, y0, xlen, ylen, xd1, xd2, yd1, yd2;
};

// The pen of observed data: a colour no run's pen has.
void observedPen();
inline constexpr char kObservedSymbol = 1;  // a square; the runs' curves have diamonds

// The data as squares with their error bars, in the current pen, on the
// apparent resistivity and the phase frame. Points whose period lies
// outside the frames' period decades are not drawn.
void drawObserved(const Observed& data, const PlotFrame& rho, const PlotFrame& phase);

// A depth curve on the model frame (resistivity decades across, depth
// decades down from 1 m at the top), dashed in the current pen, with a small
// square at each point when marked. Points outside the frame are left out
// and break the line.
void drawDepthCurve(const DepthCurve& curve, const PlotFrame& model, bool marked);

// One line of the legend: a run's curve in its pen (pen number), the
// observed data or the depth curves' dashes, and its text.
inline constexpr int32_t kLegendObserved = -1, kLegendDepth = -2;
struct LegendLine {
  int32_t pen;
  std::string text;
};
// The legend from (x, top) downwards, texts in pen 0; the pen and style
// are left at pen 0, solid and 1 wide.
void drawLegend(float x, float top, const std::vector<LegendLine>& lines);

}  // namespace sondel
