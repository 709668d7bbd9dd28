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

#include "workers.h"

namespace zelk::graph {
namespace {

constexpr uint8_t kNoRank = 255;
constexpr size_t kMostPlaces = 254;
// 64 MB of crossings: 50 smooth levels of a 4000 x 4000 grid need a tenth.
constexpr size_t kDefaultBudget = size_t(1) << 24;
constexpr int32_t kRowsPerPart = 64;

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

  auto rankOf = [&](float v, uint8_t guess) -> uint8_t {
    if (isMissing(v)) return kNoRank;
    const size_t r = guess;
    if ((r == 0 || values_[r - 1] <= v) && (r == m || v < values_[r])) return guess;
    return uint8_t(std::upper_bound(values_.begin(), values_.end(), v) - values_.begin());
  };
  auto rankRow = [&](int32_t j, uint8_t* out) {
    const float* z = &g.at(1, j);
    uint8_t r = 0;
    for (int32_t i = 0; i < nx; ++i) {
      const uint8_t s = rankOf(z[i], r);
      out[i] = s;
      if (s != kNoRank) r = s;
    }
  };
  rank_.resize(size_t(nx) * size_t(ny));
  const int32_t parts = (ny + kRowsPerPart - 1) / kRowsPerPart;
  counts_.assign(size_t(parts) * (m + 1), 0);
  auto rankRows = [&](int64_t part) {
    const int32_t j0 = 1 + int32_t(part) * kRowsPerPart, j1 = std::min(ny, j0 + kRowsPerPart - 1);
    for (int32_t j = j0; j <= j1; ++j) rankRow(j, &rank_[size_t(j - 1) * size_t(nx)]);
    // The row above the part is another part's: ranked again here.
    std::vector<uint8_t> above;
    if (j1 < ny) {
      above.resize(size_t(nx));
      rankRow(j1 + 1, above.data());
    }
    int64_t* diff = &counts_[size_t(part) * (m + 1)];
    for (int32_t j = j0; j <= j1; ++j) {
      const uint8_t* row = &rank_[size_t(j - 1) * size_t(nx)];
      const uint8_t* up = j == ny ? nullptr : (j == j1 ? above.data() : row + nx);
      for (int32_t i = 0; i < nx; ++i) {
        const uint8_t r = row[i], a = i + 1 < nx ? row[i + 1] : kNoRank,
                      b = up ? up[i] : kNoRank;
        const bool ca = a != kNoRank && a != r, cb = b != kNoRank && b != r;
        if (r == kNoRank || !(ca || cb)) continue;
        const int32_t lo1 = std::min(r, a), hi1 = std::max(r, a), lo2 = std::min(r, b),
                      hi2 = std::max(r, b);
        if (ca && cb && lo1 < hi2 && lo2 < hi1) {
          ++diff[std::min(lo1, lo2)], --diff[std::max(hi1, hi2)];
        } else {
          if (ca) ++diff[lo1], --diff[hi1];
          if (cb) ++diff[lo2], --diff[hi2];
        }
      }
    }
  };
  if (shared)
    runParts(parts, rankRows);
  else
    for (int32_t p = 0; p < parts; ++p) rankRows(p);

  // The levels in the order they are drawn, while their crossings fit.
  std::vector<int64_t> total(m, 0);
  for (int32_t p = 0; p < parts; ++p) {
    int64_t running = 0;
    for (size_t k = 0; k < m; ++k) total[k] += running += counts_[size_t(p) * (m + 1) + k];
  }
  kept_.assign(m, 0);
  std::vector<uint8_t> decided(m, 0);
  size_t held = 0;
  for (int32_t l = 0; l < count; ++l) {
    const float c = levels[l];
    const auto at = std::lower_bound(values_.begin(), values_.end(), c);
    if (at == values_.end() || *at != c) continue;
    const size_t k = size_t(at - values_.begin());
    if (!decided[k]) {
      decided[k] = 1;
      if (held + size_t(total[k]) <= budget) kept_[k] = 1, held += size_t(total[k]);
    }
    if (kept_[k]) rankOf_[size_t(l)] = int32_t(k);
  }

  const ContourTracer::Blocks b = t.blocks();
  columns_ = size_t(b.countX);
  ranks_ = m;
  lists_.resize(columns_ * m);
  for (auto& list : lists_) list.clear();
  auto listColumn = [&](int64_t p) {
    std::vector<uint32_t>* lists = &lists_[size_t(p) * m];
    const int32_t ib = 1 + int32_t(p) * b.bx, ie = std::min(nx + 1, ib + b.bx);
    for (int32_t q = 0; q < b.countY; ++q) {
      const int32_t jb = 1 + q * b.by, je = std::min(ny + 1, jb + b.by);
      for (int32_t i = ib; i < ie; ++i)
        for (int32_t j = jb; j < je; ++j) {
          const size_t n = size_t(j - 1) * size_t(nx) + size_t(i - 1);
          const uint8_t r = rank_[n];
          if (r == kNoRank) continue;
          const uint8_t a = i < nx ? rank_[n + 1] : kNoRank,
                        c = j < ny ? rank_[n + size_t(nx)] : kNoRank;
          const bool ca = a != kNoRank && a != r, cc = c != kNoRank && c != r;
          if (!(ca || cc)) continue;
          const int32_t lo1 = ca ? std::min(r, a) : 255, hi1 = ca ? std::max(r, a) : 0;
          const int32_t lo2 = cc ? std::min(r, c) : 255, hi2 = cc ? std::max(r, c) : 0;
          for (int32_t k = std::min(lo1, lo2), end = std::max(hi1, hi2); k < end; ++k) {
            const uint32_t edges = uint32_t(lo1 <= k && k < hi1) | uint32_t(lo2 <= k && k < hi2) << 1;
            if (edges && kept_[size_t(k)]) lists[k].push_back(uint32_t(n) << 2 | edges);
          }
        }
    }
  };
  if (shared)
    runParts(int64_t(columns_), listColumn);
  else
    for (size_t p = 0; p < columns_; ++p) listColumn(int64_t(p));
}

}  // namespace zelk::graph
