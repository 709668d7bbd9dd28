// One line of a surface through the floating horizon: the points of a
// piece are walked raster column by raster column, drawn where they lie
// above (upper side) or below (under side) everything drawn so far in that
// column, and the horizons are raised or lowered as they go.
#pragma once

#include <cstdint>

#include "drawing.h"
#include "horizon.h"

namespace zelk::graph {

struct TracePens {
  bool levels;           // the level colour table chooses the pen of a step
  int32_t upper, under;  // otherwise these, -1 keeping the requested pen
};

// The raster, its page offset and the segment buffer are read once, when
// the tracer is made: nothing a trace calls moves them.
class HorizonTracer {
 public:
  HorizonTracer(int32_t* ihor, TracePens pens);
  // A point of the line at its page position, with the value its level
  // colour is chosen by.
  void point(Point page, float value);
  // The next point starts a new piece.
  void breakPiece();
  // The pending stroke is drawn; the tracer may be used for the next line.
  void finish();

 private:
  void startPiece(RasterCell at, float value);
  void walkTo(RasterCell at, float value);
  int32_t penOf(int32_t state, float value) const {
    const int32_t current = seg_.requestedPen;
    if (pens_.levels) return levelPen(value).value_or(current);
    const int32_t pen = state == 1 ? pens_.upper : (state == -1 ? pens_.under : -1);
    return pen == -1 ? current : pen;
  }
  RasterCell cellOf(Point page) const;
  // rasterPlot through the values kept.
  void plot(int32_t column, int32_t row, int32_t pen) {
    if (enabled_)
      bufferedPlot(seg_, offsetX_ + float(column) / cx_, offsetY_ + float(row) / cy_, pen);
  }

  Horizons hor_;
  int32_t rows_;
  TracePens pens_;
  SegmentBuffer& seg_;
  float cx_, cy_, offsetX_, offsetY_;
  bool enabled_;
  bool inPiece_ = false;
  RasterCell last_{0, 0};
  int32_t state_ = 0;
  float value_ = 0;
};

}  // namespace zelk::graph
