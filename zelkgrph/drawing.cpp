// Drawing services.
//
// Pen code k: pen = |k| div 100, style = |k| mod 100; k < 0 dashes in software.
//
// Software dash from P0 to P, L = |P - P0|, u = (P - P0)/L, with the pattern
// dash d, gap g, period d + g and the phase f in [0, period): points along
// the segment are P0 + q u. The pattern starts f before P0 (q = -f inside a
// dash, q = d - f inside a gap) and alternates draws of d and moves of g
// until q passes L; the overshoot q - L tells where the next segment starts
// (f = d - (q - L) after a dash, period - (q - L) after a gap), so a polyline
// keeps its rhythm across vertices.
//
// Buffered plotter: consecutive draws in one requested pen only move the end
// of one pending stroke; a move, a change of pen or a flush draws it.
#include "drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "calls.h"

namespace zelk::graph {
namespace {

Point projected(float x, float y) {
  Library& lib = library();
  if (lib.state.mode3d && lib.view3d.projection)
    return lib.view3d.projection(x, y, lib.heights.current);
  return {x, y};
}

void moveOrDraw(float x, float y, int32_t pen) {
  Point p = projected(x, y);
  calls::plot(p.x, p.y, pen);
}

}  // namespace

PenCode splitPenCode(int32_t code) {
  int64_t magnitude = std::llabs(int64_t(code));
  return {int32_t(magnitude / 100), int32_t(magnitude % 100), code < 0};
}

void applyPenCode(int32_t code) {
  PenCode split = splitPenCode(code);
  calls::style(split.style);
  if (split.pen != library().state.pen) calls::newPen(split.pen);
}

void passThroughPlot(float x, float y, int32_t pen, int32_t code) {
  Library& lib = library();
  if (pen == 3) {
    moveOrDraw(x, y, 3);
    if (lib.state.mode3d) lib.heights.last = {x, y};
  } else if (pen == 2) {
    if (code >= 0)
      moveOrDraw(x, y, 2);
    else
      dashTo(x, y, 2);
  }
}

void dashTo(float x, float y, int32_t pen) {
  Library& lib = library();
  GraphState& s = lib.state;
  if (pen == 3) {
    moveOrDraw(x, y, 3);
    lib.heights.last = {x, y};
    return;
  }
  Point p0 = lib.heights.last;
  if (!s.mode3d) {
    calls::Position at = calls::where();
    p0 = {at.x, at.y};
  }
  double dx = double(x) - p0.x, dy = double(y) - p0.y;
  double length2 = dx * dx + dy * dy;
  if (!std::isfinite(length2)) return;  // nothing can be drawn towards it
  lib.heights.last = {x, y};
  if (length2 == 0) return;
  double length = std::sqrt(length2);
  double dash = s.dash, gap = s.gap, period = s.period, cycle = dash + gap;
  const double periods = length / cycle;
  if (!(dash >= 0) || !(gap >= 0) || !(cycle > 0) || !(period > 0) ||
      !(periods <= std::min(kMaxDashPeriods, lib.dashBudget))) {
    moveOrDraw(x, y, 2);
    if (period > 0 && std::isfinite(period))
      s.phase = float(std::fmod(std::fabs(double(s.phase)) + length, period));
    return;
  }
  lib.dashBudget -= periods;
  if (!(s.phase >= 0 && s.phase <= period)) s.phase = 0;
  double ux = dx / length, uy = dy / length;
  auto at = [&](double q, int32_t p) { moveOrDraw(float(p0.x + q * ux), float(p0.y + q * uy), p); };
  bool inDash = s.phase < dash;
  double q = inDash ? -double(s.phase) : -(double(s.phase) - dash);
  for (;;) {
    if (!inDash) {
      q += gap;
      if (std::fabs(q) >= length) {
        moveOrDraw(x, y, 3);
        s.phase = float(period - (std::fabs(q) - length));
        return;
      }
      at(q, 3);
    }
    q += dash;
    if (std::fabs(q) >= length) {
      moveOrDraw(x, y, 2);
      s.phase = float(dash - (std::fabs(q) - length));
      return;
    }
    at(q, 2);
    inDash = false;
  }
}

void flushSegment(SegmentBuffer& b) {
  const Library& lib = library();
  if (lib.surface.levelCount > 0 || lib.surface.firstColour != -1) calls::newPen(b.pendingPen);
  calls::stroke(b.start, b.end);
  b.pendingPen = kNothingPending;
  b.start = b.end;
}

}  // namespace zelk::graph
