// The raster of the hidden-line test and the caller's horizon array: for
// raster column c (1..columns) element 2c - 1 is the upper horizon (highest
// row drawn so far) and element 2c the lower one (-1: not yet set).
#pragma once

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "state.h"

namespace zelk::graph {

struct RasterCell {
  int32_t column, row;
};

// The raster columns (rows) across a page span at a resolution in cells per
// plot unit and a mesh quality: int(span * resolution / quality + 0.5), the
// count the horizon array is sized by; 0 for a span that gives none.
int32_t rasterCount(float span, float resolution, int32_t quality);

// Lays the raster over a page rectangle of the given size at the current
// mesh quality and enables drawing; a rectangle too large for any raster
// (or not a number) gives none.
void fitRaster(float width, float height);

// The raster and its page offset as read once, for a walk that makes many
// cells and points (nothing it calls moves them).
struct RasterMap {
  float cx, cy, offsetX, offsetY;
  int32_t columns, rows;
  bool enabled;
  // pointOf's values of columns and rows 0..columns and 0..rows, or none.
  const float* xs = nullptr;
  const float* ys = nullptr;

  static RasterMap current();
  // Truncation towards zero, kept inside the integers.
  static int32_t cellIndex(float v) {
    if (!(v > -2e9f)) return v > 0 ? INT32_MAX : INT32_MIN;
    if (v > 2e9f) return INT32_MAX;
    return int32_t(v);
  }
  static int32_t clampTo(int32_t v, int32_t hi) { return v < 1 ? 1 : (v > hi ? hi : v); }
  RasterCell cellOf(Point page) const {
    return {cellIndex((page.x - offsetX) * cx + 0.5f), cellIndex((page.y - offsetY) * cy + 0.5f)};
  }
  RasterCell clampedCellOf(Point page) const {
    const RasterCell c = cellOf(page);
    return {clampTo(c.column, columns), clampTo(c.row, rows)};
  }
  Point pointOf(int32_t column, int32_t row) const {
    return {xs && column >= 0 && column <= columns ? xs[column] : offsetX + float(column) / cx,
            ys && row >= 0 && row <= rows ? ys[row] : offsetY + float(row) / cy};
  }
};

// A raster map with its tables of points, for a walk through many of them;
// a raster too large for a table is left without.
class RasterPoints {
 public:
  explicit RasterPoints(const RasterMap& map);
  RasterPoints(const RasterPoints&) = delete;
  RasterPoints& operator=(const RasterPoints&) = delete;
  const RasterMap& map() const { return map_; }

 private:
  std::vector<float> xs_, ys_;
  RasterMap map_;
};

// The cell a page point falls into, not clamped.
RasterCell rasterCellOf(Point page);
RasterCell clampedRasterCell(Point page);
// The page point a raster point stands for.
Point rasterPoint(int32_t column, int32_t row);

class Horizons {
 public:
  Horizons(int32_t* h, int32_t columns) : h_(h), columns_(columns) {}
  int32_t& upper(int32_t c) const { return h_[2 * (c - 1)]; }
  int32_t& lower(int32_t c) const { return h_[2 * (c - 1) + 1]; }
  int32_t columns() const { return columns_; }

 private:
  int32_t* h_;
  int32_t columns_;
};

// Above the surface (1), hidden between its horizons (0), below it (-1).
inline int32_t horizonState(int32_t row, int32_t upper, int32_t lower) {
  if (row >= upper) return 1;
  if (row <= lower) return -1;
  return 0;
}

// A pen move to a raster point, through the segment buffer (nothing while
// the raster is off).
void rasterPlot(int32_t column, int32_t row, int32_t pen);

// One column's step of a line walked across the raster: into column at row
// in state, from the row and state of the step before, with the horizons of
// this column and of the one it comes from (left) as they were.
struct HorizonStep {
  int32_t column, row, state;
  int32_t upper, lower;
  int32_t left, leftUpper, leftLower;
};
// Where the state changes, the line is drawn to, or resumed from, the
// horizon it passes, so that visible pieces end on the outline drawn so far;
// plot(column, row, pen) makes each pen move.
template <class Plot>
inline void crossHorizons(const HorizonStep& s, int32_t rPrev, int32_t sPrev, Plot&& plot) {
  const int32_t c = s.column, rho = s.row, U = s.upper, L = s.lower;
  if (s.state == 1) {
    if (sPrev == -1 && rPrev <= L) {
      plot(c, L, 2);
      plot(c, U, 3);
    } else if (sPrev != 1) {
      if (rPrev <= U)
        plot(c, U, 3);
      else if (U != -1)
        rho >= s.leftUpper ? plot(s.left, s.leftUpper, 3) : plot(c, rho, 3);
    }
  } else if (s.state == 0) {
    if (sPrev == -1 && rPrev <= L)
      plot(c, L, 2);
    else if (sPrev == 1 && rPrev >= U)
      plot(c, U, 2);
  } else {
    if (sPrev == 1 && rPrev >= U) {
      plot(c, U, 2);
      plot(c, L, 3);
    } else if (sPrev != -1) {
      if (rPrev >= L)
        plot(c, L, 3);
      else
        s.leftLower >= rho ? plot(s.left, s.leftLower, 3) : plot(c, rho, 3);
    }
  }
}
// The same through rasterPlot.
void crossHorizons(const HorizonStep& step, int32_t rowBefore, int32_t stateBefore);

// The pen of the highest-numbered level at or below z in the surfaces' level
// colour table; nullopt when the table is empty, -1000 when no level is.
std::optional<int32_t> levelPen(float z);

}  // namespace zelk::graph
