// Grid smoothing (GSMOOTH) by Laplacian relaxation.
//
// Each pass moves every node that is not missing a sixteenth of the way
// along its discrete Laplacian,
//
//   z <- z + (z(i-1, j) + z(i+1, j) - 2 z + z(i, j-1) + z(i, j+1) - 2 z) / 16,
//
// each direction counted only where the node is interior in it and both
// of its neighbours there are present. Updates are made in place, odd
// passes from node (1, 1) on, even passes from (NX, NY) back, so that the
// smoothing pulls no way in particular. A node with no usable pair of
// neighbours (an edge corner, or one beside missing nodes) keeps its value.
//
// Once a pass changes nothing the later ones cannot either: the run ends
// there.
#include "boundary.h"
#include "grid.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr float kStep = 0.0625f;

// The second difference of a node along one direction, or 0 where a
// neighbour is missing (the sum then passes 9.0E34).
inline float second(float lo, float hi, float z) {
  const float d = lo + hi - 2 * z;
  return d < kMissingAbove ? d : 0.0f;
}

bool smoothNode(const WorkGrid& g, int32_t i, int32_t j) {
  float& z = g.at(i, j);
  if (!(z <= kMissingAbove)) return false;
  float d = 0;
  if (i > 1 && i < g.nx) d += second(g.at(i - 1, j), g.at(i + 1, j), z);
  if (j > 1 && j < g.ny) d += second(g.at(i, j - 1), g.at(i, j + 1), z);
  const float next = z + kStep * d;
  const bool changed = next != z;
  z = next;
  return changed;
}

}  // namespace
}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" ZELKGRPH_API int32_t GSMOOTH(float* z, int32_t idim, int32_t jdim, int32_t nx,
                                        int32_t ny, int32_t npass) try {
  if (!usableGrid(z, idim, nx, ny) || ny > jdim) return 0;
  const WorkGrid g{z, idim, nx, ny};
  for (int32_t pass = 1; pass <= npass; ++pass) {
    bool changed = false;
    if (pass % 2 == 1) {
      for (int32_t i = 1; i <= nx; ++i)
        for (int32_t j = 1; j <= ny; ++j) changed |= smoothNode(g, i, j);
    } else {
      for (int32_t i = nx; i >= 1; --i)
        for (int32_t j = ny; j >= 1; --j) changed |= smoothNode(g, i, j);
    }
    if (!changed) break;
  }
  return 0;
}
ZELKGRPH_BOUNDARY(0)
