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

#include <algorithm>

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

namespace zelk::graph {
namespace {

size_t gHeld = 0, gPeak = 0;

}  // namespace

size_t refinedWorkPeak() {
  return gPeak;
}

void resetRefinedWorkPeak() {
  gPeak = gHeld;
}

void BandRefiner::reset(const GridView& g, int32_t family, int32_t first, int32_t last,
                        int32_t levels) {
  for (Level& level : levels_) keepOnly(level, 1, 0);
  g_ = g;
  family_ = family;
  first_ = first;
  levels_.assign(size_t(levels) + 1, Level{});
  levels_[0] = {last - first + 1, family == 1 ? g.nx : g.ny, {}};
  for (size_t d = 1; d < levels_.size(); ++d)
    levels_[d] = {2 * levels_[d - 1].lines - 1, 2 * levels_[d - 1].length - 1, {}};
}

const float* BandRefiner::line(int32_t d, int32_t r) {
  Level& level = levels_[size_t(d)];
  if (r < 1 || r > level.lines) return nullptr;
  auto found = level.made.find(r);
  if (found != level.made.end()) return found->second.data();
  std::vector<float> out(size_t(level.length));
  make(d, r, out);
  gHeld += out.size();
  gPeak = std::max(gPeak, gHeld);
  return level.made.emplace(r, std::move(out)).first->second.data();
}

void BandRefiner::keepOnly(Level& level, int32_t lo, int32_t hi) {
  for (auto it = level.made.begin(); it != level.made.end();) {
    if (it->first >= lo && it->first <= hi) {
      ++it;
      continue;
    }
    gHeld -= it->second.size();
    it = level.made.erase(it);
  }
}

void BandRefiner::dropBefore(int32_t r, int32_t dir, int32_t keep) {
  Level& level = levels_.back();
  if (dir > 0)
    keepOnly(level, r - keep, level.lines);
  else
    keepOnly(level, 1, r + keep);
}

// Level d line r from level d - 1, as doubleGrid makes it: an odd line is
// an old line doubled along itself; an even line takes its old nodes'
// positions from the four old lines around it and its centres from the
// corners beside them, interpolated along the line for family 1 and across
// the lines (between the odd lines of this level) for family 2.
void BandRefiner::make(int32_t d, int32_t r, std::vector<float>& out) {
  const int32_t n = int32_t(out.size());
  auto own = [&](int32_t q) { return q >= 1 && q <= n ? out[size_t(q - 1)] : kMissing; };
  if (d == 0) {
    const int32_t k = first_ + r - 1;
    for (int32_t s = 1; s <= n; ++s) out[size_t(s - 1)] = family_ == 1 ? g_.at(s, k) : g_.at(k, s);
    return;
  }
  const int32_t o = r % 2 ? (r + 1) / 2 : r / 2;
  keepOnly(levels_[size_t(d - 1)], o - 3, o + 4);
  if (r % 2) {
    const float* old = line(d - 1, o);
    for (int32_t s = 1; s <= n; s += 2) out[size_t(s - 1)] = old[(s - 1) / 2];
    for (int32_t p = 2; p < n; p += 2)
      out[size_t(p - 1)] = between(own(p - 3), own(p - 1), own(p + 1), own(p + 3));
    return;
  }
  // Across the lines of family 2 the centres need this level's odd lines;
  // they are fetched first, since making them may drop old lines.
  const float* across[4] = {nullptr, nullptr, nullptr, nullptr};
  if (family_ == 2)
    for (int32_t m = 0; m < 4; ++m) across[m] = line(d, r - 3 + 2 * m);
  const float* old[4];
  for (int32_t m = 0; m < 4; ++m) old[m] = line(d - 1, o - 1 + m);
  auto at = [&](int32_t m, int32_t q) { return old[m] ? old[m][(q - 1) / 2] : kMissing; };
  for (int32_t q = 1; q <= n; q += 2)
    out[size_t(q - 1)] = between(at(0, q), at(1, q), at(2, q), at(3, q));
  auto lineAt = [&](int32_t m, int32_t p) { return across[m] ? across[m][p - 1] : kMissing; };
  for (int32_t p = 2; p < n; p += 2) {
    float c1, c2, c3, c4;
    if (family_ == 1) {
      c1 = at(1, p - 1), c2 = at(1, p + 1), c3 = at(2, p + 1), c4 = at(2, p - 1);
    } else {
      c1 = at(1, p - 1), c2 = at(2, p - 1), c3 = at(2, p + 1), c4 = at(1, p + 1);
    }
    const float sum = c1 + c2 + c3 + c4;
    float v;
    if (sum < kMissingAbove) {
      v = family_ == 1 ? between(own(p - 3), own(p - 1), own(p + 1), own(p + 3))
                       : between(lineAt(0, p), lineAt(1, p), lineAt(2, p), lineAt(3, p));
    } else if (sum < 1.8e35f) {
      v = c1 + c3 >= kMissingAbove ? (c2 + c4) / 2 : (c1 + c3) / 2;
    } else {
      v = (c1 == kBlanked || c2 == kBlanked || c3 == kBlanked || c4 == kBlanked) ? kBlanked
                                                                                 : kMissing;
    }
    out[size_t(p - 1)] = v;
  }
}

}  // namespace zelk::graph
