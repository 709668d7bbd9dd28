// Inverse-distance gridding (IPGRID).
//
// Each node that grids takes the weighted mean of the data points found
// in the square of (2 NRING - 1) x (2 NRING - 1) nodes centred on it,
//
//   z = sum(v_p / w_p) / sum(1 / w_p),   w_p = d_p^POWER,
//
// with d_p the distance from the node to point p in data units. A point
// with w_p of 1.0E-5 or less lies on the node: the node is then the plain
// mean of such points alone. A node without a point in its square is
// missing (1.0E35). The points of a node are those of the cell of one
// spacing centred on it (gridding_nodes.cpp), so the square reaches
// between NRING - 1.5 and NRING - 0.5 spacings from the node.
//
// The weights are summed in double. Where every w_p overflows even that
// (coordinates far from 1 and a large POWER), the weights are taken
// relative to the nearest point's, which gives the same mean.
#include <algorithm>
#include <cmath>
#include <exception>

#include "boundary.h"
#include "gridding.h"
#include "workers.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr int32_t kComputed = 0, kBadDimensions = 42, kBadPower = 43;
// A weight at or below this: the point lies on the node.
constexpr double kOnNode = 1.0e-5;

// d^power from d^2, with the common powers spared a call to pow.
struct Weight {
  float power;
  double operator()(double d2) const {
    if (power == 2) return d2;
    if (power == 1) return std::sqrt(d2);
    if (power == 4) return d2 * d2;
    return std::pow(d2, 0.5 * double(power));
  }
};

// The attached points in node order, their coordinates side by side.
struct SortedPoints {
  std::vector<float> x, y, v;
  std::vector<double> column;  // of the point's node
  SortedPoints(const NodePoints& np, int32_t nx, const float* xs, const float* ys,
               const float* vs) {
    const size_t m = size_t(np.first.back());
    x.resize(m), y.resize(m), v.resize(m), column.resize(m);
    for (size_t p = 0; p < m; ++p) {
      const int32_t k = np.order[p];
      x[p] = xs[k], y[p] = ys[k], v[p] = vs[k];
    }
    for (int64_t n = 0; n + 1 < int64_t(np.first.size()); ++n)
      for (int32_t p = np.first[size_t(n)]; p < np.first[size_t(n + 1)]; ++p)
        column[size_t(p)] = double(n % nx + 1);
  }
};

// Node by node: each node's own walk over the points of its square.
void rowsNodeByNode(const WorkGrid& z, const NodeGeometry& geo, const NodePoints& np,
                    const SortedPoints& pts, Weight weight, int32_t ring, int32_t jFirst,
                    int32_t jLast) {
  for (int32_t j = jFirst; j <= jLast; ++j) {
    for (int32_t i = 1; i <= geo.nx; ++i) {
      if (!gridsHere(z.at(i, j))) continue;
      const double x0 = geo.x(i), y0 = geo.y(j);
      const int32_t i0 = std::max(1, i - ring), i1 = std::min(geo.nx, i + ring);
      const int32_t j0 = std::max(1, j - ring), j1 = std::min(geo.ny, j + ring);
      double sumVw = 0, sumW = 0, sumOn = 0, nearest = INFINITY;
      int32_t on = 0, found = 0;
      // The nodes of one row of the square hold one run of the points.
      auto eachPoint = [&](auto&& f) {
        for (int32_t jj = j0; jj <= j1; ++jj) {
          const int64_t row = geo.index(i0, jj);
          const int32_t b = np.first[size_t(row)], e = np.first[size_t(row + (i1 - i0) + 1)];
          for (int32_t p = b; p < e; ++p) {
            const double dx = double(pts.x[size_t(p)]) - x0, dy = double(pts.y[size_t(p)]) - y0;
            f(dx * dx + dy * dy, double(pts.v[size_t(p)]));
          }
        }
      };
      eachPoint([&](double d2, double v) {
        ++found;
        const double w = weight(d2);
        if (w > kOnNode) {
          sumVw += v / w;
          sumW += 1 / w;
          nearest = std::min(nearest, d2);
        } else {
          sumOn += v;
          ++on;
        }
      });
      double value = kMissing;
      if (on > 0) {
        value = sumOn / on;
      } else if (found > 0) {
        value = sumVw / sumW;
        if (!(sumW > 0) || !std::isfinite(value)) {
          sumVw = sumW = 0;
          eachPoint([&](double d2, double v) {
            const double w = weight(d2 / nearest);
            sumVw += v / w;
            sumW += 1 / w;
          });
          value = sumVw / sumW;
        }
      }
      z.at(i, j) = float(value);
    }
  }
}

// The mean with every weight taken relative to the nearest point's, for a
// node whose weights all overflow, by the node's own walk.
double relativeMean(const NodeGeometry& geo, const NodePoints& np, const SortedPoints& pts,
                    Weight weight, int32_t i, int32_t j, int32_t ring, double nearest) {
  const double x0 = geo.x(i), y0 = geo.y(j);
  const int32_t i0 = std::max(1, i - ring), i1 = std::min(geo.nx, i + ring);
  const int32_t j0 = std::max(1, j - ring), j1 = std::min(geo.ny, j + ring);
  double sumVw = 0, sumW = 0;
  for (int32_t jj = j0; jj <= j1; ++jj) {
    const int64_t row = geo.index(i0, jj);
    const int32_t b = np.first[size_t(row)], e = np.first[size_t(row + (i1 - i0) + 1)];
    for (int32_t p = b; p < e; ++p) {
      const double dx = double(pts.x[size_t(p)]) - x0, dy = double(pts.y[size_t(p)]) - y0;
      const double w = weight((dx * dx + dy * dy) / nearest);
      sumVw += double(pts.v[size_t(p)]) / w;
      sumW += 1 / w;
    }
  }
  return sumVw / sumW;
}

// Four nodes side by side along a row, a lane each, share one walk over
// the points of their squares: a lane takes the points of the nodes within
// NRING - 1 columns of its own, in the order its own walk would take them,
// so that its sums are made in that order and come out bit for bit as the
// node's own walk makes them. Where the machine has AVX2 only: with its
// 16 wide registers the sums stay in registers.
constexpr int32_t kLanes = 4;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
using Mask = int64_t __attribute__((vector_size(kLanes * sizeof(int64_t))));

// a where m is set, else b; compiled for AVX2 like its callers, since the
// lane vectors are passed in AVX registers.
__attribute__((target("avx2"), always_inline)) inline Lanes pick(Mask m, Lanes a, Lanes b) {
  return Lanes((m & Mask(a)) | (~m & Mask(b)));
}

enum class Power { kTwo, kFour, kOther };

template <Power P>
__attribute__((target("avx2"))) void rowsInLanes(const WorkGrid& z, const NodeGeometry& geo,
                                                 const NodePoints& np, const SortedPoints& pts,
                                                 Weight weight, int32_t ring, int32_t jFirst,
                                                 int32_t jLast) {
  const Lanes one = Lanes{} + 1.0, onNode = Lanes{} + kOnNode, columns = {0, 1, 2, 3};
  for (int32_t j = jFirst; j <= jLast; ++j) {
    const double y0 = geo.y(j);
    const int32_t j0 = std::max(1, j - ring), j1 = std::min(geo.ny, j + ring);
    for (int32_t i = 1; i <= geo.nx; i += kLanes) {
      Mask live{};
      Lanes x0{};
      bool any = false;
      for (int32_t k = 0; k < kLanes; ++k) {
        live[k] = i + k <= geo.nx && gridsHere(z.at(i + k, j)) ? -1 : 0;
        any |= live[k] != 0;
        x0[k] = geo.x(i + k);
      }
      if (!any) continue;
      Lanes sumVw{}, sumW{}, sumOn{}, on{}, found{}, nearest = Lanes{} + double(INFINITY);
      const int32_t c0 = std::max(1, i - ring), c1 = std::min(geo.nx, i + kLanes - 1 + ring);
      // A lane takes the points whose column lies within the ring of its own.
      const Lanes lo = columns + double(i - ring), hi = columns + double(i + ring);
      for (int32_t jj = j0; jj <= j1; ++jj) {
        const int64_t row = geo.index(1, jj);
        const int32_t b = np.first[size_t(row + c0 - 1)], e = np.first[size_t(row + c1)];
        for (int32_t p = b; p < e; ++p) {
          const double column = pts.column[size_t(p)];
          const Mask takes = live & (column >= lo) & (column <= hi);
          const Lanes dx = double(pts.x[size_t(p)]) - x0;
          const double dy = double(pts.y[size_t(p)]) - y0;
          const Lanes d2 = dx * dx + dy * dy;
          const double v = double(pts.v[size_t(p)]);
          Lanes w{};
          if constexpr (P == Power::kTwo) {
            w = d2;
          } else if constexpr (P == Power::kFour) {
            w = d2 * d2;
          } else {
            for (int32_t k = 0; k < kLanes; ++k) w[k] = weight(d2[k]);
          }
          const Mask far = w > onNode, off = takes & far, at = takes & ~far;
          found = pick(takes, found + one, found);
          sumVw = pick(off, sumVw + v / w, sumVw);
          sumW = pick(off, sumW + one / w, sumW);
          nearest = pick(off & (d2 < nearest), d2, nearest);
          sumOn = pick(at, sumOn + v, sumOn);
          on = pick(at, on + one, on);
        }
      }
      for (int32_t k = 0; k < kLanes; ++k) {
        if (!live[k]) continue;
        double value = kMissing;
        if (on[k] > 0) {
          value = sumOn[k] / on[k];
        } else if (found[k] > 0) {
          value = sumVw[k] / sumW[k];
          if (!(sumW[k] > 0) || !std::isfinite(value))
            value = relativeMean(geo, np, pts, weight, i + k, j, ring, nearest[k]);
        }
        z.at(i + k, j) = float(value);
      }
    }
  }
}

// Rows are gridded apart, a few to a part, on the workers: every node is
// its own sum, so the grid is the same however they share it.
void gridInverseDistance(const WorkGrid& z, const NodeGeometry& geo, const NodePoints& np,
                         const SortedPoints& pts, Weight weight, int32_t ring) {
  using Rows = void (*)(const WorkGrid&, const NodeGeometry&, const NodePoints&,
                        const SortedPoints&, Weight, int32_t, int32_t, int32_t);
  Rows rows = rowsNodeByNode;
  if (__builtin_cpu_supports("avx2"))
    rows = weight.power == 2   ? rowsInLanes<Power::kTwo>
           : weight.power == 4 ? rowsInLanes<Power::kFour>
                               : rowsInLanes<Power::kOther>;
  runRows(1, geo.ny, 4,
          [&](int32_t first, int32_t last) { rows(z, geo, np, pts, weight, ring, first, last); });
}

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" ZELKGRPH_API int32_t IPGRID(float* z, int32_t idim, int32_t jdim, int32_t nx, int32_t ny,
                                       float xmin, float ymin, float xmax, float ymax,
                                       const float* x, const float* y, const float* v, int32_t npts,
                                       float power, int32_t nring, float* zw, int32_t* next,
                                       int32_t* list, int32_t* ierr) try {
  (void)zw, (void)next;  // the points are kept sorted by node in list alone
  int32_t status = kComputed;
  npts = std::max(npts, 0);
  if (nx > idim || ny > jdim || nx < 2 || ny < 2 || idim < 2 || jdim < 2 || !z ||
      (npts > 0 && (!x || !y || !v || !list))) {
    status = kBadDimensions;
  } else if (!(power > 0)) {
    status = kBadPower;
  } else {
    try {
      const NodeGeometry geo(xmin, ymin, xmax, ymax, nx, ny);
      const WorkGrid grid{z, idim, nx, ny};
      const NodePoints np = attachPoints(geo, GridView{z, idim, nx, ny}, x, y, v, npts, list);
      const SortedPoints pts(np, nx, x, y, v);
      // Rings past the grid's far side add nothing.
      const int32_t ring =
          int32_t(std::clamp(int64_t(nring) - 1, int64_t(0), int64_t(std::max(nx, ny) - 1)));
      gridInverseDistance(grid, geo, np, pts, Weight{power}, ring);
    } catch (const std::exception&) {
      status = kBadDimensions;  // no room to work: the grid is as it was
    }
  }
  if (ierr) *ierr = status;
  return 0;
}
ZELKGRPH_BOUNDARY(0)
