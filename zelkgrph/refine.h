// Grid refinement shared by the refined contours and surfaces.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "grid.h"

namespace zelk::graph {

// Doubles the first nx x ny nodes of g in place into (2 nx - 1) x (2 ny - 1)
// nodes; g.rows must hold 2 nx - 1 and g's storage 2 ny - 1 columns.
void doubleGrid(const WorkGrid& g, int32_t nx, int32_t ny);

// Input lines first..last of one family of g (family 1 along x, fixed j;
// family 2 along y) doubled levels times, with the values doubleGrid gives
// the whole band. Each refined line is made when asked for, from the four
// lines of the level below its stencil reaches, so a reader walking the
// lines in either direction holds a few lines of each level rather than
// the whole refined band.
class BandRefiner {
 public:
  BandRefiner() = default;
  BandRefiner(const BandRefiner&) = delete;
  BandRefiner& operator=(const BandRefiner&) = delete;
  ~BandRefiner() { reset({}, 1, 1, 0, 0); }
  void reset(const GridView& g, int32_t family, int32_t first, int32_t last, int32_t levels);
  int32_t lineCount() const { return levels_.back().lines; }
  int32_t length() const { return levels_.back().length; }
  // Refined line r (1-based), valid until it is dropped or the band reset.
  const float* line(int32_t r) { return line(int32_t(levels_.size()) - 1, r); }
  // Drops the refined lines more than keep lines before r, in the reading
  // direction dir (+1 or -1).
  void dropBefore(int32_t r, int32_t dir, int32_t keep);

 private:
  struct Level {
    int32_t lines = 0, length = 0;
    std::map<int32_t, std::vector<float>> made;
  };
  const float* line(int32_t d, int32_t r);
  void make(int32_t d, int32_t r, std::vector<float>& out);
  void keepOnly(Level& level, int32_t lo, int32_t hi);

  GridView g_{};
  int32_t family_ = 1, first_ = 1;
  std::vector<Level> levels_;
};

// The most floats BandRefiner objects held at once since the last reset.
size_t refinedWorkPeak();
void resetRefinedWorkPeak();

}  // namespace zelk::graph
