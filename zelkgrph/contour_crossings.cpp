// The crossings of all levels in one scan.
//
// A value v counts as above a level c when, nudged off it by eps, it lies
// above c; for a level with c + eps > c that is v >= c, so with the levels
// c[0] < c[1] < ... and r(v) the number of them at or below v, an edge from
// a to b is crossed by the levels r(min) .. r(max) - 1, and by no level
// outside the range of a block that holds both ends: the tracer's own scan
// of one level finds the same edges. The ranks are found row by row, with
// the crossings each level will have (to keep the store within its budget,
// in the order the levels are drawn); the crossings are then listed block
// column by block column in the scan's order (blocks up the column, nodes
// up each column of a block, across), so that the columns can be listed
// apart and read one after the other.
#include "contour_crossings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "workers.h"

namespace zelk::graph {
namespace {

constexpr uint8_t kNoRank = 255;
constexpr size_t kMostPlaces = 254;
// 64 MB of crossings: 50 smooth levels of a 4000 x 4000 grid need a tenth.
constexpr size_t kDefaultBudget = size_t(1) << 24;
constexpr int32_t kStripColumns = 128;
constexpr int32_t kRun = 8;

// Whether lo <= z[e] < hi for all kRun values from z.
inline bool allWithin(const float* z, float lo, float hi) {
#if defined(__SSE2__)
  const __m128 l = _mm_set1_ps(lo), h = _mm_set1_ps(hi);
  const __m128 a = _mm_loadu_ps(z), b = _mm_loadu_ps(z + 4);
  const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(l, a), _mm_cmplt_ps(a, h)),
                               _mm_and_ps(_mm_cmple_ps(l, b), _mm_cmplt_ps(b, h)));
  return _mm_movemask_ps(in) == 0xF;
#else
  bool all = true;
  for (int32_t e = 0; e < kRun; ++e) all &= (lo <= z[e]) & (z[e] < hi);
  return all;
#endif
}

size_t budget = kDefaultBudget;

}  // namespace

void LevelCrossings::setBudget(size_t entries) {
  budget = entries ? entries : kDefaultBudget;
}

void LevelCrossings::find(const ContourTracer& t, const float* levels, int32_t count, float eps,
                          bool shared) {
  rankOf_.assign(size_t(std::max(count, 0)), -1);
  values_.clear();
  columns_ = ranks_ = 0;
  const GridView& g = t.grid();
  const int32_t nx = g.nx, ny = g.ny;
  if (int64_t(nx) * ny >= int64_t(1) << 30) return;  // node numbers beyond the entries' 30 bits
  for (int32_t l = 0; l < count; ++l) {
    const float c = levels[l];
    if (t.zmin() < c && c < t.zmax() && c + eps > c) values_.push_back(c);
  }
  std::sort(values_.begin(), values_.end());
  values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
  if (values_.size() > kMostPlaces) values_.resize(kMostPlaces);
  if (values_.empty()) return;
  const size_t m = values_.size();

  // Between below[r] (inclusive) and above[r] a value has rank r; above the
  // highest, up to the markers.
  std::vector<float> below(m + 1), above(m + 1);
  for (size_t r = 0; r <= m; ++r) {
    below[r] = r == 0 ? -std::numeric_limits<float>::infinity() : values_[r - 1];
    above[r] =
        r == m ? std::nextafter(kMissingAbove, std::numeric_limits<float>::infinity()) : values_[r];
  }
  // The ranks column by column (node (i, j) at (i - 1) ny + j - 1), found
  // in strips of columns read row by row. The tables are read through local
  // pointers: the rank stores could otherwise alias them.
  rank_.resize(size_t(nx) * size_t(ny));
  const int32_t strips = (nx + kStripColumns - 1) / kStripColumns;
  auto rankStrip = [&, lo = below.data(), hi = above.data(), first = values_.data(),
                    last = values_.data() + m, ranks = rank_.data()](int64_t s) {
    const int32_t i0 = int32_t(s) * kStripColumns, i1 = std::min(nx, i0 + kStripColumns);
    const size_t stride = size_t(ny);
    for (int32_t j = 0; j < ny; ++j) {
      const float* z = &g.at(1, j + 1);
      uint8_t* out = ranks + size_t(i0) * stride + size_t(j);
      uint8_t r = 0;
      for (int32_t i = i0; i < i1;) {
        // Runs of nodes in the last one's rank, the most there are, are
        // tested together.
        if (i + kRun <= i1 && allWithin(z + i, lo[r], hi[r])) {
          for (int32_t e = 0; e < kRun; ++e, out += stride) *out = r;
          i += kRun;
          continue;
        }
        const float v = z[i];
        uint8_t k = r;
        if (!(lo[r] <= v && v < hi[r]))
          k = isMissing(v) ? kNoRank : uint8_t(std::upper_bound(first, last, v) - first);
        *out = k;
        out += stride;
        if (k != kNoRank) r = k;
        ++i;
      }
    }
  };
  if (shared)
    runParts(strips, rankStrip);
  else
    for (int32_t s = 0; s < strips; ++s) rankStrip(s);

  // The ranks of a node and of its neighbours to the right and up; f(n, r,
  // right, up) for each node of a column i from row j0 to j1 whose edges
  // cross a level, 8 nodes at a time passed over where no edge does.
  auto crossingsOf = [&](int32_t i, int32_t j0, int32_t j1, auto f) {
    const uint8_t* col = &rank_[size_t(i - 1) * size_t(ny)];
    const uint8_t* right = i < nx ? col + ny : nullptr;
    for (int32_t j = j0; j <= j1; ++j) {
      const size_t at = size_t(j - 1);
      if (j + 8 <= j1 && j + 8 <= ny) {
        uint64_t here, up, beside = 0;
        std::memcpy(&here, col + at, 8);
        std::memcpy(&up, col + at + 1, 8);
        if (right) std::memcpy(&beside, right + at, 8);
        if (here == up && (!right || here == beside)) {
          j += 7;
          continue;
        }
      }
      const uint8_t r = col[at];
      if (r == kNoRank) continue;
      const uint8_t a = right ? right[at] : kNoRank, b = j < ny ? col[at + 1] : kNoRank;
      const bool ca = a != kNoRank && a != r, cb = b != kNoRank && b != r;
      if (ca || cb) f(size_t(at) * size_t(nx) + size_t(i - 1), r, ca ? a : r, cb ? b : r);
    }
  };

  const ContourTracer::Blocks b = t.blocks();
  columns_ = size_t(b.countX);
  ranks_ = m;
  lists_.resize(columns_ * m);
  kept_.assign(m, 1);
  std::atomic<int64_t> listed{0};
  std::atomic<bool> over{false};
  // Block column p's crossings of the kept levels, in the scan's order.
  auto listColumn = [&](int64_t p) {
    std::vector<uint32_t>* lists = &lists_[size_t(p) * m];
    for (size_t k = 0; k < m; ++k) lists[k].clear();
    const int32_t ib = 1 + int32_t(p) * b.bx, ie = std::min(nx + 1, ib + b.bx);
    for (int32_t q = 0; q < b.countY; ++q) {
      const int32_t jb = 1 + q * b.by, je = std::min(ny + 1, jb + b.by);
      int64_t added = 0;
      for (int32_t i = ib; i < ie; ++i) {
        crossingsOf(i, jb, je - 1, [&](size_t n, int32_t r, int32_t a, int32_t c) {
          const int32_t lo1 = std::min(r, a), hi1 = std::max(r, a), lo2 = std::min(r, c),
                        hi2 = std::max(r, c);
          for (int32_t k = std::min(lo1, lo2), end = std::max(hi1, hi2); k < end; ++k) {
            const uint32_t edges = uint32_t(lo1 <= k && k < hi1) | uint32_t(lo2 <= k && k < hi2)
                                                                       << 1;
            if (edges && kept_[size_t(k)]) lists[k].push_back(uint32_t(n) << 2 | edges), ++added;
          }
        });
      }
      // Counted block by block: the count is shared by all the workers.
      if (listed.fetch_add(added) + added > int64_t(budget)) over = true;
      if (over) return;
    }
  };
  auto listAll = [&] {
    if (shared)
      runParts(int64_t(columns_), listColumn);
    else
      for (size_t p = 0; p < columns_; ++p) listColumn(int64_t(p));
  };
  listAll();
  if (over) {
    // Too many for the store: the crossings each level has, counted, and
    // the levels kept in the order they are drawn while they fit.
    counts_.assign(size_t(strips) * (m + 1), 0);
    auto countStrip = [&](int64_t s) {
      int64_t* diff = &counts_[size_t(s) * (m + 1)];
      const int32_t i0 = int32_t(s) * kStripColumns, i1 = std::min(nx, i0 + kStripColumns);
      for (int32_t i = i0 + 1; i <= i1; ++i)
        crossingsOf(i, 1, ny, [&](size_t, int32_t r, int32_t a, int32_t c) {
          const int32_t lo1 = std::min(r, a), hi1 = std::max(r, a), lo2 = std::min(r, c),
                        hi2 = std::max(r, c);
          if (lo1 < hi1 && lo2 < hi2 && lo1 < hi2 && lo2 < hi1) {
            ++diff[std::min(lo1, lo2)], --diff[std::max(hi1, hi2)];
          } else {
            ++diff[lo1], --diff[hi1];
            ++diff[lo2], --diff[hi2];
          }
        });
    };
    if (shared)
      runParts(strips, countStrip);
    else
      for (int32_t s = 0; s < strips; ++s) countStrip(s);
    std::vector<int64_t> total(m, 0);
    for (int32_t s = 0; s < strips; ++s) {
      int64_t running = 0;
      for (size_t k = 0; k < m; ++k) total[k] += running += counts_[size_t(s) * (m + 1) + k];
    }
    kept_.assign(m, 0);
    std::vector<uint8_t> decided(m, 0);
    size_t held = 0;
    for (int32_t l = 0; l < count; ++l) {
      const auto at = std::lower_bound(values_.begin(), values_.end(), levels[l]);
      if (at == values_.end() || *at != levels[l]) continue;
      const size_t k = size_t(at - values_.begin());
      if (decided[k]) continue;
      decided[k] = 1;
      if (held + size_t(total[k]) <= budget) kept_[k] = 1, held += size_t(total[k]);
    }
    listed = 0;
    over = false;
    listAll();
  }
  for (int32_t l = 0; l < count; ++l) {
    const auto at = std::lower_bound(values_.begin(), values_.end(), levels[l]);
    if (at == values_.end() || *at != levels[l]) continue;
    const size_t k = size_t(at - values_.begin());
    if (kept_[k] && !over) rankOf_[size_t(l)] = int32_t(k);
  }
}

}  // namespace zelk::graph
