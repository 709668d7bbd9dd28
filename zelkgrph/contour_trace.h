// Contour lines of one level of a grid, as polylines.
#pragma once

#include <cstdint>
#include <vector>

#include "grid.h"
#include "state.h"

namespace zelk::graph {

// Node (i, j) lies on the page at (xmin + (i - 1) dx, ymin + (j - 1) dy).
struct GridPlacement {
  float xmin, ymin, dx, dy;
};

// A finished line: points p[1..n] (p[1] and p[n + 1] are the neighbours
// the smoothing sees beyond the ends: for a closed line the points on the
// other side of its joint, for an open one copies of its ends).
// An open line's ends lie on the grid's edge or on the diagonal of a cell
// with a missing node: firstEdge and lastEdge name the grid edge or
// diagonal under p[2] and p[n] by its two nodes (edgeKey). aboveLeft: the
// nodes above the level lie on the left going from p[2] to p[n], with i
// to the right and j up.
struct TracedLine {
  const Point* p;
  int32_t n;
  bool closed;
  uint64_t firstEdge = 0, lastEdge = 0;
  bool aboveLeft = false;
};

// A grid edge or cell diagonal by its nodes, either way round; node (i, j)
// of a grid of nx columns is number (j - 1) nx + i - 1.
inline uint64_t edgeKey(int64_t nodeA, int64_t nodeB) {
  const auto lo = uint64_t(nodeA < nodeB ? nodeA : nodeB),
             hi = uint64_t(nodeA < nodeB ? nodeB : nodeA);
  return (lo + 1) << 32 | (hi + 1);
}

class LevelCrossings;

class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void line(const TracedLine& l) = 0;
};

// The tracer's storage grows to the largest grid and line it has seen and
// is reused; the blocks' extremes are found once per grid.
class ContourTracer {
 public:
  // Corner k of cell (i, j) is node (i + kCornerDi[k], j + kCornerDj[k]).
  static constexpr int32_t kCornerDi[5] = {0, 0, 1, 1, 0}, kCornerDj[5] = {0, 0, 0, 1, 1};
  ContourTracer();
  // Takes the grid (at least 2 x 2 nodes) and finds its extremes, on the
  // workers when `shared`.
  void setGrid(const GridView& g, const GridPlacement& at, bool shared = false);
  // Takes the grid another tracer has, with its extremes.
  void shareGrid(const ContourTracer& other);
  const GridView& grid() const { return g_; }
  // The blocks: bx x by nodes each, countX across and countY up, block
  // (p, q) holding the values from lo[p countY + q] to hi[...].
  struct Blocks {
    int32_t bx, by, countX, countY;
    const float *lo, *hi;
  };
  Blocks blocks() const {
    return {bx_, by_, blocksX_, blocksY_, blockMin_.data(), blockMax_.data()};
  }
  float zmin() const { return zmin_; }
  float zmax() const { return zmax_; }
  // Every line of level c, values within eps of it nudged off it, in the
  // order the blocks and cells are scanned.
  void traceLevel(float c, float eps, LineSink& sink);
  // The same lines, started from the crossings found for level `level`
  // when it has them.
  void traceLevel(float c, float eps, const LevelCrossings& crossings, int32_t level,
                  LineSink& sink);

 private:
  struct Corner {
    float v, x, y;
    int32_t s;
  };
  float nudged(float v) const;
  int32_t signAt(int32_t i, int32_t j) const;
  bool marked(int32_t i, int32_t j, int32_t edge) const;
  void mark(int32_t i, int32_t j, int32_t edge);
  void readCell(int32_t i, int32_t j, Corner (&k)[5]) const;
  void store(const Point& p);
  void trace(int32_t i0, int32_t j0, int32_t startEdge, LineSink& sink);
  void startLevel(float c, float eps);
  int64_t node(int32_t i, int32_t j, int32_t corner) const {
    return int64_t(j + kCornerDj[corner] - 1) * g_.nx + (i + kCornerDi[corner] - 1);
  }

  GridView g_{nullptr, 0, 0, 0};
  GridPlacement at_{0, 0, 1, 1};
  int32_t bx_ = 5, by_ = 5, blocksX_ = 0, blocksY_ = 0;
  std::vector<float> blockMin_, blockMax_;
  float zmin_ = 0, zmax_ = 0;
  float c_ = 0, eps_ = 0;
  // Two bits a node, four nodes a byte: bit 1 the edge to (i + 1, j), bit
  // 2 the edge to (i, j + 1). The bytes a level marked are cleared before
  // the next.
  std::vector<uint8_t> marks_;
  std::vector<size_t> marked_;
  std::vector<int8_t> window_;  // signs of one block's nodes
  std::vector<Point> points_;
  int32_t n_ = 0;
};

}  // namespace zelk::graph
