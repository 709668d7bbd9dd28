// What both gridding routines share: the node geometry of a grid laid over
// data coordinates, and the data points attached to their nearest nodes.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "grid.h"

namespace zelk::graph {

// Node (i, j) lies at (xmin + (i - 1) dx, ymin + (j - 1) dy).
struct NodeGeometry {
  double xmin, ymin, dx, dy;
  int32_t nx, ny;
  NodeGeometry(float xmin, float ymin, float xmax, float ymax, int32_t nx, int32_t ny);
  // Finite corners and a spacing that is not 0: points can find nodes.
  bool usable() const;
  double x(int32_t i) const { return xmin + double(i - 1) * dx; }
  double y(int32_t j) const { return ymin + double(j - 1) * dy; }
  int64_t index(int32_t i, int32_t j) const { return int64_t(j - 1) * nx + (i - 1); }
};

// A node that grids: below 9.0E34 (not a marker, not a NaN).
inline bool gridsHere(float v) {
  return v < kMissingAbove;
}

// A data value that can be gridded: finite and not a marker.
inline bool usableValue(float v) {
  return std::isfinite(v) && v < kMissingAbove;
}

// The data points by node: the points of node n are order[first[n]] to
// order[first[n + 1] - 1], 0-based point numbers in increasing order.
// A point belongs to its nearest node, int((x - xmin)/dx + 1.5) along x;
// points whose node is off the grid or left out of it (its value 9.0E34
// or more), and points whose coordinates or value cannot be used, belong
// to none.
struct NodePoints {
  std::vector<int32_t> first;  // nx * ny + 1
  const int32_t* order = nullptr;
  int32_t count(int64_t node) const { return first[size_t(node + 1)] - first[size_t(node)]; }
};

// The node (ci, cj) of a point and its offset (fx, fy) from it in cell
// units, each in [-0.5, 0.5); false when the point has no node on the grid.
struct NodeOf {
  int32_t ci, cj;
  double fx, fy;
};
bool nodeOf(const NodeGeometry& geo, float x, float y, NodeOf& out);

// Attaches the points to the nodes of roles (a node takes points while its
// value grids), writing the point numbers into order (npts elements).
NodePoints attachPoints(const NodeGeometry& geo, const GridView& roles, const float* x,
                        const float* y, const float* v, int32_t npts, int32_t* order);

// GSMOOTH's passes over a grid; the number of passes made.
int64_t smoothGrid(const WorkGrid& g, int32_t npass);

}  // namespace zelk::graph
