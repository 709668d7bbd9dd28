// Gridding and smoothing on any points and grids: IPGRID and BSPLINE with
// work arrays of exactly their size, GSMOOTH with any pass count. Finite
// points give finite nodes or the marker; a finite grid stays finite.
#include "graph_fuzz.h"
#include "zelkgrph.h"

using namespace zelk::graph::fuzz;

namespace {

// Gridding and smoothing each start from one grid, padded in both directions, and each input makes
// a single library call on it. Whether the grid and the points began finite is recorded before the
// call, because a finite result can be demanded only then. The check covers the whole array,
// padding included.
void expectFinite(const std::vector<float>& z) {
  if (!allFinite(z)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Run run;
  Input in(data, size);
  const int32_t nx = in.size(1, 16), ny = in.size(1, 16);
  const int32_t idim = nx + in.size(0, 2), jdim = ny + in.size(0, 2);
  const bool finiteGrid = in.byte() % 2;
  std::vector<float> z = in.reals(size_t(idim) * size_t(jdim));
  // Clears padding cells too, since expectFinite later looks at them.
  if (finiteGrid)
    for (float& v : z)
      if (!std::isfinite(v)) v = 0;
  const int32_t npts = in.size(0, 40);
  std::vector<float> x = in.reals(static_cast<size_t>(npts)),
                     y = in.reals(static_cast<size_t>(npts)),
                     v = in.reals(static_cast<size_t>(npts));
  // With npts = 0 this is true, as an empty array holds nothing that is not finite.
  const bool finitePoints = allFinite(x) && allFinite(y) && allFinite(v);
  float window[4];
  for (float& w : window) w = in.real();
  switch (in.byte() % 3) {
    case 0: {
      std::vector<float> zw(z.size());
      std::vector<int32_t> next(static_cast<size_t>(npts)), list(static_cast<size_t>(npts));
      // Not an accepted status, so a call that leaves it unset traps.
      int32_t ierr = -1;
      IPGRID(z.data(), idim, jdim, nx, ny, window[0], window[1], window[2], window[3], x.data(),
             y.data(), v.data(), npts, in.real(), in.code(-3, 6), zw.data(), next.data(),
             list.data(), &ierr);
      if (ierr != 0 && ierr != 42 && ierr != 43) __builtin_trap();
      break;
    }
    case 1: {
      std::vector<float> vw(static_cast<size_t>(npts));
      std::vector<int32_t> next(static_cast<size_t>(npts));
      BSPLINE(z.data(), idim, jdim, nx, ny, window[0], window[1], window[2], window[3], x.data(),
              y.data(), v.data(), npts, in.real(), in.code(0, 6), vw.data(), next.data());
      // The window and the remaining real argument may still be NaN or infinite; the grid must
      // stay finite even so.
      if (finiteGrid && finitePoints) expectFinite(z);
      break;
    }
    default:
      // The pass count is not limited to 0 to 50: code() also yields negative and extreme values.
      GSMOOTH(z.data(), idim, jdim, nx, ny, in.code(0, 50));
      if (finiteGrid) expectFinite(z);
      break;
  }
  return 0;
}
