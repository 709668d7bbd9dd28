// Filled contour maps: the part of a grid at or above a level as closed
// rings, built from the contour tracer's lines and the edge of the grid's
// valid part, and the bands between levels filled from them.
#pragma once

#include <cstdint>
#include <vector>

#include "contour_crossings.h"
#include "contour_trace.h"
#include "grid.h"

namespace zelk::graph {

// Closed rings, each with its region on the left (i to the right, j up);
// ring r is points[starts[r]] .. points[starts[r + 1] - 1], the last point
// joined to the first.
struct Rings {
  std::vector<Point> points;
  std::vector<int32_t> starts{0};
  int32_t count() const { return int32_t(starts.size()) - 1; }
  void clear() {
    points.clear();
    starts.assign(1, 0);
  }
  void close() { starts.push_back(int32_t(points.size())); }
};

// The valid part of a grid is every cell with four valid nodes and the
// triangle of the other three in a cell with one missing node, as the
// contour lines see it. The tracer's lines of a level end on its edge; the
// region at or above the level is bounded by those lines and by the stretches
// of that edge whose nodes lie at or above it.
class RegionTracer {
 public:
  // False when the grid has no valid cell or its placement is not finite;
  // its extremes found on the workers when `shared`.
  bool setGrid(const GridView& g, const GridPlacement& at, bool shared = false);
  float zmin() const { return tracer_.zmin(); }
  float zmax() const { return tracer_.zmax(); }
  // The valid part's edge.
  void whole(Rings& out) const;
  // The crossings of all the levels, found in one scan (on the workers when
  // `shared`), for above() to start the lines of levels[k] from.
  void findCrossings(const float* levels, int32_t count, bool shared);
  struct LineEnd {
    uint64_t key;
    int32_t line;  // 2 x line, + 1 for its last end
  };
  // What tracing one level's region takes: its lines and their ends, and
  // (for a level traced beside others) a tracer of its own on the grid.
  struct Scratch {
    std::vector<Point> linePoints;
    std::vector<int32_t> lineStart;
    std::vector<LineEnd> ends;      // sorted by key
    std::vector<uint64_t> lineKey;  // the edge under each end, by 2 x line (+ 1)
    std::vector<uint8_t> visited;
    ContourTracer tracer;
  };
  // The region whose nodes are at or above c = levels[level] (CONTOUR's
  // lines of c bound it; above the largest value: nothing).
  void above(float c, int32_t level, Rings& out) { above(c, level, out, own_, tracer_); }
  // The same with s, whose tracer takes this one's grid first (share).
  void above(float c, int32_t level, Rings& out, Scratch& s) const {
    above(c, level, out, s, s.tracer);
  }
  void share(Scratch& s) const { s.tracer.shareGrid(tracer_); }

 private:
  struct Edge {
    int64_t from, to;
  };
  void above(float c, int32_t level, Rings& out, Scratch& s, ContourTracer& t) const;
  void findEdge();
  int32_t edgeAt(uint64_t key) const;
  static int32_t lineEndAt(const Scratch& s, uint64_t key);
  static void appendLine(const Scratch& s, int32_t end, Rings& out);

  GridView g_{nullptr, 0, 0, 0};
  GridPlacement at_{0, 0, 1, 1};
  ContourTracer tracer_;
  LevelCrossings crossings_;
  float eps_ = 0;
  // The valid part's edge as rings of nodes: position p runs from node p
  // to node next_[p]; each node's page point and value beside it.
  std::vector<Point> node_;
  std::vector<float> value_;
  std::vector<int64_t> nodeIndex_;
  std::vector<int32_t> next_, ringStart_;
  std::vector<std::pair<uint64_t, int32_t>> edgeIndex_;  // edge key to position, sorted
  Scratch own_;                                          // for the levels traced one after another
  std::vector<Edge> edges_;
  std::vector<uint8_t> cellIn_;
  std::vector<uint8_t> rowHoled_;   // by row: it has a missing node
  std::vector<int32_t> mixedRows_;  // cell rows with a missing corner
};

// The bands of CONTOURF: band 0 below clev[0], band k from clev[k - 1] to
// clev[k], band nlev at or above clev[nlev - 1], each filled in rgb[k]
// (negative: left unfilled). The levels are in ascending order.
// Points of traced regions waiting for their bands, at most, beyond the
// next band's (tests: 0 for the default).
void setHeldRegionBudget(size_t points);

void fillBands(const GridView& g, float xmin, float ymin, float xmax, float ymax, const float* clev,
               int32_t nlev, const int32_t* rgb);

}  // namespace zelk::graph
