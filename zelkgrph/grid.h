// A caller's grid, read in place: node (i, j), i = 1..nx along x and
// j = 1..ny along y, is element (j - 1) rows + (i - 1), rows being the
// row count the caller declared. Values above 9.0E34 are markers.
#pragma once

#include <cstdint>

namespace zelk::graph {

constexpr float kMissingAbove = 9.0e34f;
constexpr float kMissing = 1.0e35f;
constexpr float kBlanked = 1.1e35f;

// A marker, or a value that is not a number.
inline bool isMissing(float v) {
  return !(v <= kMissingAbove);
}

template <typename T>
struct BasicGrid {
  T* z;
  int64_t rows;
  int32_t nx, ny;
  T& at(int32_t i, int32_t j) const { return z[int64_t(j - 1) * rows + (i - 1)]; }
  bool inside(int32_t i, int32_t j) const { return i >= 1 && i <= nx && j >= 1 && j <= ny; }
};
using GridView = BasicGrid<const float>;
using WorkGrid = BasicGrid<float>;

// A grid the caller described consistently: its rows hold its x nodes.
inline bool usableGrid(const float* z, int32_t rows, int32_t nx, int32_t ny) {
  return z && nx >= 1 && ny >= 1 && rows >= nx;
}

}  // namespace zelk::graph
