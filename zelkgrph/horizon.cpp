// The horizon test of a 3-D line against a surface drawn earlier.
//
// A page point (X, Y) falls into raster column int((X - offset x) cx + 0.5)
// and row int((Y - offset y) cy + 0.5). A segment is walked column by column
// from its first end's column to its second's; in each column its row is
// compared with the column's horizons: at or above the upper one it is seen
// from above, at or below the lower one from below, between them hidden.
// Where the state changes the line is drawn to, or resumed from, the horizon
// it passes, so the visible pieces end exactly on the surface's outline.
// LINE3D only reads the horizons; the surfaces move them as they draw.
#include "horizon.h"
#include "boundary.h"

#include <cmath>
#include <cstdlib>

#include "drawing.h"
#include "view3d.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr float kFar = 1e35f;

}  // namespace

int32_t rasterCount(float span, float resolution, int32_t quality) {
  // In double, as a C caller sizing the horizon array evaluates it: single
  // precision gives one column more at some widths.
  const double v = double(span) * double(resolution) / double(quality > 0 ? quality : 1) + 0.5;
  return (v >= 0 && v < 1e7) ? int32_t(v) : 0;
}

void fitRaster(float width, float height) {
  Library& lib = library();
  const GraphState& s = lib.state;
  const float q = float(s.meshQuality > 0 ? s.meshQuality : 1);
  Raster& r = lib.surface.raster;
  r.cx = s.maskResolutionX / q;
  r.cy = s.maskResolutionY / q;
  r.columns = rasterCount(width, s.maskResolutionX, s.meshQuality);
  r.rows = rasterCount(height, s.maskResolutionY, s.meshQuality);
  r.enabled = true;
}

RasterMap RasterMap::current() {
  const Library& lib = library();
  const Raster& r = lib.surface.raster;
  return {r.cx,   r.cy,     lib.view3d.view.offsetX, lib.view3d.view.offsetY, r.columns,
          r.rows, r.enabled};
}

RasterPoints::RasterPoints(const RasterMap& map) : map_(map) {
  // Past this many columns or rows the divisions are cheaper than the table.
  constexpr int32_t kMostTabled = 1 << 14;
  map_.xs = map_.ys = nullptr;
  if (map.columns < 0 || map.rows < 0 || map.columns > kMostTabled || map.rows > kMostTabled)
    return;
  xs_.resize(size_t(map.columns) + 1);
  ys_.resize(size_t(map.rows) + 1);
  for (int32_t c = 0; c <= map.columns; ++c) xs_[size_t(c)] = map.pointOf(c, 0).x;
  for (int32_t r = 0; r <= map.rows; ++r) ys_[size_t(r)] = map.pointOf(0, r).y;
  map_.xs = xs_.data();
  map_.ys = ys_.data();
}

RasterCell rasterCellOf(Point page) {
  return RasterMap::current().cellOf(page);
}

RasterCell clampedRasterCell(Point page) {
  return RasterMap::current().clampedCellOf(page);
}

Point rasterPoint(int32_t column, int32_t row) {
  return RasterMap::current().pointOf(column, row);
}

std::optional<int32_t> levelPen(float z) {
  const Library& lib = library();
  const int32_t n = lib.surface.levelCount;
  if (n <= 0) return std::nullopt;
  for (int32_t k = std::min(n, kMaxSurfaceLevels) - 1; k >= 0; --k)
    if (lib.surface.levels[size_t(k)] <= z) return lib.surface.levelPens[size_t(k)];
  return kNothingPending;
}

void rasterPlot(int32_t column, int32_t row, int32_t pen) {
  if (!library().surface.raster.enabled) return;
  const Point p = rasterPoint(column, row);
  bufferedPlot(p.x, p.y, pen);
}

void crossHorizons(const HorizonStep& s, int32_t rPrev, int32_t sPrev) {
  crossHorizons(s, rPrev, sPrev, rasterPlot);
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" {

ZELKGRPH_API int32_t LINE3D(float x1, float y1, float z1, float x2, float y2, float z2,
                            const int32_t* ihor, int32_t) try {
  Library& lib = library();
  lib.strokes.segments.pendingPen = kNothingPending;
  lib.strokes.segments.requestedPen = 0;
  const int32_t nc = lib.surface.raster.columns;
  if (z1 >= kFar || z2 >= kFar || !ihor || nc < 1 || lib.surface.raster.rows < 1) return 0;
  const Horizons hor(const_cast<int32_t*>(ihor), nc);
  const RasterCell a = clampedRasterCell(project(x1, y1, z1));
  const RasterCell b = clampedRasterCell(project(x2, y2, z2));

  int32_t s = horizonState(a.row, hor.upper(a.column), hor.lower(a.column));
  rasterPlot(a.column, a.row, 3);
  int32_t rPrev = a.row, sPrev = s;

  const int32_t n = a.column == b.column ? 1 : std::abs(b.column - a.column);
  const int32_t sigma = b.column > a.column ? 1 : (b.column < a.column ? -1 : 0);
  const float rowStep = sigma ? float(b.row - a.row) / float(n) : 0;
  const float zStep = (z2 - z1) / float(n);
  float rowAt = float(a.row), z = z1;
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t c = sigma ? a.column + k * sigma : a.column;
    int32_t rho;
    if (sigma) {
      rowAt += rowStep;
      rho = int32_t(rowAt + 0.5f);
    } else {
      rho = b.row;
    }
    z = k == n ? z2 : z + zStep;
    if (auto pen = levelPen(z)) lib.strokes.segments.requestedPen = *pen;

    const int32_t U = hor.upper(c), L = hor.lower(c);
    const int32_t left = sigma ? c - sigma : c;
    const int32_t state = horizonState(rho, U, L);
    crossHorizons({c, rho, state, U, L, left, hor.upper(left), hor.lower(left)}, rPrev, sPrev);
    rasterPlot(c, rho, state != 0 ? 2 : 3);
    rPrev = rho;
    sPrev = state;
  }
  rasterPlot(0, 0, kFlush);
  return 0;
}
ZELKGRPH_BOUNDARY(0)

ZELKGRPH_API int32_t CANSEE3D(float x, float y, float z, const int32_t* ihor, int32_t* see,
                              int32_t* colour) try {
  int32_t s = -2, c = -2;
  const Raster& r = library().surface.raster;
  if (z < kFar && ihor) {
    const RasterCell at = rasterCellOf(project(x, y, z));
    if (at.column >= 1 && at.column <= r.columns && at.row >= 1 && at.row <= r.rows) {
      const Horizons hor(const_cast<int32_t*>(ihor), r.columns);
      s = horizonState(at.row, hor.upper(at.column), hor.lower(at.column));
      c = levelPen(z).value_or(-1);
    }
  }
  if (see) *see = s;
  if (colour) *colour = c;
  return 0;
}
ZELKGRPH_BOUNDARY(0)

}  // extern "C"
