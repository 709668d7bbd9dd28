// Drawing services shared by the graph routines: level pen codes, the
// pass-through plotter, software dashes and the buffered segment plotter.
#pragma once

#include <cstdint>

#include "state.h"

namespace zelk::graph {

// Pen code: pen x 100 + style; negative: dashed by the library.
struct PenCode {
  int32_t pen, style;
  bool softwareDash;
};
PenCode splitPenCode(int32_t code);
// STYLE every time, NEWPEN only when the pen is not the current pen.
void applyPenCode(int32_t code);

// Pen 3 moves, 2 draws (dashed when code < 0), anything else does nothing;
// in 3-D mode points are projected.
void passThroughPlot(float x, float y, int32_t pen, int32_t code);
// A software-dashed line to (x, y) (pen 3: a move), carrying the phase on.
void dashTo(float x, float y, int32_t pen);
// Pen 2 joins draws along one stroke, 3 moves, 999 flushes.
constexpr int32_t kFlush = 999;
// The pending stroke drawn (in its pen when the surfaces colour).
void flushSegment(SegmentBuffer& b);
inline void bufferedPlot(SegmentBuffer& b, float x, float y, int32_t pen) {
  if ((pen == 3 || b.requestedPen != b.pendingPen) && b.pendingPen != kNothingPending)
    flushSegment(b);
  if (pen == 3 || (b.requestedPen == kNothingPending && pen == 2)) b.start = {x, y};
  if (pen == 2) {
    if (b.pendingPen == kNothingPending) b.pendingPen = b.requestedPen;
    b.end = {x, y};
  }
  if (pen == kFlush && b.pendingPen != kNothingPending) flushSegment(b);
}
inline void bufferedPlot(float x, float y, int32_t pen) {
  bufferedPlot(library().strokes.segments, x, y, pen);
}

// A dashed segment longer than this many periods is drawn solid (the phase
// still runs on), so that a point far away cannot keep the client busy.
constexpr double kMaxDashPeriods = 20000;
// The dash periods one contour call may draw in all: a refined, smoothed map
// of many levels makes that many segments of its own, each under the cap
// above. Past the budget its lines are drawn solid (the phase still runs
// on), so the call ends in bounded time; a map drawn at a readable scale
// needs some thousands.
constexpr double kMaxDashPeriodsPerCall = 1e6;

// While alive, the dashes drawn are counted against a budget; the budget
// the routine found comes back.
class DashBudget {
 public:
  explicit DashBudget(double periods) : saved_(library().dashBudget) {
    library().dashBudget = periods;
  }
  ~DashBudget() { library().dashBudget = saved_; }
  DashBudget(const DashBudget&) = delete;
  DashBudget& operator=(const DashBudget&) = delete;

 private:
  double saved_;
};

// While alive the 3-D mode is off; the mode the routine found comes back.
class Without3d {
 public:
  Without3d() : saved_(library().state.mode3d) { library().state.mode3d = 0; }
  ~Without3d() { library().state.mode3d = saved_; }
  Without3d(const Without3d&) = delete;
  Without3d& operator=(const Without3d&) = delete;

 private:
  int32_t saved_;
};

}  // namespace zelk::graph
