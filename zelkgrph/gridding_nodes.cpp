// The data points of the gridding routines, attached to their nearest
// nodes: point k at (x, y) belongs to node ci = int((x - xmin)/dx + 1.5),
// cj = int((y - ymin)/dy + 1.5), so that each node collects the points of
// the cell of one spacing centred on it. The points of all nodes are kept
// in one array sorted by node (a counting sort), with the position of each
// node's first point beside it; the points of the nodes of one grid row
// side by side are then one run of that array.
#include <cmath>

#include "gridding.h"

namespace zelk::graph {

NodeGeometry::NodeGeometry(float x0, float y0, float x1, float y1, int32_t nx_, int32_t ny_)
    : xmin(x0),
      ymin(y0),
      dx((double(x1) - x0) / (nx_ - 1)),
      dy((double(y1) - y0) / (ny_ - 1)),
      nx(nx_),
      ny(ny_) {}

bool NodeGeometry::usable() const {
  return std::isfinite(xmin) && std::isfinite(ymin) && std::isfinite(dx) && std::isfinite(dy) &&
         dx != 0 && dy != 0;
}

bool nodeOf(const NodeGeometry& geo, float x, float y, NodeOf& out) {
  // Done in double and compared before any conversion, so that values far
  // off the grid, infinities and NaNs fall out here.
  const double u = (double(x) - geo.xmin) / geo.dx + 1.5;
  const double w = (double(y) - geo.ymin) / geo.dy + 1.5;
  if (!(u >= 1 && u < double(geo.nx) + 1 && w >= 1 && w < double(geo.ny) + 1)) return false;
  out.ci = int32_t(u);
  out.cj = int32_t(w);
  out.fx = u - 0.5 - out.ci;
  out.fy = w - 0.5 - out.cj;
  return true;
}

NodePoints attachPoints(const NodeGeometry& geo, const GridView& roles, const float* x,
                        const float* y, const float* v, int32_t npts, int32_t* order) {
  NodePoints np;
  const int64_t nodes = int64_t(geo.nx) * geo.ny;
  np.first.assign(size_t(nodes + 1), 0);
  np.order = order;
  auto node = [&](int32_t k) -> int64_t {
    NodeOf at;
    if (!usableValue(v[k]) || !nodeOf(geo, x[k], y[k], at)) return -1;
    if (!gridsHere(roles.at(at.ci, at.cj))) return -1;
    return geo.index(at.ci, at.cj);
  };
  if (!geo.usable()) return np;
  // Count per node, then turn the counts into the end of each node's run
  // and place the points from the last one down: every run comes out in
  // increasing order and first[n] at its start.
  for (int32_t k = 0; k < npts; ++k) {
    const int64_t n = node(k);
    if (n >= 0) ++np.first[size_t(n)];
  }
  for (int64_t n = 1; n < nodes; ++n) np.first[size_t(n)] += np.first[size_t(n - 1)];
  np.first[size_t(nodes)] = np.first[size_t(nodes - 1)];
  for (int32_t k = npts - 1; k >= 0; --k) {
    const int64_t n = node(k);
    if (n >= 0) order[--np.first[size_t(n)]] = k;
  }
  return np;
}

}  // namespace zelk::graph
