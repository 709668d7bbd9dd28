// Grid doubling by local cubic interpolation.
//
// Old node (i, j) moves to (2i - 1, 2j - 1). A new node halfway between a
// and b, with p before a and q after b (two refined steps away), is the
// cubic through p, a, b, q at the middle:
//   0.5625 (a + b) - 0.0625 (p + q);
// with only q the quadratic through a, b, q: 0.375 a + 0.75 b - 0.125 q
// (only p likewise), with neither the mean. Midpoints along x are made on
// the old rows first, then along y on the old columns; a centre is
// interpolated along x between the y-midpoints beside it. Where a marker
// (a value above 9.0E34) is involved the new node is missing (1.0E35), or
// blanked (1.1E35) when a blanked node is; a centre with one missing corner
// takes the mean of the diagonal that has none.
#include "refine.h"

namespace zelk::graph {
namespace {

float between(float p, float a, float b, float q) {
  if (a + b < kMissingAbove) {
    if (p + q < kMissingAbove) return 0.5625f * (a + b) - 0.0625f * (p + q);
    if (q < kMissingAbove) return 0.75f * b + 0.375f * a - 0.125f * q;
    if (p < kMissingAbove) return 0.75f * a + 0.375f * b - 0.125f * p;
    return (a + b) / 2;
  }
  if (a == kBlanked || b == kBlanked) return kBlanked;
  return kMissing;
}

}  // namespace

void doubleGrid(const WorkGrid& g, int32_t nx, int32_t ny) {
  if (nx < 1 || ny < 1) return;
  const int32_t mx = 2 * nx - 1, my = 2 * ny - 1;
  for (int32_t j = ny; j >= 1; --j)
    for (int32_t i = nx; i >= 1; --i) g.at(2 * i - 1, 2 * j - 1) = g.at(i, j);
  auto at = [&](int32_t i, int32_t j) {
    return (i >= 1 && i <= mx && j >= 1 && j <= my) ? g.at(i, j) : kMissing;
  };
  for (int32_t j = 1; j <= my; j += 2)
    for (int32_t i = 2; i < mx; i += 2)
      g.at(i, j) = between(at(i - 3, j), at(i - 1, j), at(i + 1, j), at(i + 3, j));
  for (int32_t i = 1; i <= mx; i += 2)
    for (int32_t j = 2; j < my; j += 2)
      g.at(i, j) = between(at(i, j - 3), at(i, j - 1), at(i, j + 1), at(i, j + 3));
  for (int32_t i = 2; i < mx; i += 2)
    for (int32_t j = 2; j < my; j += 2) {
      const float c1 = at(i - 1, j - 1), c2 = at(i + 1, j - 1), c3 = at(i + 1, j + 1),
                  c4 = at(i - 1, j + 1);
      const float sum = c1 + c2 + c3 + c4;
      float v;
      if (sum < kMissingAbove) {
        v = between(at(i - 3, j), at(i - 1, j), at(i + 1, j), at(i + 3, j));
      } else if (sum < 1.8e35f) {
        v = c1 + c3 >= kMissingAbove ? (c2 + c4) / 2 : (c1 + c3) / 2;
      } else {
        v = (c1 == kBlanked || c2 == kBlanked || c3 == kBlanked || c4 == kBlanked) ? kBlanked
                                                                                   : kMissing;
      }
      g.at(i, j) = v;
    }
}

}  // namespace zelk::graph
