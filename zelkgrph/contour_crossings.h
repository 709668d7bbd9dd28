// The crossings of all a map's levels, found in one scan of its grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "contour_trace.h"

namespace zelk::graph {

// For each level, the nodes whose edge to the right or up it crosses, in the
// order the tracer's own scan of that level meets them: the lines traced
// from them are that scan's lines in its order.
//
// Each node gets the rank of its value among the distinct levels (how many
// lie at or below it); a level crosses an edge whose ends' ranks lie on
// either side of it. That is the tracer's test for every level that eps
// moves a value off; the others (and levels beyond the 254 lowest, or beyond
// the store's budget) are left to the tracer's scan of their own.
class LevelCrossings {
 public:
  // The crossings of levels[0..count) on the tracer's grid, the grid's
  // values within eps of a level counting as above it; on the workers when
  // `shared`.
  void find(const ContourTracer& t, const float* levels, int32_t count, float eps, bool shared);
  bool has(int32_t level) const {
    return level >= 0 && level < int32_t(rankOf_.size()) && rankOf_[size_t(level)] >= 0;
  }
  // f(node, edges) for each crossing of the level in order: node (i, j) is
  // (j - 1) nx + i - 1; edges bit 1: the edge to (i + 1, j), bit 2: to
  // (i, j + 1).
  template <typename F>
  void forEach(int32_t level, F f) const {
    const size_t k = size_t(rankOf_[size_t(level)]);
    for (size_t p = 0; p < columns_; ++p)
      for (uint32_t e : lists_[p * ranks_ + k]) f(e >> 2, e & 3);
  }
  // Crossings kept at most (tests: 0 for the default).
  static void setBudget(size_t entries);

 private:
  std::vector<float> values_;                 // the distinct levels ranked, ascending
  std::vector<int32_t> rankOf_;               // by level: its place in values_, or -1
  std::vector<uint8_t> rank_;                 // by node, column by column
  std::vector<int64_t> counts_;               // crossings by place, strips of columns apart
  std::vector<uint8_t> kept_;                 // by place: its crossings are stored
  std::vector<std::vector<uint32_t>> lists_;  // by block column, then place
  size_t columns_ = 0, ranks_ = 0;
};

}  // namespace zelk::graph
