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
// A sum that would overflow a float is taken in double; the new value is a
// weighted mean of the old ones, so it fits.
//
// A pass that moves no node by more than one unit in the last place of its
// value ends the run: the later passes would only turn over rounding.
//
// Relaxation settles slowly, in about 10 n^2 passes for n nodes across.
// When the passes asked for are more than the run still needs to settle
// (estimated from how fast the largest change shrinks), the grid is settled
// by over-relaxed passes instead (each node moved w times its own
// relaxation step, w = 2 / (1 + sin(pi / n))), which take some 3 n passes,
// and the ordinary passes then go on from there until one changes nothing
// beyond rounding (at most as many again).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "boundary.h"
#include "gridding.h"
#include "zelkgrph.h"

namespace zelk::graph {
namespace {

constexpr float kStep = 0.0625f;
// The decay of the changes is measured over this many passes.
constexpr int32_t kRateSpan = 16;
// An over-relaxed pass whose largest change is at most this share of the
// largest value has reached the rounding floor.
const double kSettled = std::ldexp(1.0, -18);

inline bool present(float v) {
  return v <= kMissingAbove && std::isfinite(v);
}

struct Step {
  double d = 0;  // the sum of the usable second differences
  int32_t directions = 0;
};

Step laplacian(const WorkGrid& g, int32_t i, int32_t j, float z) {
  Step s;
  auto along = [&](float lo, float hi) {
    if (!present(lo) || !present(hi)) return;
    s.d += double(lo) + double(hi) - 2.0 * double(z);
    ++s.directions;
  };
  if (i > 1 && i < g.nx) along(g.at(i - 1, j), g.at(i + 1, j));
  if (j > 1 && j < g.ny) along(g.at(i, j - 1), g.at(i, j + 1));
  return s;
}

// The single-precision step, where nothing overflows.
inline bool secondFloat(float lo, float hi, float z, float& d) {
  if (!present(lo) || !present(hi)) return true;
  const float s = lo + hi - 2 * z;
  d += s;
  return std::isfinite(s);
}

struct PassResult {
  bool changed = false;  // beyond rounding
  double largest = 0;    // the largest change
  double magnitude = 0;  // the largest value after the pass
};

void record(PassResult& r, float z, float next) {
  const double change = std::fabs(double(next) - double(z));
  r.largest = std::max(r.largest, change);
  r.magnitude = std::max(r.magnitude, double(std::fabs(next)));
  const float a = std::fabs(z);
  if (change > double(std::nextafter(a, INFINITY)) - double(a)) r.changed = true;
}

void relaxNode(const WorkGrid& g, int32_t i, int32_t j, PassResult& r) {
  float& z = g.at(i, j);
  if (!present(z)) return;
  float d = 0;
  bool fits = true;
  if (i > 1 && i < g.nx) fits &= secondFloat(g.at(i - 1, j), g.at(i + 1, j), z, d);
  if (j > 1 && j < g.ny) fits &= secondFloat(g.at(i, j - 1), g.at(i, j + 1), z, d);
  float next = z + kStep * d;
  if (!fits || !std::isfinite(next))
    next = float(double(z) + double(kStep) * laplacian(g, i, j, z).d);
  record(r, z, next);
  z = next;
}

void overRelaxNode(const WorkGrid& g, int32_t i, int32_t j, double w, PassResult& r) {
  float& z = g.at(i, j);
  if (!present(z)) return;
  const Step s = laplacian(g, i, j, z);
  if (s.directions == 0) return;
  const double moved = double(z) + w * s.d / (2.0 * s.directions);
  // Over-relaxation may step past the neighbours; it stays a float.
  const float next = float(std::clamp(moved, -double(FLT_MAX), double(kMissingAbove)));
  record(r, z, next);
  z = next;
}

template <typename F>
PassResult sweep(const WorkGrid& g, bool forward, F node) {
  PassResult r;
  if (forward) {
    for (int32_t i = 1; i <= g.nx; ++i)
      for (int32_t j = 1; j <= g.ny; ++j) node(i, j, r);
  } else {
    for (int32_t i = g.nx; i >= 1; --i)
      for (int32_t j = g.ny; j >= 1; --j) node(i, j, r);
  }
  return r;
}

// The passes the ordinary run still needs: the largest change shrinking by
// rate per pass, down to the rounding of the largest value.
double passesToSettle(double largest, double magnitude, double rate) {
  if (!(rate > 0 && rate < 1) || !(largest > 0)) return INFINITY;
  const double floor = std::max(magnitude * std::ldexp(1.0, -23), double(FLT_MIN));
  return std::max(0.0, std::log(largest / floor) / -std::log(rate));
}

}  // namespace

int64_t smoothGrid(const WorkGrid& g, int32_t npass) {
  int64_t passes = 0;
  double remembered = 0;
  for (int32_t pass = 1; pass <= npass; ++pass) {
    const PassResult r = sweep(
        g, pass % 2 == 1, [&](int32_t i, int32_t j, PassResult& res) { relaxNode(g, i, j, res); });
    ++passes;
    if (!r.changed) return passes;
    if (pass % kRateSpan == 0) {
      const double rate = remembered > 0 ? std::pow(r.largest / remembered, 1.0 / kRateSpan) : 0;
      remembered = r.largest;
      // Twice the estimate: the ordinary passes would surely settle first.
      if (double(npass - pass) > 2 * passesToSettle(r.largest, r.magnitude, rate)) {
        const int32_t n = std::max(g.nx, g.ny);
        const double w = 2 / (1 + std::sin(std::numbers::pi / n));
        const int64_t most = 16 * int64_t(n) + 64;
        for (int64_t k = 0; k < most; ++k) {
          const PassResult o = sweep(g, k % 2 == 0, [&](int32_t i, int32_t j, PassResult& res) {
            overRelaxNode(g, i, j, w, res);
          });
          ++passes;
          if (o.largest <= o.magnitude * kSettled) break;
        }
        // The ordinary passes again, from the settled grid.
        for (int64_t more = pass + 1; more <= npass && more <= pass + most; ++more) {
          const PassResult p = sweep(g, more % 2 == 1, [&](int32_t i, int32_t j, PassResult& res) {
            relaxNode(g, i, j, res);
          });
          ++passes;
          if (!p.changed) break;
        }
        return passes;
      }
    }
  }
  return passes;
}

}  // namespace zelk::graph

using namespace zelk::graph;

extern "C" ZELKGRPH_API int32_t GSMOOTH(float* z, int32_t idim, int32_t jdim, int32_t nx,
                                        int32_t ny, int32_t npass) try {
  if (!usableGrid(z, idim, nx, ny) || ny > jdim) return 0;
  smoothGrid(WorkGrid{z, idim, nx, ny}, npass);
  return 0;
}
ZELKGRPH_BOUNDARY(0)
