// One line of a surface through the floating horizon: the points of a
// piece are walked raster column by raster column, drawn where they lie
// above (upper side) or below (under side) everything drawn so far in that
// column, and the horizons are raised or lowered as they go.
#pragma once

#include <cstdint>

#include "calls.h"
#include "drawing.h"
#include "horizon.h"

namespace zelk::graph {

struct TracePens {
  bool levels;           // the level colour table chooses the pen of a step
  int32_t upper, under;  // otherwise these, -1 keeping the requested pen
};

// The raster, its page offset and the segment buffer are read once, when
// the tracer is made (or given): nothing a trace calls moves them.
class HorizonTracer {
 public:
  HorizonTracer(int32_t* ihor, TracePens pens) : HorizonTracer(ihor, pens, RasterMap::current()) {}
  HorizonTracer(int32_t* ihor, TracePens pens, const RasterMap& map);
  // A new line begins (as the tracer is made): the segment buffer is empty.
  void begin();
  // A point of the line at its page position, with the value its level
  // colour is chosen by.
  void point(Point page, float value) { point(cellOf(page), value); }
  // The same in the raster cell cellOf gives it.
  void point(RasterCell at, float value);
  RasterCell cellOf(Point page) const { return map_.clampedCellOf(page); }
  // A line of two points alone, begun and finished: a cross piece.
  void piece(RasterCell a, float va, RasterCell b, float vb);
  // The next point starts a new piece.
  void breakPiece();
  // The pending stroke is drawn; the tracer may be used for the next line.
  void finish();

 private:
  void startPiece(RasterCell at, float value);
  // To the next point: most often the same column or the next, else
  // walkAcross the columns between.
  void walkTo(RasterCell at, float value);
  // walkTo's other steps, kept out of the line loops.
  void walkOn(RasterCell at, float value);
  void walkAcross(RasterCell at, float value);
  // Into column c at row rho, from column left at row rPrev in state
  // sPrev; the state there.
  int32_t step(int32_t c, int32_t rho, float v, int32_t left, int32_t rPrev, int32_t sPrev);
  int32_t penOf(int32_t state, float value) const {
    const int32_t current = seg_.requestedPen;
    if (pens_.levels) return levelPen(value).value_or(current);
    const int32_t pen = state == 1 ? pens_.upper : (state == -1 ? pens_.under : -1);
    return pen == -1 ? current : pen;
  }
  // rasterPlot through the values kept (bufferedPlot, flushing with flush).
  void plot(int32_t column, int32_t row, int32_t pen) {
    if (!map_.enabled) return;
    const Point p = map_.pointOf(column, row);
    SegmentBuffer& b = seg_;
    if ((pen == 3 || b.requestedPen != b.pendingPen) && b.pendingPen != kNothingPending) flush();
    if (pen == 3 || (b.requestedPen == kNothingPending && pen == 2)) b.start = p;
    if (pen == 2) {
      if (b.pendingPen == kNothingPending) b.pendingPen = b.requestedPen;
      b.end = p;
    }
  }
  // plot(column, row, 3).
  void moveTo(int32_t column, int32_t row) {
    if (!map_.enabled) return;
    if (seg_.pendingPen != kNothingPending) flush();
    seg_.start = map_.pointOf(column, row);
  }
  // plot(..., kFlush), which draws the pending stroke wherever it is given.
  void flushPending() {
    if (map_.enabled && seg_.pendingPen != kNothingPending) flush();
  }
  // flushSegment with the colouring and the plotter found once.
  void flush() {
    if (colours_) calls::newPen(seg_.pendingPen);
    calls::stroke(plotter_, plotRoutine_, penLost_, seg_.start, seg_.end);
    seg_.pendingPen = kNothingPending;
    seg_.start = seg_.end;
  }

  Horizons hor_;
  int32_t rows_;
  TracePens pens_;
  SegmentBuffer& seg_;
  RasterMap map_;
  Plotter& plotter_;
  Plotter::PlotRoutine plotRoutine_;
  bool& penLost_;
  bool colours_;  // each stroke in its own pen
  bool inPiece_ = false;
  RasterCell last_{0, 0};
  int32_t state_ = 0;
  float value_ = 0;
};

// Inline: the surfaces call these once or twice a node.
inline void HorizonTracer::begin() {
  seg_.requestedPen = 0;
  seg_.pendingPen = kNothingPending;
}

inline void HorizonTracer::point(RasterCell at, float value) {
  if (at.column > hor_.columns()) at.column = hor_.columns();
  if (at.row > rows_) at.row = rows_;
  if (hor_.columns() < 1 || rows_ < 1) return;
  if (!inPiece_)
    startPiece(at, value);
  else
    walkTo(at, value);
  last_ = at;
  value_ = value;
  inPiece_ = true;
}

inline void HorizonTracer::startPiece(RasterCell at, float value) {
  int32_t& U = hor_.upper(at.column);
  int32_t& L = hor_.lower(at.column);
  state_ = horizonState(at.row, U, L);
  if (state_ == 1) {
    U = at.row;
    if (L == -1) L = at.row;
  } else if (state_ == -1) {
    L = at.row;
  }
  seg_.requestedPen = penOf(state_, value);
  moveTo(at.column, at.row);
}

inline int32_t HorizonTracer::step(int32_t c, int32_t rho, float v, int32_t left, int32_t rPrev,
                                   int32_t sPrev) {
  int32_t& U = hor_.upper(c);
  int32_t& L = hor_.lower(c);
  const int32_t u = U, l = L;
  const int32_t state = horizonState(rho, u, l);
  // Most steps stay on the side they were on: no horizon is passed.
  if (state != sPrev)
    crossHorizons({c, rho, state, u, l, left, hor_.upper(left), hor_.lower(left)}, rPrev, sPrev,
                  [this](int32_t column, int32_t row, int32_t pen) { plot(column, row, pen); });
  // Seen from above raises U (and sets L while unset), from below lowers L.
  U = state == 1 ? rho : u;
  L = (state == -1 || (state == 1 && l == -1)) ? rho : l;
  seg_.requestedPen = penOf(state, v);
  plot(c, rho, state != 0 ? 2 : 3);
  return state;
}

inline void HorizonTracer::walkTo(RasterCell b, float value) {
  const int32_t d = b.column - last_.column;
  if (d < -1 || d > 1 || seg_.pendingPen != kNothingPending || !map_.enabled)
    return walkOn(b, value);
  // One column: the row and value are the next point's own.
  int32_t& U = hor_.upper(b.column);
  int32_t& L = hor_.lower(b.column);
  const int32_t u = U, l = L;
  const int32_t state = horizonState(b.row, u, l);
  if (state == state_) {
    // Most often: on the side it was, nothing pending. The step's plot and
    // flush come down to one stroke from the pen's point, or, hidden, a move.
    U = state == 1 ? b.row : u;
    L = (state == -1 || (state == 1 && l == -1)) ? b.row : l;
    const int32_t pen = penOf(state, value);
    seg_.requestedPen = pen;
    const Point p = map_.pointOf(b.column, b.row);
    if (state != 0) {
      if (pen != kNothingPending) {
        if (colours_) calls::newPen(pen);
        calls::stroke(plotter_, plotRoutine_, penLost_, seg_.start, p);
      }
      seg_.end = p;
    }
    seg_.start = p;
    return;
  }
  walkOn(b, value);
}

inline void HorizonTracer::piece(RasterCell a, float va, RasterCell b, float vb) {
  begin();
  if (hor_.columns() < 1 || rows_ < 1) return;
  auto clamped = [&](RasterCell c) {
    return RasterCell{c.column > hor_.columns() ? hor_.columns() : c.column,
                      c.row > rows_ ? rows_ : c.row};
  };
  a = clamped(a);
  b = clamped(b);
  startPiece(a, va);
  last_ = a;
  value_ = va;
  walkTo(b, vb);
  moveTo(b.column, b.row);
  inPiece_ = false;
}

inline void HorizonTracer::breakPiece() {
  if (inPiece_) flushPending();
  inPiece_ = false;
}

inline void HorizonTracer::finish() {
  if (inPiece_) moveTo(last_.column, last_.row);
  inPiece_ = false;
}

}  // namespace zelk::graph
